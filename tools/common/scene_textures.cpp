/*
 * Reads a slot's texture back from GL and labels it from the scene's slot table. Read queries
 * level 0 of the slot's GL texture, sizes the image from it and copies the pixels, taking the
 * label from SlotName. The result is filled in only when level 0 has a size.
 */
#include "tools/common/scene_textures.h"

#include <strings.h>

#include <cstring>

#include "render/gl_api.h"
#include "scene/scene.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool EndsWithSceneExtension(const std::string& s) {
  return s.size() > 3 && strcasecmp(s.c_str() + s.size() - 3, ".ml") == 0;
}

}  // namespace

std::string SceneTextures::SlotName(const Scene& scene, int32_t slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= scene.textureCount) return std::string();
  // A scene file's section names its file in the section's first slot only:
  // the slots after it up to the next name belong to the same section.
  int32_t first = slot;
  while (first > 0 && scene.textures[first].fileName[0] == '\0') --first;
  // If slots 4 to 6 belong to Boards.ml, slot 6 walks back to 4 and is named "Boards.ml texture
  // 2".
  const std::string file = scene.textures[first].fileName;
  if (EndsWithSceneExtension(file) || first != slot)
    return BaseName(file) + " texture " + std::to_string(slot - first);
  return BaseName(file);
}

bool SceneTextures::Read(const Scene& scene, int32_t slot, SlotTexture& out) {
  const uint32_t name = scene.GetTexture(slot);
  if (name == Scene::kNoTexture) return false;
  // The caller's texture binding and pack settings come back with the pops below, so no return may
  // be placed between push and pop.
  glPushAttrib(GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glBindTexture(GL_TEXTURE_2D, name);
  GLint w = 0, h = 0, format = 0, wrap = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  bool ok = w > 0 && h > 0;
  if (ok) {
    out.slot = slot;
    out.name = SlotName(scene, slot);
    out.clamp = wrap == GL_CLAMP_TO_EDGE;
    RgbaImage& image = out.image;
    // A texture made with the old component count 4 may report that number as its format.
    image = RgbaImage(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                      format == 4 || format == GL_RGBA || format == GL_RGBA8);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    if (!image.alpha)
      for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  }
  glPopClientAttrib();
  glPopAttrib();
  return ok;
}
