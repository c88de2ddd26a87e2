// The textures a loaded scene holds, read back from GL as the loaders made
// them: level-0 pixels (row 0 = texture row t = 0), whether they carry alpha,
// the wrap mode the loader chose, and a name saying where they came from
// ("Crease.tga" for a Targa image, "Boards.ml texture 2" for the third
// texture of a scene file's own section).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Scene;

struct SlotTexture {
  int32_t slot = -1;
  std::string name;
  uint32_t width = 0, height = 0;
  bool alpha = false;
  bool clamp = false;         // GL_CLAMP_TO_EDGE, else GL_REPEAT
  std::vector<uint8_t> rgba;  // width x height x 4, row 0 = t = 0
};

class SceneTextures {
 public:
  // The texture of one filled slot; false for a slot with no texture. Needs
  // the scene's GL context current.
  static bool Read(const Scene& scene, int32_t slot, SlotTexture& out);
  // The name the slot's texture goes by (see above).
  static std::string SlotName(const Scene& scene, int32_t slot);
};
