/*
 * Takes a scene file's bytes apart into object records, texture section and tail, and joins two
 * such splits into one file. Splitting runs the engine's own record readers over the bytes, then
 * searches each record for the faces the reader produced, which gives the file offsets of their
 * texture slots. Joining works from those offsets alone: it copies records as raw bytes and
 * patches slot fields in the copy, so no object is ever written out again field by field. Both
 * inputs of a join must therefore come from a split that succeeded, with their bytes unchanged
 * since.
 */
#include "tools/venue_import/scene_file_parts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "io/input_file.h"
#include "objects/articulated_mesh.h"
#include "objects/mesh_object.h"
#include "objects/polygon_mesh.h"
#include "objects/scene_object.h"
#include "scene/object_factory.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "writer/scene_writer.h"

namespace {

// Lets a unique_ptr hand the object back through DeleteObject, so the early returns in
// SplitSceneFile release it too.
struct ObjectDeleter {
  void operator()(SceneObject* object) const { DeleteObject(object); }
};

// Where the faces `faces` (count records of `size` bytes, as the reader
// took them with a texture base of 0) lie in the record bytes [begin, end):
// the reader copies them whole, so they are there once, byte for byte. The
// offsets of their slot fields (`slotAt` bytes into each face) are added to
// `out`; false when the faces are not found exactly once.
bool FindSlotFields(const std::vector<uint8_t>& bytes, size_t begin, size_t end, const void* faces,
                    uint32_t count, size_t size, size_t slotAt, std::vector<size_t>& out) {
  // An empty pattern matches everywhere, so without this the uniqueness test below would turn down
  // most records that have no faces.
  if (count == 0) return true;
  const size_t length = size * count;
  const uint8_t* first = bytes.data() + begin;
  const uint8_t* last = bytes.data() + end;
  const uint8_t* wanted = static_cast<const uint8_t*>(faces);
  const uint8_t* at = std::search(first, last, wanted, wanted + length);
  // The second search starts one byte after the first match, so overlapping repeats count as well.
  // Two matches leave it open which bytes are the faces, and patching the wrong ones would damage
  // the record.
  if (at == last || std::search(at + 1, last, wanted, wanted + length) != last) return false;
  const size_t start = static_cast<size_t>(at - bytes.data());
  for (uint32_t i = 0; i < count; ++i) out.push_back(start + i * size + slotAt);
  return true;
}

// The slot fields of an octree's faces, node by node in the order the
// reader took them (a node, its faces, its flags, then its children), each
// node's faces searched for from where the last node's ended: they follow
// its face count, half size and centre (20 bytes).
bool FindOctreeSlots(const std::vector<uint8_t>& bytes, const OctreeNode* node, size_t& from,
                     size_t end, std::vector<size_t>& out) {
  if (!node) return true;
  // A node without faces adds no offsets and leaves `from` alone, but its children are still
  // visited.
  if (node->faceCount > 0) {
    const size_t length = sizeof(Face) * node->faceCount;
    const uint8_t* wanted = reinterpret_cast<const uint8_t*>(node->faces);
    const uint8_t* at = bytes.data() + from;
    for (;;) {
      at = std::search(at, bytes.data() + end, wanted, wanted + length);
      if (at == bytes.data() + end) return false;
      const size_t start = static_cast<size_t>(at - bytes.data());
      uint32_t count = 0;
      // Equal face bytes can turn up earlier by chance, so a match counts only when the node's
      // face count stands 20 bytes before it: for a match at 120, the four bytes at 100. Too near
      // the start, count stays 0, which no node reaching this point has.
      if (start >= 20) std::memcpy(&count, bytes.data() + start - 20, 4);
      if (count == node->faceCount) break;
      ++at;
    }
    const size_t start = static_cast<size_t>(at - bytes.data());
    for (uint32_t i = 0; i < node->faceCount; ++i)
      out.push_back(start + i * sizeof(Face) + offsetof(Face, textureSlot));
    // `from` is shared by the whole recursion, so identical faces in a later node are found at
    // their own place and not at this one again.
    from = start + length;
  }
  for (const OctreeNode* child : node->children)
    if (!FindOctreeSlots(bytes, child, from, end, out)) return false;
  return true;
}

// Copies the four bytes out because a field may lie at any alignment; the caller ensures that they
// are within `bytes`.
int32_t SlotAt(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t slot;
  std::memcpy(&slot, bytes.data() + at, 4);
  return slot;
}

}  // namespace

// Walks the file front to back with one cursor, as each record's end is known only once its reader
// has run. On false, `parts` may hold what was read up to the failure.
bool SplitSceneFile(std::vector<uint8_t> bytes, SceneFileParts& parts, std::string& error) {
  parts = SceneFileParts();
  // Moved in before the cursor is made, since the cursor points into this buffer; it must not be
  // resized while the cursor is in use.
  parts.bytes = std::move(bytes);
  ByteCursor cursor(parts.bytes.data(), parts.bytes.size());
  uint32_t n = 0;
  if (!cursor.U32(n)) {
    error = "is shorter than a scene file's object count";
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    SceneFileParts::Object object;
    // Taken before the type code is read, so that a copied record brings its code along.
    object.begin = static_cast<size_t>(cursor.Offset());
    if (!cursor.U32(object.code)) {
      error = "ends before object " + std::to_string(i) + " of " + std::to_string(n);
      return false;
    }
    std::unique_ptr<SceneObject, ObjectDeleter> loaded(CreateObjectOfKind(object.code));
    if (!loaded) {
      error = "object " + std::to_string(i) + " has the type code " + std::to_string(object.code) +
              ", which names no kind";
      return false;
    }
    loaded->Init();
    // With a base of 0 the loaded slots equal the stored ones; any other base would change the
    // face bytes and the searches below would miss them.
    if (loaded->Load(cursor, 0) != kOk || !cursor.Ok()) {
      error = "object " + std::to_string(i) + " is cut short or damaged";
      return false;
    }
    object.end = static_cast<size_t>(cursor.Offset());
    object.name.assign(loaded->name, strnlen(loaded->name, sizeof loaded->name));
    bool found = true;
    if (auto* polygon = KindCast<PolygonMesh>(loaded.get()))
      found = FindSlotFields(parts.bytes, object.begin, object.end, polygon->polygonFaces,
                             polygon->faceCount, sizeof(PolygonFace),
                             offsetof(PolygonFace, textureSlot), object.relativeSlots);
    else if (auto* articulated = KindCast<ArticulatedMesh>(loaded.get()))
      found = FindSlotFields(parts.bytes, object.begin, object.end, articulated->polygonFaces,
                             articulated->faceCount, sizeof(PolygonFace),
                             offsetof(PolygonFace, textureSlot), object.relativeSlots);
    else if (const MeshObject* mesh = MeshObjectOf(*loaded); mesh && mesh->faces)
      found = FindSlotFields(parts.bytes, object.begin, object.end, mesh->faces, mesh->faceCount,
                             sizeof(Face), offsetof(Face, textureSlot), object.relativeSlots);
    // Checked here because the octree and vertex-array steps below assign `found` anew.
    if (!found) {
      error = "object " + std::to_string(i) + " (\"" + object.name +
              "\"): its faces are not where its record keeps them";
      return false;
    }
    if (auto* octree = KindCast<OctreeMesh>(loaded.get())) {
      size_t from = object.begin;
      found = FindOctreeSlots(parts.bytes, octree->root, from, object.end, object.storedSlots);
    }
    if (auto* arrays = KindCast<VertexArrayMesh>(loaded.get())) {
      std::vector<size_t> batches;
      found = FindSlotFields(parts.bytes, object.begin, object.end, arrays->batches,
                             arrays->batchCount, sizeof(DrawBatch), 0, batches);
      // The search ran with a field offset of 0, so each entry is the start of a batch, and each
      // batch yields two slot fields.
      for (size_t at : batches) {
        object.storedSlots.push_back(at + offsetof(DrawBatch, textureSlot0));
        object.storedSlots.push_back(at + offsetof(DrawBatch, textureSlot1));
      }
    }
    if (!found) {
      error = "object " + std::to_string(i) + " (\"" + object.name +
              "\"): its faces are not where its record keeps them";
      return false;
    }
    parts.objects.push_back(std::move(object));
  }
  // The texture section: count, then per texture width, height, alpha flag
  // (1: four bytes a pixel, else three), environment flag and the pixels.
  parts.sectionBegin = static_cast<size_t>(cursor.Offset());
  uint32_t count = 0;
  bool whole = cursor.U32(count);
  for (uint32_t k = 0; whole && k < count; ++k) {
    TextureData t;
    // The rows are checked against the remaining bytes before the pixels are allocated, so a
    // damaged header cannot ask for a huge buffer. A 2 by 3 texture needs 24 bytes with alpha flag
    // 1, otherwise 18.
    whole = cursor.U32(t.width) && cursor.U32(t.height) && cursor.U32(t.alpha) &&
            cursor.U32(t.environment) &&
            cursor.Holds(t.height, uint64_t{t.width} * (t.alpha == 1 ? 4 : 3));
    if (!whole) break;
    t.pixels.resize(size_t{t.width} * t.height * (t.alpha == 1 ? 4 : 3));
    whole = cursor.Bytes(t.pixels.data(), t.pixels.size());
    parts.sectionTextures.push_back(std::move(t));
  }
  if (!whole) {
    error = "its texture section is cut short";
    return false;
  }
  parts.sectionEnd = static_cast<size_t>(cursor.Offset());
  return true;
}

bool ReadSceneFileParts(const std::string& path, uint64_t maxBytes, SceneFileParts& parts,
                        std::string& error) {
  std::vector<uint8_t> bytes;
  if (!io::ReadRegular(path, maxBytes, bytes, error)) return false;
  return SplitSceneFile(std::move(bytes), parts, error);
}

// Example with 3 textures in `old`, 2 in `added` and a base of 10: a relative slot 2 stays and 3
// becomes 5; a stored slot 12 stays and 13 becomes 15.
std::vector<uint8_t> JoinSceneFiles(const SceneFileParts& old, const SceneFileParts& added,
                                    bool beforeLast, int base) {
  const int32_t own = static_cast<int32_t>(old.sectionTextures.size());
  const int32_t shift = static_cast<int32_t>(added.sectionTextures.size());
  ByteWriter w;
  std::vector<uint8_t>& out = w.bytes;
  w.U32(static_cast<uint32_t>(old.objects.size() + added.objects.size()));
  auto putOld = [&](const SceneFileParts::Object& o) {
    const size_t at = out.size();
    out.insert(out.end(), old.bytes.begin() + o.begin, old.bytes.begin() + o.end);
    // `from` is 64 bits wide so that base plus own count cannot overflow.
    auto move = [&](size_t field, int64_t from) {
      const int32_t slot = SlotAt(old.bytes, field);
      if (slot < from) return;  // its own section, which keeps its place
      const int32_t moved = slot + shift;
      // Turns an offset in the old file into one in the output: a record from 100 copied to 400
      // has its field 130 at 430.
      std::memcpy(out.data() + at + (field - o.begin), &moved, 4);
    };
    for (size_t field : o.relativeSlots) move(field, own);
    if (base >= 0)
      for (size_t field : o.storedSlots) move(field, int64_t{base} + own);
  };
  // With `beforeLast`, 4 old objects give 3 here; an empty `old` gives 0 instead of wrapping below
  // zero.
  const size_t kept = old.objects.size() - (beforeLast && !old.objects.empty() ? 1 : 0);
  for (size_t i = 0; i < kept; ++i) putOld(old.objects[i]);
  // Copied without patching, so the added faces must already use the slot numbers of the joined
  // file.
  for (const SceneFileParts::Object& o : added.objects)
    out.insert(out.end(), added.bytes.begin() + o.begin, added.bytes.begin() + o.end);
  for (size_t i = kept; i < old.objects.size(); ++i) putOld(old.objects[i]);
  w.U32(static_cast<uint32_t>(own + shift));
  // Skips the section's own four-byte count, as the sum just written replaces both counts.
  out.insert(out.end(), old.bytes.begin() + old.sectionBegin + 4,
             old.bytes.begin() + old.sectionEnd);
  out.insert(out.end(), added.bytes.begin() + added.sectionBegin + 4,
             added.bytes.begin() + added.sectionEnd);
  out.insert(out.end(), old.bytes.begin() + old.sectionEnd, old.bytes.end());
  return std::move(w.bytes);
}
