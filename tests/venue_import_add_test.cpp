// venue_import --add: a model's objects joined to a scene file that keeps
// everything it held. Checked by the bytes written against a file spelled
// out field by field, and by the picture of a sample venue with a real model
// added beside its roof.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/le_bytes.h"
#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"

namespace {

namespace fs = std::filesystem;

std::string Import() {
  return VENUE_IMPORT_PATH;
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  const std::string text = Text(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
         uint32_t{b.at(at + 3)} << 24;
}

// Three vertices (positions, normals) and three texture coordinates, as the
// mesh and octree records hold them.
void PutTriangleArrays(std::vector<uint8_t>& out) {
  PutU32(out, 3);
  PutF32s(out, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  PutU32(out, 3);
  PutF32s(out, {0, 0, 1, 0, 0, 1, 0, 0, 1});
  PutU32(out, 3);
  PutF32s(out, {0, 0, 1, 0, 0, 1});
}

// The mesh record's geometry: the arrays, then the sphere.
void PutTriangleGeometry(std::vector<uint8_t>& out) {
  PutTriangleArrays(out);
  PutF32s(out, {0.5f, 0.5f, 0, 1});  // sphere centre, radius
}

// The mesh record's head: name, bounds, position, rotation (identity).
void PutMeshHead(std::vector<uint8_t>& out, const std::string& name) {
  PutName(out, name, 128);
  PutF32s(out, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1});
}

// A polygon face of three corners (0, 1, 2) naming `slot`: 56 bytes, the slot
// 44 bytes in.
void PutPolygonTriangle(std::vector<uint8_t>& out, int32_t slot) {
  PutU32(out, 3);
  for (uint32_t k : {0u, 1u, 2u, 0u, 0u, 1u, 2u, 0u}) PutU32(out, k);
  PutU32(out, 0);  // unlit
  PutU32(out, 1);  // two-sided
  PutU32(out, static_cast<uint32_t>(slot));
  PutU32(out, 0);
  PutU32(out, 0);
}

// A mesh-record face (0, 1, 2) naming `slot`: 44 bytes, the slot 32 bytes in.
void PutMeshTriangle(std::vector<uint8_t>& out, int32_t slot) {
  for (uint32_t k : {0u, 1u, 2u, 0u, 1u, 2u, 0u, 1u}) PutU32(out, k);
  PutU32(out, static_cast<uint32_t>(slot));
  PutF32s(out, {1, 1});
}

// The file the model joins, and where its slot fields lie:
//   object 0, polygon mesh "Walls": face 0 names slot 0 (the file's own
//     texture), face 1 slot 1 (the first image loaded after the file);
//   object 1, backdrop "Sky" (code 3, so the section's textures clamp): one
//     face naming slot 1;
//   texture section: one 1 x 1 texture, RGB (10, 20, 30), modulate;
//   one camera record of 168 bytes (its bytes 0, 1, ...), no lights, and
//   four bytes after the camera section.
struct OldFile {
  std::vector<uint8_t> bytes;
  size_t wallsBegin = 0, wallsEnd = 0, skyBegin = 0, skyEnd = 0;
  size_t wallsSlot0 = 0, wallsSlot1 = 0, skySlot = 0;  // offsets of the slot fields
  size_t section = 0;                                  // offset of the section's count
};

OldFile MakeOldFile(bool octree) {
  OldFile f;
  std::vector<uint8_t>& b = f.bytes;
  PutU32(b, octree ? 3 : 2);
  f.wallsBegin = b.size();
  PutU32(b, 16);
  PutMeshHead(b, "Walls");
  PutTriangleGeometry(b);
  PutU32(b, 2);
  f.wallsSlot0 = b.size() + 44;
  PutPolygonTriangle(b, 0);
  f.wallsSlot1 = b.size() + 44;
  PutPolygonTriangle(b, 1);
  PutU32(b, 0);  // keyframes
  f.wallsEnd = b.size();
  if (octree) {  // "Tree": one leaf with one face, slot 5 as stored
    PutU32(b, 13);
    PutName(b, "Tree", 128);
    PutU32(b, 1);
    PutU32(b, 1);
    PutF32s(b, {1, 0, 0, 0});
    PutMeshTriangle(b, 5);
    for (int k = 0; k < 8; ++k) PutU32(b, 0);
    PutTriangleArrays(b);
  }
  f.skyBegin = b.size();
  PutU32(b, 3);
  PutMeshHead(b, "Sky");
  PutTriangleGeometry(b);
  PutU32(b, 1);
  f.skySlot = b.size() + 32;
  PutMeshTriangle(b, 1);
  PutU32(b, 0);
  f.skyEnd = b.size();
  f.section = b.size();
  for (uint32_t v : {1u, 1u, 1u, 0u, 1u}) PutU32(b, v);
  for (uint8_t c : {10, 20, 30}) b.push_back(c);
  PutU32(b, 0);  // lights
  PutU32(b, 1);  // cameras
  for (int k = 0; k < 168; ++k) b.push_back(static_cast<uint8_t>(k));
  for (uint8_t c : {'t', 'a', 'i', 'l'}) b.push_back(c);
  return f;
}

// One textured quad of our own whose texture is a 1 x 1 PNG of `rgb`.
std::string Quad(const fs::path& folder, uint8_t r, uint8_t g, uint8_t b) {
  fs::create_directories(folder);
  WriteDotPng(folder / "dot.png", r, g, b);
  Put(folder / "quad.mtl", "newmtl m\nKd 1 1 1\nmap_Kd dot.png\n");
  Put(folder / "quad.obj",
      "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "usemtl m\nf 1/1 2/2 3/3 4/4\n");
  return (folder / "quad.obj").string();
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t begin, size_t end) {
  return std::vector<uint8_t>(b.begin() + begin, b.begin() + end);
}

// The old record with the slot fields at `fields` (offsets in the old file)
// set to `slot`.
std::vector<uint8_t> WithSlot(const OldFile& f, size_t begin, size_t end,
                              std::initializer_list<size_t> fields, uint32_t slot) {
  std::vector<uint8_t> out = Slice(f.bytes, begin, end);
  for (size_t at : fields)
    for (int i = 0; i < 4; ++i) out[at - begin + i] = static_cast<uint8_t>(slot >> (8 * i));
  return out;
}

// The added polygon mesh's record from `at` (its type code): where its
// faces' slots lie, read by the record's layout (head 180 bytes, then the
// counted arrays, the sphere, the faces of 56 bytes with the slot 44 in).
struct AddedMesh {
  size_t end = 0;
  std::vector<int32_t> slots;
};

AddedMesh ReadAddedPolygonMesh(const std::vector<uint8_t>& b, size_t at) {
  AddedMesh m;
  EXPECT_EQ(U32At(b, at), 16u) << "a polygon mesh";
  size_t p = at + 4 + 180;
  const uint32_t nv = U32At(b, p);
  p += 4 + 12 * nv;
  p += 4 + 12 * nv;  // normals: one per vertex
  const uint32_t nt = U32At(b, p);
  p += 4 + 8 * nt + 16;
  const uint32_t nf = U32At(b, p);
  p += 4;
  for (uint32_t i = 0; i < nf; ++i)
    m.slots.push_back(static_cast<int32_t>(U32At(b, p + 56 * i + 44)));
  p += 56 * nf;
  EXPECT_EQ(U32At(b, p), 0u) << "no keyframes";
  m.end = p + 4;
  return m;
}

}  // namespace

// The model's texture joins the file's section as texture 1: the file's
// faces that named slot 1 (the first image after the section) name slot 2,
// the one that named its own texture 0 keeps it. The model's objects go
// before "Sky", which stays last (a backdrop: the section's textures keep
// clamping). The camera and the bytes after it stay; --undo gives the old
// file back to the byte. The same model with the section's own picture
// takes its slot: nothing moves, and the section keeps its one texture.
TEST(VenueImportAdd, JoinsTheFileKeepingItsRecordsSectionAndCameras) {
  const TempFolder dir("import_add");
  const OldFile old = MakeOldFile(false);
  const fs::path scene = dir / "venue" / "scene.ml";
  fs::create_directories(scene.parent_path());
  Put(scene, std::string(old.bytes.begin(), old.bytes.end()));
  const std::string quad = Quad(dir / "model", 200, 100, 50);
  const ToolStreams r =
      RunToolStreams(Import() + " " + Q(quad) + " --add --out " + Q(scene.string()));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "1 object added to the 2 there")) << r.out;

  const std::vector<uint8_t> b = Bytes(scene);
  ASSERT_GT(b.size(), old.bytes.size());
  EXPECT_EQ(U32At(b, 0), 3u);
  size_t at = 4;
  const std::vector<uint8_t> walls =
      WithSlot(old, old.wallsBegin, old.wallsEnd, {old.wallsSlot1}, 2);
  EXPECT_EQ(Slice(b, at, at + walls.size()), walls);
  at += walls.size();
  const AddedMesh added = ReadAddedPolygonMesh(b, at);
  EXPECT_EQ(added.slots, std::vector<int32_t>{1}) << "the texture after the file's own one";
  at = added.end;
  const std::vector<uint8_t> sky = WithSlot(old, old.skyBegin, old.skyEnd, {old.skySlot}, 2);
  ASSERT_LE(at + sky.size(), b.size());
  EXPECT_EQ(Slice(b, at, at + sky.size()), sky);
  at += sky.size();
  EXPECT_EQ(U32At(b, at), 2u) << "two textures in the section";
  EXPECT_EQ(Slice(b, at + 4, at + 4 + 19), Slice(old.bytes, old.section + 4, old.section + 23));
  at += 4 + 19;
  EXPECT_EQ(U32At(b, at), 1u);
  EXPECT_EQ(U32At(b, at + 4), 1u);
  const uint32_t alpha = U32At(b, at + 8);
  EXPECT_EQ(U32At(b, at + 12), 1u) << "modulate";
  EXPECT_EQ(Slice(b, at + 16, at + 19), (std::vector<uint8_t>{200, 100, 50}));
  at += 16 + (alpha == 1 ? 4 : 3);
  EXPECT_EQ(Slice(b, at, b.size()), Slice(old.bytes, old.section + 23, old.bytes.size()))
      << "lights, cameras and what follows them as they were";

  const ToolStreams undo = RunToolStreams(Import() + " --undo --out " + Q(scene.string()));
  ASSERT_EQ(undo.exitCode, 0) << undo.out << undo.err;
  EXPECT_EQ(Bytes(scene), old.bytes);

  const std::string same = Quad(dir / "same", 10, 20, 30);
  const ToolStreams again =
      RunToolStreams(Import() + " " + Q(same) + " --add --out " + Q(scene.string()));
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  const std::vector<uint8_t> c = Bytes(scene);
  EXPECT_EQ(Slice(c, 4, 4 + walls.size()), Slice(old.bytes, old.wallsBegin, old.wallsEnd));
  const AddedMesh reused = ReadAddedPolygonMesh(c, 4 + walls.size());
  EXPECT_EQ(reused.slots, std::vector<int32_t>{0}) << "the section's own picture";
  EXPECT_EQ(Slice(c, reused.end, c.size()), Slice(old.bytes, old.skyBegin, old.bytes.size()));
}

// The duck imported into hockey's Roof.ml with --venue takes one of the
// group's images for its texture; added again, its texture is that image on
// disk, so it takes the same slot and nothing joins the section: the file
// holds two byte-identical records and no texture of its own.
TEST(VenueImportAdd, ATextureThatIsOneOfTheGroupsImagesTakesItsSlot) {
  const TempFolder dir("import_add_image");
  fs::create_directories(dir / "venue");
  fs::copy(fs::path(VENUE_DATA_DIR) / "Hockey", dir / "venue" / "Hockey",
           fs::copy_options::recursive);
  const fs::path roof = dir / "venue" / "Hockey" / "Roof.ml";
  const std::string duck = Import() +
                           " /usr/share/assimp/models/Collada/duck.dae --venue hockey --out " +
                           Q(roof.string());
  const ToolStreams first = RunToolStreams(duck);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const std::vector<uint8_t> one = Bytes(roof);
  const ToolStreams again = RunToolStreams(duck + " --add");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_TRUE(Has(again.out, "(already there)")) << again.out;
  const std::vector<uint8_t> two = Bytes(roof);
  ASSERT_EQ(U32At(one, 0), 1u);
  const size_t record =
      one.size() - 4 - 12;  // the code and record between the count and the sections
  ASSERT_EQ(two.size(), 4 + 2 * record + 12);
  EXPECT_EQ(U32At(two, 0), 2u);
  EXPECT_EQ(Slice(two, 4, 4 + record), Slice(one, 4, 4 + record));
  EXPECT_EQ(Slice(two, 4 + record, 4 + 2 * record), Slice(one, 4, 4 + record));
  EXPECT_EQ(Slice(two, 4 + 2 * record, two.size()), (std::vector<uint8_t>(12, 0)))
      << "no texture, light or camera";
}

// What --add refuses, each time leaving the file as it was: a file that is
// not there, one cut short, and a model whose new texture would move the
// slots an octree's faces name as stored (the same model with a picture the
// file holds already is added). --texture-names has no place with --add.
TEST(VenueImportAdd, RefusesWhatWouldChangeTheFilesPictureAndKeepsIt) {
  const TempFolder dir("import_add_refused");
  const fs::path folder = dir / "venue";
  fs::create_directories(folder);
  const std::string quad = Quad(dir / "model", 200, 100, 50);
  const std::string same = Quad(dir / "same", 10, 20, 30);
  const OldFile plain = MakeOldFile(false), octree = MakeOldFile(true);
  const std::vector<uint8_t> cut = Slice(plain.bytes, 0, plain.wallsEnd - 10);
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;  // null: no file
    const std::string* model;
    const char* options;
    int exitCode;
    const char* says;
  } cases[] = {
      {"missing", nullptr, &quad, "", 1, "is not there to add to"},
      {"cut", &cut, &quad, "", 1, "must be whole"},
      {"octree", &octree.bytes, &quad, "", 1, "names texture slots as stored"},
      {"octree, texture there", &octree.bytes, &same, "", 0, "1 object added to the 3 there"},
      {"texture names", &plain.bytes, &quad, " --texture-names a.tga", 2, "--texture-names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path scene = folder / (std::string(c.name) + ".ml");
    if (c.bytes) Put(scene, std::string(c.bytes->begin(), c.bytes->end()));
    const ToolStreams r = RunToolStreams(Import() + " " + Q(*c.model) + " --add --out " +
                                         Q(scene.string()) + c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_TRUE(Has(r.out + r.err, c.says)) << r.out << r.err;
    if (!c.bytes) {
      EXPECT_FALSE(fs::exists(scene));
    } else if (c.exitCode != 0) {
      EXPECT_EQ(Bytes(scene), *c.bytes);
    }
  }
}

// The duck of Assimp's Collada samples added beside each venue's roof,
// standing on the floor in front of the start eye, which looks level along
// +z: hockey's Roof.ml (eye (-69, 36, -7), the duck under 30 units tall) and
// basketball's Stadium.ml (eye (5, 9, -4), under 6 units), whose stands are an
// octree naming its slots as stored. All of the duck lies below the eye, so
// the upper half of the picture (scoreboards, roofs and stands, drawn with
// the files' own textures and their groups' images) stays as it was pixel
// for pixel; in the lower half the duck's yellow shows. In basketball the
// duck cannot join Hou.ml: its texture would move the stands' slots in
// Stadium.ml after it, and the refusal names that file.
TEST(VenueImportAdd, TheDuckStandsBesideTheRoofWhichKeepsItsPicture) {
  const struct {
    const char* venue;
    const char* folder;
    const char* file;
    const char* placed;
  } cases[] = {
      {"hockey", "Hockey", "Roof.ml", "--fit 30 --at -69,40"},
      {"basketball", "BasketBall", "Stadium.ml", "--fit 6 --at 5,10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.venue);
    const TempFolder dir("import_add_duck");
    const fs::path before = dir / "before", after = dir / "after";
    for (const fs::path& venue : {before, after}) {
      fs::create_directories(venue);
      fs::copy(fs::path(VENUE_DATA_DIR) / c.folder, venue / c.folder, fs::copy_options::recursive);
    }
    const std::string duck = Import() + " /usr/share/assimp/models/Collada/duck.dae --venue " +
                             c.venue + " --add --on-floor " + c.placed + " --out ";
    const ToolStreams r = RunToolStreams(duck + Q((after / c.folder / c.file).string()));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (std::string(c.venue) == "basketball") {
      const fs::path hou = after / c.folder / "Hou.ml";
      const std::string old = Text(hou);
      const ToolStreams refused = RunToolStreams(duck + Q(hou.string()));
      EXPECT_EQ(refused.exitCode, 1);
      EXPECT_TRUE(Has(refused.err, "BasketBall\\Stadium.ml, after BasketBall\\Hou.ml"))
          << refused.err;
      EXPECT_EQ(Text(hou), old);
    }
    const std::string data = " --venue " + std::string(c.venue) + " --data ";
    const Snapshot a = RunSnapshot(VENUE_SNAPSHOT_PATH, data + Q(before.string()));
    const Snapshot b = RunSnapshot(VENUE_SNAPSHOT_PATH, data + Q(after.string()));
    ASSERT_EQ(a.exitCode, 0) << a.log;
    ASSERT_EQ(b.exitCode, 0) << b.log;
    ASSERT_EQ(a.image.width, 800u);
    ASSERT_EQ(b.image.height, 600u);
    size_t upper = 0, yellow = 0;
    for (uint32_t y = 0; y < 600; ++y)
      for (uint32_t x = 0; x < 800; ++x) {
        const uint8_t* p = a.image.At(x, y);
        const uint8_t* q = b.image.At(x, y);
        if (y < 300 && std::memcmp(p, q, 3) != 0) ++upper;
        const bool isYellow = q[0] > 200 && q[1] > 160 && q[2] < 90;
        const bool wasYellow = p[0] > 200 && p[1] > 160 && p[2] < 90;
        if (y >= 300 && isYellow && !wasYellow) ++yellow;
      }
    EXPECT_EQ(upper, 0u) << "pixels of the upper half changed";
    EXPECT_GT(yellow, 800u * 300 / 20) << "the duck covers at least 5% of the lower half";
  }
}
