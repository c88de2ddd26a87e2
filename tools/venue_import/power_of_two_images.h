// The loaders' mipmap build scales an image whose sides are not powers of
// two to the nearest powers (LoaderSize), blurring it with a box filter, and
// venue_check then asks the modder to save it at that size. The importer
// writes every texture at that size itself, scaled with a better filter, and
// says so.
#pragma once

#include <string>
#include <vector>

#include "tools/venue_import/imported_model.h"

// Scales each texture of the model whose sides are not powers of two; one
// note per texture scaled ("texture "wood.png": 211 x 211 pixels, written as
// 256 x 256, ...").
void ScaleToPowersOfTwo(ImportedModel& model, std::vector<std::string>& notes);
