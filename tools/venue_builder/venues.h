// The sample venues: what each scene file holds and how its images look.
#pragma once

#include <string>

#include "tools/common/image_drawing.h"
#include "tools/venue_builder/venue_output.h"

// Builds the scene files of a venue in load-list order. `scale` multiplies
// the seating rows (and so the triangle count) without changing the look.
void BuildHockey(VenueBuild& venue, int scale);
void BuildBasketball(VenueBuild& venue, int scale);

// The image for a listed file name (lower case, no folder). Every name of
// the venue's list has one; any other name aborts the build.
RgbaImage HockeyImage(const std::string& lowerCaseName);
RgbaImage BasketballImage(const std::string& lowerCaseName);
