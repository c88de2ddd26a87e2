// A model as read from a modelling tool's file, in the tool's own terms:
// world positions (node transforms, unit scale and up axis applied), faces of
// 3 or 4 corners counter-clockwise when seen from the front, texture
// coordinates with v up (v = 0 at the image's bottom row), and the image of
// each texture its faces use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/vector_math.h"
#include "tools/common/image_codec.h"
#include "tools/venue_import/node_extras.h"

struct ImportedVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float u = 0, v = 0;
  // The vertex colour, 0 to 1 (white where the model gives none): it
  // multiplies the face's texture or colour.
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const ImportedVertex& o) const;
};

struct ImportedFace {
  uint32_t cornerCount = 3;  // 3 or 4
  uint32_t corner[4] = {};   // indices into the object's vertices
  uint32_t texture = 0;      // index into ImportedModel::textures
  bool twoSided = false;
};

struct ImportedObject {
  std::string name;
  std::vector<ImportedVertex> vertices;  // in order of first use by the faces
  std::vector<ImportedFace> faces;
  NodeExtras extras;  // what venue_export wrote into the node's extras, if anything
};

struct ImportedTexture {
  std::string name;  // the image's file name (no folder) or, lacking one, its material's name
  RgbaImage image;   // row 0 = the image's top row
  // A material without an image: `image` is 2 x 2 pixels of its colour.
  bool colour = false;
  // The palette of such colours (GatherColours): how many it holds.
  size_t paletteColours = 0;
};

struct ImportedModel {
  std::vector<ImportedObject> objects;
  std::vector<ImportedTexture> textures;  // in order of first use by the faces
  std::vector<std::string> notes;         // what was left out, and why
};
