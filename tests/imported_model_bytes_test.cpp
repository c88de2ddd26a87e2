// The model reader's child hands its ImportedModel back as bytes: every
// field of every struct comes back as it went (the serializer's
// static_asserts send a field added later here), and bytes cut short are
// refused.
#include "tools/venue_import/imported_model_bytes.h"

#include <gtest/gtest.h>

namespace {

// Every field set, each to a value of its own, none the default.
ImportedModel EveryField() {
  ImportedModel m;
  ImportedObject o;
  // The byte E9 at the end of a string is not valid UTF-8, so the name has to travel as raw bytes
  // with its length.
  o.name = "object \xE9";
  ImportedVertex v;
  v.position = Vec3(1, 2, 3);
  v.normal = Vec3(4, 5, 6);
  v.u = 7;
  v.v = 8;
  v.r = 0.25f;
  v.g = 0.5f;
  v.b = 0.75f;
  v.a = 0.125f;
  // The default vertex after the filled one shows that the reader steps from one element to the
  // next correctly; the faces, objects and textures below are paired the same way.
  o.vertices = {v, ImportedVertex()};
  ImportedFace f;
  f.cornerCount = 4;
  f.corner[0] = 9, f.corner[1] = 10, f.corner[2] = 11, f.corner[3] = 12;
  f.texture = 13;
  f.twoSided = true;
  o.faces = {f, ImportedFace()};
  o.extras.present = true;
  o.extras.kindCode = TypeCode(ObjectKind::kVertexArrayMesh);
  o.extras.lit = true;
  o.extras.position = Vec3(15, 16, 17);
  o.extras.rotation = Quat(18, 19, 20, 21);
  o.extras.eye = Vec3(22, 23, 24);
  // One list with a point and one without: an empty inner list has to keep its place instead of
  // being dropped.
  o.extras.pointLists = {{Vec3(25, 26, 27)}, {}};
  m.objects = {o, ImportedObject()};
  ImportedTexture t;
  t.name = "tex.png";
  t.image.width = 1;
  t.image.height = 2;
  t.image.alpha = true;
  // Eight bytes, matching the size set above: 1 x 2 pixels of 4 bytes.
  t.image.rgba = {14, 15, 16, 17, 18, 19, 20, 21};
  t.colour = true;
  t.paletteColours = 22;
  m.textures = {t, ImportedTexture()};
  m.notes = {"a note", ""};
  return m;
}

// Compares two models field by field, with exact equality for floats because the bytes should
// carry them unchanged. Each size is asserted before its elements are indexed, so a short list
// ends the comparison instead of reading past its end. A fatal assertion returns only from this
// helper, not from the calling test. A field added to the structs needs a line here as well, or
// its loss would go unnoticed.
void ExpectSame(const ImportedModel &a, const ImportedModel &b) {
  ASSERT_EQ(a.objects.size(), b.objects.size());
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const ImportedObject &x = a.objects[i], &y = b.objects[i];
    EXPECT_EQ(x.name, y.name);
    ASSERT_EQ(x.vertices.size(), y.vertices.size());
    for (size_t k = 0; k < x.vertices.size(); ++k) {
      const ImportedVertex &p = x.vertices[k], &q = y.vertices[k];
      EXPECT_EQ(p.position.x, q.position.x);
      EXPECT_EQ(p.position.y, q.position.y);
      EXPECT_EQ(p.position.z, q.position.z);
      EXPECT_EQ(p.normal.x, q.normal.x);
      EXPECT_EQ(p.normal.y, q.normal.y);
      EXPECT_EQ(p.normal.z, q.normal.z);
      EXPECT_EQ(p.u, q.u);
      EXPECT_EQ(p.v, q.v);
      EXPECT_EQ(p.r, q.r);
      EXPECT_EQ(p.g, q.g);
      EXPECT_EQ(p.b, q.b);
      EXPECT_EQ(p.a, q.a);
    }
    const NodeExtras &e = x.extras, &f = y.extras;
    EXPECT_EQ(e.present, f.present);
    EXPECT_EQ(e.kindCode, f.kindCode);
    EXPECT_EQ(e.lit, f.lit);
    // Position and eye share the same three checks; the pairs hold copies, which is enough for
    // comparing.
    for (auto [p, q] : {std::pair{e.position, f.position}, {e.eye, f.eye}}) {
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(p.z, q.z);
    }
    EXPECT_EQ(e.rotation.x, f.rotation.x);
    EXPECT_EQ(e.rotation.y, f.rotation.y);
    EXPECT_EQ(e.rotation.z, f.rotation.z);
    EXPECT_EQ(e.rotation.w, f.rotation.w);
    ASSERT_EQ(e.pointLists.size(), f.pointLists.size());
    for (size_t k = 0; k < e.pointLists.size(); ++k) {
      ASSERT_EQ(e.pointLists[k].size(), f.pointLists[k].size());
      for (size_t j = 0; j < e.pointLists[k].size(); ++j) {
        EXPECT_EQ(e.pointLists[k][j].x, f.pointLists[k][j].x);
        EXPECT_EQ(e.pointLists[k][j].y, f.pointLists[k][j].y);
        EXPECT_EQ(e.pointLists[k][j].z, f.pointLists[k][j].z);
      }
    }
    ASSERT_EQ(x.faces.size(), y.faces.size());
    for (size_t k = 0; k < x.faces.size(); ++k) {
      const ImportedFace &p = x.faces[k], &q = y.faces[k];
      EXPECT_EQ(p.cornerCount, q.cornerCount);
      // All four corners are compared whatever cornerCount says, so the fourth must survive even
      // where a face doesn't use it.
      for (int c = 0; c < 4; ++c) EXPECT_EQ(p.corner[c], q.corner[c]);
      EXPECT_EQ(p.texture, q.texture);
      EXPECT_EQ(p.twoSided, q.twoSided);
    }
  }
  ASSERT_EQ(a.textures.size(), b.textures.size());
  for (size_t i = 0; i < a.textures.size(); ++i) {
    const ImportedTexture &x = a.textures[i], &y = b.textures[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.image.width, y.image.width);
    EXPECT_EQ(x.image.height, y.image.height);
    EXPECT_EQ(x.image.alpha, y.image.alpha);
    EXPECT_EQ(x.image.rgba, y.image.rgba);
    EXPECT_EQ(x.colour, y.colour);
    EXPECT_EQ(x.paletteColours, y.paletteColours);
  }
  EXPECT_EQ(a.notes, b.notes);
}

TEST(ImportedModelBytes, EveryFieldComesBack) {
  const ImportedModel sent = EveryField();
  const std::vector<uint8_t> bytes = ImportedModelBytes(sent);
  ImportedModel received;
  ASSERT_TRUE(ReadImportedModelBytes(bytes.data(), bytes.size(), received));
  ExpectSame(sent, received);
}

TEST(ImportedModelBytes, BytesCutShortOrWithMoreAreRefused) {
  std::vector<uint8_t> bytes = ImportedModelBytes(EveryField());
  // Tries each proper prefix, from no bytes to one short of the whole, so the cut falls inside
  // every field and between fields too.
  for (size_t size = 0; size < bytes.size(); ++size) {
    ImportedModel received;
    EXPECT_FALSE(ReadImportedModelBytes(bytes.data(), size, received)) << size;
    // A cut near the end comes after whole objects could already have been read, and the caller
    // must still not see a partly filled model.
    EXPECT_TRUE(received.objects.empty() && received.textures.empty() && received.notes.empty());
  }
  // One byte too many is refused as well: the reader has to end exactly at the end of the buffer,
  // not merely find enough bytes.
  bytes.push_back(0);
  ImportedModel received;
  EXPECT_FALSE(ReadImportedModelBytes(bytes.data(), bytes.size(), received));
}

}  // namespace
