// venue_check on the sample venues and on a folder with one file of each
// kind of trouble; and every new tool refusing bad input with a message and
// an exit status, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/run_tool.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"
#include "writer/scene_writer.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Q(const std::string& s) {
  return "'" + s + "'";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(VenueCheck, SampleVenuesLoadWholeAndExitZero) {
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(VENUE_DATA_DIR) + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "hockey venue in")) << r.out;
  EXPECT_TRUE(Has(r.out, "basketball venue in")) << r.out;
  EXPECT_FALSE(Has(r.out, "problem:")) << r.out;
  EXPECT_TRUE(Has(r.out, "everything loads"));
}

// The basketball folder with Lines.ml gone, Stadium.ml damaged (two
// markers of 4 + 140 bytes, then a polygon mesh cut short, so the damaged
// record starts at byte 4 + 2 x 144 = 292), the first image of Hou.ml's group
// 8-bit and the second stored bottom row first.
TEST(VenueCheck, NamesEachFileThatWillNotLoadOrShowRightWithItsReason) {
  const TempFolder dirFolder("venue_check");
  const std::string& dir = dirFolder.str();
  fs::copy(std::string(VENUE_DATA_DIR) + "/BasketBall", dir + "/BasketBall",
           fs::copy_options::recursive);
  fs::remove(dir + "/BasketBall/Lines.ml");
  SceneFileWriter stadium;
  stadium.AddMarker("a", Vec3(0, 0, 0));
  stadium.AddMarker("b", Vec3(0, 0, 0));
  MeshData mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  AddPolygonMesh(stadium, mesh, {MakePolygonFace(3, {0, 1, 2}, {0, 0, 0}, 0)});
  std::vector<uint8_t> bytes = stadium.Bytes();
  bytes.resize(292 + 100);
  WriteBytes(dir + "/BasketBall/Stadium.ml", bytes);
  TargaHeader grey;
  grey.width = grey.height = 2;
  grey.depth = 8;
  grey.imageType = 3;
  WriteBytes(dir + "/BasketBall/Graphics/Wood-Chicago.tga",
             TargaFile(grey, std::vector<uint8_t>(4, 128)));
  TargaHeader bottomFirst;
  bottomFirst.width = bottomFirst.height = 2;
  bottomFirst.descriptor = 0;  // origin bit clear: rows from the bottom
  WriteBytes(dir + "/BasketBall/Graphics/Hou-Xpld.tga",
             TargaFile(bottomFirst, std::vector<uint8_t>(12, 200)));

  TargaHeader withId;  // loads: this loader skips the ID field
  withId.idLength = 3;
  withId.descriptor = 0x20;
  WriteBytes(dir + "/BasketBall/Graphics/Star.tga", TargaFile(withId, {1, 2, 3}));
  const ToolResult r =
      RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " --venue basketball 2>&1");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // Nothing of Lines.ml's own is left (its one image is Hou.ml's too): a
  // group left out, named once.
  EXPECT_TRUE(Has(r.out,
                  "1 of 3 groups absent (scene file and every image; the program skips "
                  "them): BasketBall\\Lines.ml\n"))
      << r.out;
  EXPECT_TRUE(
      Has(r.out, "BasketBall\\Stadium.ml -> BasketBall/Stadium.ml: does not load whole, 2 objects"))
      << r.out;
  EXPECT_TRUE(Has(r.out,
                  "problem: damaged: object 2 (PolygonMesh), whose record starts at byte 292, "
                  "runs past the end of the file (392 bytes)"))
      << r.out;
  EXPECT_TRUE(Has(r.out,
                  "BasketBall\\Graphics\\Wood-Chicago.tga -> BasketBall/Graphics/Wood-Chicago.tga: "
                  "2x2 8-bit, refused"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "depth 8 bits: refused")) << r.out;
  EXPECT_TRUE(Has(r.out, "texture +0  slot 0   BasketBall\\Graphics\\Hou-Xpld.tga"))
      << "the refused image takes no slot\n"
      << r.out;
  EXPECT_TRUE(Has(r.out, "Hou-Xpld.tga: 2x2 24-bit\n      problem: rows stored bottom row first"))
      << r.out;
  EXPECT_EQ(r.out.find("problem: rows stored"), r.out.rfind("problem: rows stored"))
      << "only the bottom-first image\n"
      << r.out;
  EXPECT_TRUE(Has(r.out, "shows upside down")) << r.out;
  EXPECT_TRUE(Has(r.out, "Star.tga: 1x1 24-bit\n      note: image ID field of 3 bytes (skipped)"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "venue_check: BasketBall\\Graphics\\Wood-Chicago.tga: depth 8 bits"))
      << "failures on standard error too\n"
      << r.out;
}

// Images that load but will not show as made fail the check like those that
// do not load: the sample basketball venue with one image replaced by a
// Targa stored bottom row first, or by one whose pixels are palette indices
// of 24 bits that the loader takes as colours.
TEST(VenueCheck, AnImageThatLoadsButShowsWrongFailsTheCheck) {
  TargaHeader bottomFirst;
  bottomFirst.width = bottomFirst.height = 2;
  bottomFirst.descriptor = 0;
  TargaHeader mapped;
  mapped.width = mapped.height = 2;
  mapped.depth = 24;
  mapped.imageType = 1;
  mapped.mapType = 1;
  mapped.mapLength = 2;
  mapped.mapEntryBits = 24;
  mapped.descriptor = 0x20;
  const struct {
    TargaHeader header;
    const char* problem;
  } cases[] = {{bottomFirst, "problem: rows stored bottom row first"},
               {mapped, "problem: colour-mapped: the loader skips the palette"}};
  for (const auto& c : cases) {
    const TempFolder dirFolder("venue_check_shows_wrong");
    const std::string& dir = dirFolder.str();
    fs::copy(std::string(VENUE_DATA_DIR) + "/BasketBall", dir + "/BasketBall",
             fs::copy_options::recursive);
    WriteBytes(dir + "/BasketBall/Graphics/Hou-Xpld.tga",
               TargaFile(c.header, std::vector<uint8_t>(12, 200)));
    const ToolStreams r = RunToolStreams(std::string(VENUE_CHECK_PATH) + " " + Q(dir));
    EXPECT_EQ(r.exitCode, 1) << c.problem << "\n" << r.out << r.err;
    EXPECT_TRUE(Has(r.out, c.problem)) << r.out;
    EXPECT_TRUE(Has(r.out, "\nsome files will not load or show as expected (see above)\n"))
        << r.out;
    EXPECT_FALSE(Has(r.out, "everything loads")) << r.out;
    EXPECT_TRUE(Has(r.err, "venue_check: BasketBall\\Graphics\\Hou-Xpld.tga: " +
                               std::string(c.problem).substr(9)))
        << "named on standard error too\n"
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// A scene file with one polygon triangle and `ownTextures` 1 x 1 textures
// of its own, as a modder's import might write it.
void WriteSmallSceneFile(const std::string& path, int ownTextures) {
  SceneFileWriter file;
  MeshData mesh;
  mesh.name = "replacement";
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  AddPolygonMesh(file, mesh, {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0)});
  for (int i = 0; i < ownTextures; ++i) {
    TextureData t;
    t.width = t.height = 1;
    t.pixels = {1, 2, 3};
    file.textures.push_back(t);
  }
  ASSERT_TRUE(file.Save(path));
}

// A file before the octree file replaced by one that takes another number
// of slots. The octree's faces use slots as stored, so they now show other
// images. The sample layouts (worked from the load lists and the files' own
// textures): hockey Ice 2 + IceLines 11 slots, then Boards 4 + 16 (slots
// 13-32), Glass 2, Bowl from 35; basketball Hou 20, Lines 1 (slot 20),
// Stadium from 21.
struct ShiftCase {
  const char* venue;
  const char* folder;
  const char* replaced;
  int ownTextures;
  const char* removedImage;  // "" or an image of the replaced file's group
  const char* expected;
};
const ShiftCase kShiftCases[] = {
    // Boards with no textures of its own: its group ends at 13 + 16 - 1.
    {"hockey", "Hockey", "Boards.ml", 0, "",
     "Hockey\\Bowl.ml: the OctreeMesh \"Bowl\" uses slots 35-53 as stored; its file's textures "
     "now take slots 31-50 because Hockey\\Boards.ml's group now ends at slot 28 (32 in the "
     "sample layout), so its faces show Hockey\\Roof.ml's images and its own images 4 slots "
     "further on than those made for"},
    // Lines with its one image gone, which Hou's group lists too: Hou then
    // ends at 18, Lines takes no slot.
    {"basketball", "BasketBall", "Lines.ml", 0, "Graphics/quadlines.tga",
     "BasketBall\\Stadium.ml: the OctreeMesh \"Stands\" uses slots 23-66 as stored; its file's "
     "textures now take slots 19-74 because BasketBall\\Hou.ml's group now ends at slot 18 (19 "
     "in the sample layout) and BasketBall\\Lines.ml's group now ends at slot 18 (20 in the "
     "sample layout)"},
    // Lines with two textures of its own: ends at 20 + 2.
    {"basketball", "BasketBall", "Lines.ml", 2, "",
     "now take slots 23-78 because BasketBall\\Lines.ml's group now ends at slot 22 (20 in the "
     "sample layout), so its faces show its own images 2 slots further back than those made "
     "for"},
};

TEST(VenueCheck, NamesTheFileWhoseGroupShiftedTheSlotsAnOctreeUsesAsStored) {
  for (const ShiftCase& c : kShiftCases) {
    const TempFolder dirFolder("venue_check_shift");
    const std::string& dir = dirFolder.str();
    fs::copy(std::string(VENUE_DATA_DIR) + "/" + c.folder, dir + "/" + c.folder,
             fs::copy_options::recursive);
    WriteSmallSceneFile(dir + "/" + c.folder + "/" + c.replaced, c.ownTextures);
    if (*c.removedImage) fs::remove(dir + "/" + c.folder + "/" + c.removedImage);
    const ToolResult r =
        RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " --venue " + c.venue + " 2>&1");
    EXPECT_EQ(r.exitCode, 1) << c.venue << " " << c.replaced << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.expected)) << c.venue << " " << c.replaced << "\n" << r.out;
  }
}

// The same files taking as many slots as before shift nothing.
TEST(VenueCheck, AReplacedFileThatKeepsItsSlotsShiftsNothing) {
  const TempFolder dirFolder("venue_check_kept");
  const std::string& dir = dirFolder.str();
  fs::copy(std::string(VENUE_DATA_DIR) + "/Hockey", dir + "/Hockey", fs::copy_options::recursive);
  WriteSmallSceneFile(dir + "/Hockey/Boards.ml", 4);
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_FALSE(Has(r.out, "as stored")) << r.out;
}

// The texture table ends at slot 127. In the sample hockey venue the files
// before Roof.ml take 55 slots (Ice 2, IceLines 11, Boards 4 + 16, Glass 2,
// Bowl 20), so a Roof.ml of 100 own textures has its textures 73-99 at
// slots 128-154 and its 13 images at 155-167; one of 70 keeps its own
// textures (55-124) and three images (125-127), the other ten at 128-137.
TEST(VenueCheck, FlagsEveryTextureWhoseSlotLiesPastTheTable) {
  const struct {
    int own;
    std::vector<const char*> parts;
  } cases[] = {
      {100,
       {"problem: its own textures 73-99 (27 of 100) would take slots 128-154, past the texture "
        "table's last slot (127): they are not created",
        "the files before it take 55 slots, which leaves 73 for this file's own textures and its "
        "group's images together",
        "texture +100 slot 155 Hockey\\Graphics\\Midwall.tga",
        "texture +112 slot 167 Hockey\\Graphics\\Floor.tga -> Hockey/Graphics/Floor.tga: "
        "64x64 24-bit, refused\n      problem: slot 167 lies past the texture table's last "
        "slot (127): refused"}},
      {70,
       {"texture +72 slot 127 Hockey\\Graphics\\UpWall1.tga -> Hockey/Graphics/UpWall1.tga: "
        "64x64 24-bit\n",
        "texture +73 slot 128 Hockey\\Graphics\\UpWall2.tga", "problem: slot 137 lies past"}},
  };
  for (const auto& c : cases) {
    const TempFolder dirFolder("venue_check_full_table");
    const std::string& dir = dirFolder.str();
    fs::copy(std::string(VENUE_DATA_DIR) + "/Hockey", dir + "/Hockey", fs::copy_options::recursive);
    WriteSmallSceneFile(dir + "/Hockey/Roof.ml", c.own);
    const ToolStreams check = RunToolStreams(std::string(VENUE_CHECK_PATH) + " " + Q(dir));
    const ToolStreams strict =
        RunToolStreams(std::string(VENUE_SNAPSHOT_PATH) + " --venue hockey --strict --data " +
                       Q(dir) + " --out " + Q(dir + "/shot.png"));
    EXPECT_EQ(check.exitCode, 1) << c.own << "\n" << check.out;
    for (const char* part : c.parts) EXPECT_TRUE(Has(check.out, part)) << part << "\n" << check.out;
    const int pastImages = c.own == 100 ? 13 : 10;
    EXPECT_EQ(std::count(check.err.begin(), check.err.end(), '\n'),
              pastImages + (c.own == 100 ? 1 : 0))
        << "a line per image past the table and one for the own textures\n"
        << check.err;
    EXPECT_EQ(strict.exitCode, 1) << "--strict: not every file loaded\n" << strict.err;
    EXPECT_TRUE(Has(strict.err, "warning: Hockey\\Graphics\\UpWall2.tga: slot")) << strict.err;
    EXPECT_EQ(Has(strict.err, "warning: Hockey\\Roof.ml: its own textures 73-99"), c.own == 100)
        << strict.err;
  }
}

// A hockey folder holding the first group only: Ice.ml put into the images'
// folder, a PNG under PCIce.tga's name, IceShado.tga colour-mapped.
TEST(VenueCheck, SaysWhatEachWrongImageOrPlaceIsWithOneVerdict) {
  const TempFolder dirFolder("venue_check_messages");
  const std::string& dir = dirFolder.str();
  fs::create_directories(dir + "/Hockey/Graphics");
  WriteSmallSceneFile(dir + "/Hockey/Graphics/Ice.ml", 0);
  // The PNG signature and the start of its IHDR chunk (width 300, height 200,
  // big-endian): the Targa header reads a depth of 0 from them.
  WriteBytes(dir + "/Hockey/Graphics/PCIce.tga",
             {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
              'R',  0,   0,   0x01, 0x2C, 0,    0,    0,    0xC8, 8, 2, 0,  0,   0});
  TargaHeader mapped;  // 2 x 2 indices into a 2-entry palette of 24-bit colours
  mapped.width = mapped.height = 2;
  mapped.depth = 8;
  mapped.imageType = 1;
  mapped.mapType = 1;
  mapped.mapLength = 2;
  mapped.mapEntryBits = 24;
  mapped.descriptor = 0x20;
  WriteBytes(dir + "/Hockey/Graphics/IceShado.tga", TargaFile(mapped, {0, 1, 1, 0}));
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " 2>&1");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  for (const char* part :
       {"Hockey\\Ice.ml -> missing (found at Hockey/Graphics/Ice.ml; the program looks for "
        "Hockey/Ice.ml)",
        "PCIce.tga -> Hockey/Graphics/PCIce.tga: PNG file, refused\n      problem: this is a PNG "
        "file, not a Targa: refused",
        "IceShado.tga: 2x2 8-bit, refused\n      problem: colour-mapped (8-bit palette indices): "
        "refused"})
    EXPECT_TRUE(Has(r.out, part)) << part << "\n" << r.out;
  for (const char* wrong : {"image ID field", "read as true colour", "0-bit"})
    EXPECT_FALSE(Has(r.out, wrong)) << wrong << "\n" << r.out;
}

// A venue of one's own made of the first hockey group alone, its first image
// 3 x 2 pixels: it loads (exit 0), the size gets a note, and the five absent
// groups one line.
TEST(VenueCheck, AVenueOfSomeFilesNamesTheAbsentGroupsOnceAndPasses) {
  const TempFolder dirFolder("venue_check_own");
  const std::string& dir = dirFolder.str();
  fs::create_directories(dir + "/Hockey/Graphics");
  WriteSmallSceneFile(dir + "/Hockey/Ice.ml", 0);
  TargaHeader small;
  small.width = 3;
  small.height = 2;
  small.descriptor = 0x20;
  WriteBytes(dir + "/Hockey/Graphics/PCIce.tga", TargaFile(small, std::vector<uint8_t>(18, 90)));
  TargaHeader square;
  square.width = square.height = 2;
  square.descriptor = 0x20;
  WriteBytes(dir + "/Hockey/Graphics/IceShado.tga",
             TargaFile(square, std::vector<uint8_t>(12, 90)));
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "5 of 6 groups absent (scene file and every image; the program skips them): "
                  "Hockey\\IceLines.ml Hockey\\Boards.ml Hockey\\Glass.ml Hockey\\Bowl.ml "
                  "Hockey\\Roof.ml\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out,
                  "PCIce.tga: 3x2 24-bit\n      note: 3 x 2 is not a power of two on each "
                  "side: it is rescaled at load"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "save it as 4 x 2")) << r.out;
  EXPECT_FALSE(Has(r.out, "IceLines.ml ->")) << r.out;
  EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 12) << r.out;
  const ToolResult help = RunTool(std::string(VENUE_CHECK_PATH) + " --help");
  EXPECT_TRUE(Has(help.out, "Exit status: 0")) << help.out;
}

TEST(VenueCheck, ListPrintsTheLoadListsWithTheSlotsTheImagesTake) {
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " --list 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* line :
       {"hockey load list (6 scene files", "  Hockey\\Ice.ml\n",
        "    texture +0  Hockey\\Graphics\\PCIce.tga\n",
        "    texture +15 Hockey\\Graphics\\Roof.tga\n", "basketball load list (3 scene files",
        "    texture +53 BasketBall\\Graphics\\quarter-jb.tga\n"})
    EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
}

TEST(VenueSnapshotLoadReport, NamesWhatDidNotLoadAndStrictExitsOne) {
  const TempFolder dirFolder("snapshot_report");
  const std::string& dir = dirFolder.str();
  fs::copy(std::string(VENUE_DATA_DIR) + "/BasketBall", dir + "/BasketBall",
           fs::copy_options::recursive);
  fs::resize_file(dir + "/BasketBall/Stadium.ml", 1000);
  TargaHeader grey;
  grey.depth = 8;
  WriteBytes(dir + "/BasketBall/Graphics/Star.tga", TargaFile(grey, {128}));
  const std::string run = std::string(VENUE_SNAPSHOT_PATH) + " --venue basketball --data " +
                          Q(dir) + " --out " + Q(dir + "/shot.png");
  const ToolResult plain = RunTool(run + " 2>&1");
  EXPECT_EQ(plain.exitCode, 0) << "skipped as the program skips them\n" << plain.out;
  const ToolResult strict = RunTool(run + " --strict 2>&1");
  EXPECT_EQ(strict.exitCode, 1) << strict.out;
  EXPECT_TRUE(fs::exists(dir + "/shot.png")) << "the picture is still written";
  for (const ToolResult* r : {&plain, &strict}) {
    EXPECT_TRUE(Has(r->out, "warning: BasketBall\\Stadium.ml: damaged")) << r->out;
    EXPECT_TRUE(Has(r->out, "warning: BasketBall\\Graphics\\Star.tga: depth 8 bits: refused"))
        << r->out;
    EXPECT_FALSE(Has(r->out, "Hou.ml")) << "files that load are not named\n" << r->out;
  }
}

struct BadInput {
  const char* tool;
  const char* arguments;  // FILE, DIR, GARBAGE stand for a file, a folder, a damaged file
  int exitCode;
  const char* message;
};

TEST(InterchangeTools, RefuseBadInputWithAMessageAndAnExitStatus) {
  const TempFolder dirFolder("bad_input");
  const std::string& dir = dirFolder.str();
  const std::string garbage = dir + "/damaged.glb";
  WriteBytes(garbage, {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
  const std::string garbageScene = dir + "/damaged.ml";
  WriteBytes(garbageScene, {5, 0, 0, 0, 16, 0, 0, 0, 'x'});
  const BadInput cases[] = {
      {VENUE_IMPORT_PATH, "MISSING --out x.ml", 1, "no such file"},
      {VENUE_IMPORT_PATH, "DIR --out x.ml", 1, "is a folder"},
      {VENUE_IMPORT_PATH, "GARBAGE --out x.ml", 1, "not a model Assimp can read"},
      {VENUE_IMPORT_PATH, "GARBAGE --out x.ml --bogus", 2, "bogus"},
      {VENUE_IMPORT_PATH, "GARBAGE", 2, "--out"},
      {VENUE_IMPORT_PATH, "GARBAGE --out x.ml --scale -1", 2, "--scale"},
      {VENUE_IMPORT_PATH, "GARBAGE --out x.ml --kind cube", 2, "--kind"},
      {VENUE_IMPORT_PATH, "GARBAGE --out DIR/Ice.ml --venue hockey", 2,
       "is not a scene file of the hockey load list"},
      {VENUE_EXPORT_PATH, "MISSING --venue hockey --out x.glb", 1, "no such folder"},
      {VENUE_EXPORT_PATH, "GARBAGE --venue hockey --out x.glb", 1, "is not a folder"},
      {VENUE_EXPORT_PATH, "DIR --out x.glb", 2, "--venue"},
      {VENUE_EXPORT_PATH, "DIR --venue hockey --out x.glb --bogus", 2, "bogus"},
      {SCENE_EXPORT_PATH, "MISSING --out x.glb", 1, "no such file"},
      {SCENE_EXPORT_PATH, "DIR --out x.glb", 1, "is a folder"},
      {SCENE_EXPORT_PATH, "SCENE --out DIR/x.glb", 1,
       "not a scene file the loader reads to the end"},
      {SCENE_EXPORT_PATH, "SCENE", 2, "--out"},
      {VENUE_CHECK_PATH, "MISSING", 1, "no such folder"},
      {VENUE_CHECK_PATH, "GARBAGE", 1, "is not a folder"},
      {VENUE_CHECK_PATH, "DIR", 1, "holds neither Hockey/ nor BasketBall/"},
      {VENUE_CHECK_PATH, "DIR --bogus", 2, "bogus"},
      {VENUE_CHECK_PATH, "DIR --venue curling", 2, "--venue"},
  };
  for (const BadInput& c : cases) {
    std::string args = c.arguments;
    auto put = [&](const std::string& word, const std::string& with) {
      for (size_t at; (at = args.find(word)) != std::string::npos;)
        args.replace(at, word.size(), with);
    };
    put("MISSING", Q(dir + "/missing.glb"));
    put("GARBAGE", Q(garbage));
    put("SCENE", Q(garbageScene));
    put("DIR", dir);
    const ToolResult r = RunTool("cd " + Q(dir) + " && " + c.tool + " " + args + " 2>&1");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.tool << " " << args << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.message)) << c.tool << " " << args << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, "Sanitizer")) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir + "/x.ml")) << "nothing written on bad input";
}

}  // namespace
