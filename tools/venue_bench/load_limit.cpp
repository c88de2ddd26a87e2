/*
 * Splits the limit into an untimed and a timed half. Capture records the resolved file paths and
 * copies each live texture's levels into memory; Run replays both against the clock, files first,
 * then uploads. Capture needs a current GL context and a loaded scene, and has to come before Run,
 * which changes no member and so can be repeated over one capture.
 */
#include "tools/venue_bench/load_limit.h"

#include <chrono>

#include "core/allocation.h"
#include "core/status.h"
#include "files/data_path.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "venues/venue_profile.h"

void LoadLimit::Capture(const Scene& scene, const VenueProfile& profile) {
  files_.clear();
  textures_.clear();
  bytesRead = texelBytes = 0;
  fileCount = textureCount = levelCount = 0;
  for (const VenueGroup& group : profile.loadList) {
    files_.push_back(ResolveDataPath(group.sceneFile));
    for (const char* image : group.targaFiles) files_.push_back(ResolveDataPath(image));
  }
  for (const std::string& path : files_) {
    uint8_t* data = nullptr;
    std::size_t size = 0;
    // A file that can't be read is left out of the totals but stays in files_, so Run tries it
    // again inside its timed span.
    if (ReadWholeFile(path.c_str(), data, size) != kOk) continue;
    allocation::Release(data);
    bytesRead += size;
    fileCount += 1;
  }

  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  // Rows must come back unpadded: at GL's default alignment of 4, a 2-pixel RGB row of 6 bytes
  // would take 8 and overrun the buffer sized below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const uint32_t n = scene.textureCount < static_cast<uint32_t>(Scene::kTextureSlots)
                         ? scene.textureCount
                         : static_cast<uint32_t>(Scene::kTextureSlots);
  for (uint32_t slot = 0; slot < n; ++slot) {
    const uint32_t name = scene.textures[slot].glName;
    if (name == Scene::kNoTexture || glIsTexture(name) != GL_TRUE) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    Texture t;
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    t.components = alphaBits > 0 ? 4 : 3;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrap);
    // An undefined level reports width 0 and ends the chain: a 256 x 256 texture with full mipmaps
    // gives levels 0 to 8 and stops at 9.
    for (int level = 0; level < 32; ++level) {
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
      if (w <= 0 || h <= 0) break;
      Level l{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * t.components)};
      glGetTexImage(GL_TEXTURE_2D, level, t.components == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                    l.pixels.data());
      texelBytes += l.pixels.size();
      levelCount += 1;
      t.levels.push_back(std::move(l));
    }
    textures_.push_back(std::move(t));
    textureCount += 1;
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

double LoadLimit::Run() const {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  std::vector<GLuint> names(textures_.size(), 0);
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& path : files_) {
    uint8_t* data = nullptr;
    std::size_t size = 0;
    if (ReadWholeFile(path.c_str(), data, size) == kOk) allocation::Release(data);
  }
  // The captured pixels have no row padding, so the upload has to read them with the same
  // alignment of 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!names.empty()) glGenTextures(static_cast<GLsizei>(names.size()), names.data());
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    const Texture& t = textures_[i];
    glBindTexture(GL_TEXTURE_2D, names[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrap);
    const GLenum format = t.components == 4 ? GL_RGBA : GL_RGB;
    for (std::size_t level = 0; level < t.levels.size(); ++level) {
      const Level& l = t.levels[level];
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), t.components, l.width, l.height, 0,
                   format, GL_UNSIGNED_BYTE, l.pixels.data());
    }
  }
  // GL may queue the uploads; waiting here keeps their cost inside the measured time.
  glFinish();
  const auto stop = std::chrono::steady_clock::now();
  if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  // Deleting a bound texture resets the binding to 0, so the caller's texture is bound again only
  // after the delete.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return std::chrono::duration<double, std::milli>(stop - start).count();
}
