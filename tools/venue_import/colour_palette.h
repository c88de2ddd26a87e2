// Gathers the colours of a model's materials without images into one
// palette texture, so that all of them take one texture slot: each colour
// is a cell of 4 x 4 texels, and every corner of a face of that colour
// names its cell's centre. With `shade`, each such face's colour is first
// darkened by a fixed light from above, so that an unlit model keeps its
// shape readable.
#pragma once

#include "tools/venue_import/imported_model.h"

struct PaletteResult {
  size_t colours = 0;        // cells in the palette (0: no palette)
  size_t shadedFaces = 0;    // faces whose colour was darkened
  size_t unshadedFaces = 0;  // faces with an image, which keep it as it is
};

PaletteResult GatherColours(ImportedModel& model, bool shade);

// The light `shade` uses: from above, a little from the front and the left
// (it points towards the light).
Vec3 ShadeLightDirection();
