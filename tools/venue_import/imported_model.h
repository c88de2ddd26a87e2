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

struct ImportedVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float u = 0, v = 0;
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
};

struct ImportedTexture {
  std::string name;  // the image's file name (no folder) or, lacking one, its material's name
  RgbaImage image;   // row 0 = the image's top row
  bool fromColour = false;  // made from an untextured material's colour, not an image
};

struct ImportedModel {
  std::vector<ImportedObject> objects;
  std::vector<ImportedTexture> textures;  // in order of first use by the faces
  std::vector<std::string> notes;         // what was left out, and why
};
