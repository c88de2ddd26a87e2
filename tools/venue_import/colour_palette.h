// Gathers the colours of a model's materials without images, times the
// colours of their vertices, into one palette texture, so that all of them
// take one texture slot. A face whose corners share one colour names the
// centre of a cell of 4 x 4 texels of that colour. A face whose corners
// differ gets a cell of its own holding its gradient: its corners name the
// centres of the cell's corner texels, and the texels between hold the
// colour interpolated between them, so that the texture's linear filter
// draws the gradient the modelling tool shows. With `shade`, each face's
// colours are first darkened by a fixed light from above, so that an unlit
// model keeps its shape readable.
//
// Faces with an image show it as it is: vertex colours that are one colour
// over every face of an image are multiplied into the image; others are
// left out, and a note says so.
#pragma once

#include "tools/venue_import/imported_model.h"

struct PaletteResult {
  size_t colours = 0;        // cells of one colour in the palette (0 with gradients 0: no palette)
  size_t gradients = 0;      // cells holding the gradient of one face
  size_t shadedFaces = 0;    // faces whose colour was darkened
  size_t unshadedFaces = 0;  // faces with an image, which keep it as it is
};

// The palette's cells: at most this many on a side of 4 x 4 texels, so the
// texture stays within 1024 x 1024 texels.
constexpr size_t kPaletteCellsPerSide = 256;

PaletteResult GatherColours(ImportedModel& model, bool shade);

// The light `shade` uses: from above, a little from the front and the left
// (it points towards the light).
Vec3 ShadeLightDirection();
