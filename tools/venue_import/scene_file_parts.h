// An existing scene file taken apart where a model's objects join it: each
// object record's bytes and where its faces keep their texture slots, the
// texture section's textures, and the bytes from the light section on
// (lights, cameras and whatever follows), which are kept as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "writer/scene_writer.h"

struct SceneFileParts {
  struct Object {
    uint32_t code = 0;
    std::string name;
    size_t begin = 0, end = 0;  // the type code's first byte .. past the record
    // File offsets of the slot fields of its faces that count from the
    // file's texture base (mesh records, polygon and articulated meshes).
    std::vector<size_t> relativeSlots;
    // File offsets of the slot fields that name texture slots as stored,
    // whatever the file's base (octree faces, vertex-array batches).
    std::vector<size_t> storedSlots;
  };
  std::vector<uint8_t> bytes;  // the whole file
  std::vector<Object> objects;
  size_t sectionBegin = 0, sectionEnd = 0;  // the texture section, its count first
  std::vector<TextureData> sectionTextures;
};

// The file at `path`, read whole (at most maxBytes). False with the reason
// when it cannot be read or is not a whole scene file (a record or the
// texture section cut short, a type code that names no kind, a slot field
// not found where the record's faces are).
bool ReadSceneFileParts(const std::string& path, uint64_t maxBytes, SceneFileParts& parts,
                        std::string& error);
// The same over bytes in memory (a file composed but not yet written).
bool SplitSceneFile(std::vector<uint8_t> bytes, SceneFileParts& parts, std::string& error);

// The objects of `added` (a whole scene file's bytes, split) joined to
// `old`'s, the textures of `added`'s section after `old`'s. `old`'s faces that
// name a slot past its own section (its group's images, loaded after the
// section) are moved on by the count of textures added, so that they keep
// their images: those that count from the file's base when they name its
// own count or more, those that name slots as stored when they name `base`
// (the file's texture base in its load list) plus its own count or more;
// with a `base` below 0 these stay as they are. With `beforeLast` the added objects go before
// `old`'s last object, which stays last (its kind decides how the section's textures wrap). Lights,
// cameras and what follows them are `old`'s, byte for byte.
std::vector<uint8_t> JoinSceneFiles(const SceneFileParts& old, const SceneFileParts& added,
                                    bool beforeLast, int base);
