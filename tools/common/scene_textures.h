// The textures a loaded scene holds, read back from GL as the loaders made
// them: level-0 pixels (row 0 = texture row t = 0), whether they carry alpha,
// the wrap mode the loader chose, and a name saying where they came from
// ("Crease.tga" for a Targa image, "Boards.ml texture 2" for the third
// texture of a scene file's own section).
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/rgba_image.h"

class Scene;

struct SlotTexture {
  int32_t slot = -1;
  std::string name;
  bool clamp = false;  // GL_CLAMP_TO_EDGE, else GL_REPEAT
  RgbaImage image;     // row 0 = t = 0; alpha when the texture has an alpha channel
};

class SceneTextures {
 public:
  // The texture of one filled slot; false for a slot with no texture. Needs
  // the scene's GL context current.
  static bool Read(const Scene& scene, int32_t slot, SlotTexture& out);
  // The name the slot's texture goes by (see above).
  static std::string SlotName(const Scene& scene, int32_t slot);
};
