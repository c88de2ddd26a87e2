// The texture table: the scene's 128 slots of GL textures, filled in load
// order by a scene file's texture section and by Targa files.
#include <cstdio>
#include <cstring>

#include "app/platform.h"
#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "files/file_window.h"
#include "images/mipmap.h"
#include "images/targa.h"
#include "render/gl_api.h"
#include "scene/scene.h"

namespace {

// The name field keeps 259 characters and the NUL; longer paths are stored
// cut there and compared on those 259 characters, so a long scene-file path
// still finds its own textures.
constexpr std::size_t kNameChars = TextureEntry::kFileNameSize - 1;

bool SameName(const char* stored, const char* path) {
  return std::strncmp(stored, path, kNameChars) == 0;
}

void CopyName(TextureEntry& entry, const char* path) {
  std::strncpy(entry.fileName, path, kNameChars);
  entry.fileName[kNameChars] = '\0';
}

GLint WrapMode(int clamp) {
  return clamp == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

// Slots in use, never more than the table has.
uint32_t Filled(uint32_t count) {
  return count < Scene::kTextureSlots ? count : static_cast<uint32_t>(Scene::kTextureSlots);
}

// One texture of a texture section:
//   u32 width, u32 height,
//   u32 alpha flag        (1 = R, G, B, A pixels; anything else R, G, B)
//   u32 environment flag  (1 = GL_MODULATE; anything else GL_REPLACE)
//   width x height pixels, rows back to back, first row = texture row 0
struct SectionTexture {
  uint32_t width;
  uint32_t height;
  uint32_t alphaFlag;
  uint32_t environmentFlag;
};
static_assert(sizeof(SectionTexture) == 16, "texture section header is four u32");

// Reads a texture's header and makes sure all its pixel bytes are there
// (width x height x 3 or 4 can reach 2^66, hence the check by rows), leaving
// the cursor on the first pixel. False: the section ends inside this texture.
bool ReadSectionTexture(ByteCursor& cursor, SectionTexture& t, std::size_t& bytes) {
  if (!cursor.Record(t)) return false;
  const uint64_t row = uint64_t{t.width} * (t.alphaFlag == 1 ? 4u : 3u);
  if (!cursor.Holds(t.height, row)) return false;
  bytes = static_cast<std::size_t>(row * t.height);
  return true;
}

}  // namespace

uint32_t Scene::GetTexture(int32_t slot) const {
  const uint32_t s = static_cast<uint32_t>(slot);  // a negative slot is out of range
  return s < Filled(textureCount) ? textures[s].glName : kNoTexture;
}

int Scene::FindTextureBase(const char* path, int* out) const {
  uint32_t base = textureCount;
  for (uint32_t i = 0; i < Filled(textureCount); ++i)
    if (SameName(textures[i].fileName, path)) {
      base = i;
      break;
    }
  if (out) *out = static_cast<int>(base);
  return kOk;
}

// The section of a file whose textures are already in the table is stepped
// over whole. Otherwise each texture takes the next slot; textures that find
// the table full are stepped over, pixels and all, so the light and camera
// sections after them are still found. A section that ends inside a texture
// keeps the textures before it and reports kFileRejected.
//
// GL state left behind: GL_UNPACK_ALIGNMENT 1, the last texture bound, and
// the texture environment mode of the last texture created.
int Scene::LoadTextureSection(const char* path, ByteCursor& cursor, int clamp) {
  uint32_t n;
  if (!cursor.U32(n)) return kFileRejected;

  SectionTexture t;
  std::size_t bytes = 0;
  int found;
  FindTextureBase(path, &found);
  if (static_cast<uint32_t>(found) < Filled(textureCount)) {
    for (uint32_t k = 0; k < n; ++k)
      if (!ReadSectionTexture(cursor, t, bytes) || !cursor.Skip(bytes)) return kFileRejected;
    return kOk;
  }

  const uint32_t base = textureCount;
  uint32_t created = 0;
  int status = kOk;
  for (uint32_t k = 0; k < n; ++k) {
    if (!ReadSectionTexture(cursor, t, bytes)) {
      status = kFileRejected;
      break;
    }
    const uint64_t slot = uint64_t{base} + created;
    if (slot >= kTextureSlots) {
      cursor.Skip(bytes);
      continue;
    }
    // The pixels in one piece of memory (a window over the file grows to
    // them; only one that finds no memory fails here, before any GL call).
    const uint8_t* pixels = cursor.Span(bytes);
    if (!pixels) {
      status = kOutOfMemory;
      break;
    }
    TextureEntry& entry = textures[slot];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &entry.glName);
    char line[96];
    std::snprintf(line, sizeof line, "Texture %d Loop %d Width %d Height %d.\n",
                  static_cast<int>(entry.glName), static_cast<int>(k), static_cast<int>(t.width),
                  static_cast<int>(t.height));
    platform::DebugOutput(line);
    glBindTexture(GL_TEXTURE_2D, entry.glName);
    const bool alpha = t.alphaFlag == 1;
    BuildMipmaps(alpha ? 4 : 3, t.width, t.height, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
              t.environmentFlag == 1 ? GL_MODULATE : GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(clamp));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(clamp));
    ++created;
  }

  // The group's first slot carries the file's path. With no texture in the
  // section the path lands in the first free slot without being counted, and
  // the next texture loaded overwrites it; a full table records it nowhere.
  if (base < kTextureSlots) CopyName(textures[base], path);
  textureCount = base + created;
  return status;
}

// The file is read in pieces (FileWindow): a Targa file costs its header and
// its pixels, whatever follows them.
int Scene::LoadTargaTexture(const char* path, int clamp, int* slotOut) {
  if (textureCount >= kTextureSlots) return kOutOfMemory;
  FileWindow window;
  ByteCursor cursor;
  const int status = window.OpenListed(path, cursor);
  if (status != kOk) return status;
  return LoadTargaFrom(path, cursor, clamp, slotOut);
}

int Scene::LoadTargaBytes(const char* path, const uint8_t* data, std::size_t size, int clamp,
                          int* slotOut) {
  ByteCursor cursor(data, size);
  return LoadTargaFrom(path, cursor, clamp, slotOut);
}

// GL state left behind: GL_UNPACK_ALIGNMENT 1 and the new texture bound.
int Scene::LoadTargaFrom(const char* path, ByteCursor& cursor, int clamp, int* slotOut) {
  if (textureCount >= kTextureSlots) return kOutOfMemory;
  TargaImage image;
  const int status = DecodeTarga(cursor, image);
  if (status != kOk) return status;

  const uint32_t slot = textureCount;
  TextureEntry& entry = textures[slot];
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &entry.glName);
  glBindTexture(GL_TEXTURE_2D, entry.glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(clamp));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(clamp));
  const bool alpha = image.bytesPerPixel == 4;
  BuildMipmaps(alpha ? 4 : 3, image.width, image.height, image.pixels);
  if (slotOut) *slotOut = static_cast<int>(slot);
  CopyName(entry, path);
  textureCount += 1;
  return kOk;
}
