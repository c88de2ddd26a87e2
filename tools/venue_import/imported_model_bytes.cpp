/*
 * Turns an ImportedModel into one flat run of bytes and builds it again from them. The writer and
 * the reader walk objects, textures and notes in the same order, with a 32-bit count before each
 * list or string. Nothing in the bytes marks a field, so the two functions must change together.
 * The reader checks a count against the bytes that remain before it allocates, and input that is
 * too short or too long ends with an empty model and false.
 */
#include "tools/venue_import/imported_model_bytes.h"

#include "files/byte_cursor.h"
#include "writer/scene_writer.h"

namespace {

// A field added to one of these structs changes its size: add it here, to
// both directions below, and to the round-trip test's model, which sets
// every field.
static_assert(sizeof(ImportedVertex) == 12 * sizeof(float), "ImportedVertex changed");
static_assert(sizeof(ImportedFace) == 7 * sizeof(uint32_t), "ImportedFace changed");
// The 3 words and 10 floats take 52 bytes; 4 of padding bring the vector of point lists to the
// next multiple of 8, hence 56.
static_assert(sizeof(NodeExtras) ==
                  56 + sizeof(std::vector<std::vector<Vec3>>),  // 3 words, 10 floats, padding
              "NodeExtras changed");
static_assert(sizeof(ImportedObject) == sizeof(std::string) + sizeof(std::vector<ImportedVertex>) +
                                            sizeof(std::vector<ImportedFace>) + sizeof(NodeExtras),
              "ImportedObject changed");
static_assert(sizeof(RgbaImage) == 16 + sizeof(std::vector<uint8_t>),  // two sizes, a flag, padding
              "RgbaImage changed");
static_assert(sizeof(ImportedTexture) ==
                  sizeof(std::string) + sizeof(RgbaImage) + 8 + sizeof(size_t),  // a flag, a count
              "ImportedTexture changed");
static_assert(sizeof(ImportedModel) == sizeof(std::vector<ImportedObject>) +
                                           sizeof(std::vector<ImportedTexture>) +
                                           sizeof(std::vector<std::string>),
              "ImportedModel changed");

void PutString(ByteWriter& w, const std::string& s) {
  w.U32(static_cast<uint32_t>(s.size()));
  w.Raw(s.data(), s.size());
}

// Holds comes before the assign because the characters are taken straight from the cursor's
// position. With the length ahead of the text, a string may hold a zero byte.
bool GetString(ByteCursor& c, std::string& s) {
  uint32_t n = 0;
  if (!c.U32(n) || !c.Holds(n, 1)) return false;
  s.assign(reinterpret_cast<const char*>(c.pos), n);
  return c.Skip(n);
}

// A count of records of at least `size` bytes each, checked against what
// remains before anything is allocated for them.
bool GetCount(ByteCursor& c, std::size_t size, uint32_t& n) {
  return c.U32(n) && c.Holds(n, size);
}

void PutVec(ByteWriter& w, const Vec3& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}

bool GetVec(ByteCursor& c, Vec3& v) {
  return c.F32(v.x) && c.F32(v.y) && c.F32(v.z);
}

}  // namespace

std::vector<uint8_t> ImportedModelBytes(const ImportedModel& model) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(model.objects.size()));
  for (const ImportedObject& o : model.objects) {
    PutString(w, o.name);
    w.U32(static_cast<uint32_t>(o.vertices.size()));
    for (const ImportedVertex& v : o.vertices) {
      PutVec(w, v.position);
      PutVec(w, v.normal);
      for (float x : {v.u, v.v, v.r, v.g, v.b, v.a}) w.F32(x);
    }
    w.U32(static_cast<uint32_t>(o.faces.size()));
    for (const ImportedFace& f : o.faces) {
      w.U32(f.cornerCount);
      // All four corners are written for a triangle too, so that a face is 28 bytes whatever its
      // corner count; the reader checks its face count with that size.
      for (uint32_t corner : f.corner) w.U32(corner);
      w.U32(f.texture);
      w.U32(f.twoSided ? 1 : 0);
    }
    const NodeExtras& e = o.extras;
    w.U32(e.present ? 1 : 0);
    w.U32(e.kindCode);
    w.U32(e.lit ? 1 : 0);
    PutVec(w, e.position);
    for (float q : {e.rotation.x, e.rotation.y, e.rotation.z, e.rotation.w}) w.F32(q);
    PutVec(w, e.eye);
    w.U32(static_cast<uint32_t>(e.pointLists.size()));
    for (const std::vector<Vec3>& list : e.pointLists) {
      w.U32(static_cast<uint32_t>(list.size()));
      for (const Vec3& p : list) PutVec(w, p);
    }
  }
  w.U32(static_cast<uint32_t>(model.textures.size()));
  for (const ImportedTexture& t : model.textures) {
    PutString(w, t.name);
    w.U32(t.image.width);
    w.U32(t.image.height);
    w.U32(t.image.alpha ? 1 : 0);
    w.U32(static_cast<uint32_t>(t.image.rgba.size()));
    w.Raw(t.image.rgba.data(), t.image.rgba.size());
    w.U32(t.colour ? 1 : 0);
    // Widened to 8 bytes first, since size_t need not be that wide. The bytes go in the machine's
    // own order, which the reader shares.
    const uint64_t paletteColours = t.paletteColours;
    w.Raw(&paletteColours, 8);
  }
  w.U32(static_cast<uint32_t>(model.notes.size()));
  for (const std::string& note : model.notes) PutString(w, note);
  // A member of a local is not moved implicitly on return: without std::move all the bytes would
  // be copied.
  return std::move(w.bytes);
}

bool ReadImportedModelBytes(const uint8_t* data, std::size_t size, ImportedModel& model) {
  model = ImportedModel();
  ByteCursor c(data, size);
  auto fail = [&] {
    model = ImportedModel();
    return false;
  };
  // `n` serves for each count in turn, so it must be spent on a resize before the next count is
  // read; the loops run over the resized lists, not up to `n`.
  uint32_t n = 0;
  // 68 is the least an object takes: three counts (name, vertices, faces) of 4 bytes and 56 for
  // extras without point lists. A claimed 1,000 objects need 68,000 bytes left, or the read fails
  // before the resize.
  if (!GetCount(c, 68, n)) return fail();
  model.objects.resize(n);
  for (ImportedObject& o : model.objects) {
    if (!GetString(c, o.name) || !GetCount(c, 48, n)) return fail();
    o.vertices.resize(n);
    for (ImportedVertex& v : o.vertices)
      if (!GetVec(c, v.position) || !GetVec(c, v.normal) || !c.F32(v.u) || !c.F32(v.v) ||
          !c.F32(v.r) || !c.F32(v.g) || !c.F32(v.b) || !c.F32(v.a))
        return fail();
    if (!GetCount(c, 28, n)) return fail();
    o.faces.resize(n);
    for (ImportedFace& f : o.faces) {
      uint32_t twoSided = 0;
      if (!c.U32(f.cornerCount)) return fail();
      for (uint32_t& corner : f.corner)
        if (!c.U32(corner)) return fail();
      if (!c.U32(f.texture) || !c.U32(twoSided)) return fail();
      f.twoSided = twoSided != 0;
    }
    NodeExtras& e = o.extras;
    uint32_t present = 0, lit = 0;
    if (!c.U32(present) || !c.U32(e.kindCode) || !c.U32(lit) || !GetVec(c, e.position) ||
        !c.F32(e.rotation.x) || !c.F32(e.rotation.y) || !c.F32(e.rotation.z) ||
        !c.F32(e.rotation.w) || !GetVec(c, e.eye) || !GetCount(c, 4, n))
      return fail();
    e.present = present != 0;
    e.lit = lit != 0;
    e.pointLists.resize(n);
    for (std::vector<Vec3>& list : e.pointLists) {
      if (!GetCount(c, 12, n)) return fail();
      list.resize(n);
      for (Vec3& p : list)
        if (!GetVec(c, p)) return fail();
    }
  }
  // A texture takes at least 32 bytes: six words (name length, width, height, alpha, pixel byte
  // count, colour flag) and 8 for the palette count.
  if (!GetCount(c, 32, n)) return fail();
  model.textures.resize(n);
  for (ImportedTexture& t : model.textures) {
    uint32_t alpha = 0;
    if (!GetString(c, t.name) || !c.U32(t.image.width) || !c.U32(t.image.height) || !c.U32(alpha) ||
        !GetCount(c, 1, n))
      return fail();
    t.image.alpha = alpha != 0;
    // The copy does not move the cursor; the Skip below does, so the pixels must be taken first.
    t.image.rgba.assign(c.pos, c.pos + n);
    uint32_t colour = 0;
    uint64_t paletteColours = 0;
    if (!c.Skip(n) || !c.U32(colour) || !c.Bytes(&paletteColours, 8)) return fail();
    t.colour = colour != 0;
    t.paletteColours = static_cast<size_t>(paletteColours);
  }
  if (!GetCount(c, 4, n)) return fail();
  model.notes.resize(n);
  for (std::string& note : model.notes)
    if (!GetString(c, note)) return fail();
  // Bytes left over mean the two sides disagree on the layout, so a model that read well up to
  // here is dropped too.
  if (c.Remaining() != 0) return fail();
  return true;
}
