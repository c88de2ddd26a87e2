// venue_import --undo: every file an import changed put back to the byte,
// the files it made removed, successive imports undone one by one, and
// nothing put back over a file that changed since. Checked on copies of the
// sample venues by the bytes of every file of the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_import/import_history.h"

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

// Every file of the venue under dir with its bytes (the undo steps left out).
Tree TreeOf(const fs::path& dir) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).generic_string();
    if (e.is_regular_file() && name.rfind(".vantor-undo/", 0) != 0) tree[name] = Text(e.path());
  }
  return tree;
}

// The names whose bytes differ between a and b, or that only one holds.
std::vector<std::string> Differing(const Tree& a, const Tree& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}

std::string Import() {
  return VENUE_IMPORT_PATH;
}

const char* const kBox = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";

// One quad whose material names `image` (a 1 x 1 PNG of one colour).
std::string QuadNaming(const fs::path& folder, const std::string& image, uint8_t red) {
  fs::create_directories(folder);
  WriteDotPng(folder / image, red, 20, 30);
  Put(folder / "quad.mtl", "newmtl m\nKd 1 1 1\nmap_Kd " + image + "\n");
  Put(folder / "quad.obj",
      "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl m\nf 1 2 3 4\n");
  return (folder / "quad.obj").string();
}

}  // namespace

// Hockey's Roof.ml and Bowl.ml both list Floor.tga. With it gone, an import
// into Roof.ml writes a grey stand-in for it (a file it makes), a second
// import (without --venue, its texture in the file) replaces Roof.ml, and
// an import into Bowl.ml of a texture named Floor.png writes the picture over
// the stand-in. Undone: the second import, then the first is refused until
// Bowl.ml's is undone, which names it; then the folder is as before to the
// byte, and there is nothing more to undo. A change by hand stops the undo
// the same way, and --force puts the old files back over it.
TEST(VenueImportUndo, PutsBackEachImportToTheByteOneByOne) {
  const TempFolder dir("import_undo");
  const fs::path data = dir / "venue";
  fs::create_directories(data / "Hockey");
  fs::copy(fs::path(VENUE_DATA_DIR) / "Hockey", data / "Hockey", fs::copy_options::recursive);
  fs::remove(data / "Hockey" / "Graphics" / "Floor.tga");
  const Tree before = TreeOf(data);
  const std::string roof = Q((data / "Hockey" / "Roof.ml").string());
  const std::string bowl = Q((data / "Hockey" / "Bowl.ml").string());
  auto run = [](const std::string& line) { return RunToolStreams(Import() + " " + line); };

  const ToolStreams first = run(Q(kBox) + " --venue hockey --out " + roof);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(Has(first.out,
                  "Hockey\\Graphics\\Floor.tga: not used by the model and missing, "
                  "written grey"))
      << first.out;
  EXPECT_TRUE(Has(first.out, "undo: venue_import --undo --out " +
                                 (data / "Hockey/Roof.ml").string() +
                                 " puts back what this import changed"))
      << first.out;
  const Tree afterFirst = TreeOf(data);
  const ToolStreams second = run(Q(kBox) + " --embed --out " + roof);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(Has(second.out, "keeps 2 imports")) << second.out;
  EXPECT_TRUE(Has(second.out, "2 of them into this file, undone one by one")) << second.out;
  const ToolStreams third =
      run(Q(QuadNaming(dir / "model", "Floor.png", 200)) + " --venue hockey --out " + bowl);
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_TRUE(Has(third.out, "\"Floor.png\" -> Hockey\\Graphics\\Floor.tga")) << third.out;
  const Tree afterThird = TreeOf(data);

  const ToolStreams undoSecond = run("--undo --out " + roof);
  ASSERT_EQ(undoSecond.exitCode, 0) << undoSecond.err;
  EXPECT_TRUE(Has(undoSecond.out, "put back as they were: Hockey/Roof.ml")) << undoSecond.out;
  EXPECT_TRUE(Has(undoSecond.out, "1 earlier import into it can be undone in turn"))
      << undoSecond.out;
  Tree expected = afterThird;
  expected["Hockey/Roof.ml"] = afterFirst.at("Hockey/Roof.ml");
  EXPECT_EQ(Differing(TreeOf(data), expected), std::vector<std::string>{});

  const ToolStreams refused = run("--undo --venue hockey --out " + roof);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(Has(refused.err,
                  "Hockey/Graphics/Floor.tga has changed since it wrote it. A later "
                  "import wrote it: undo it first (venue_import --undo --out " +
                      (data / "Hockey/Bowl.ml").string() + ")"))
      << refused.err;
  EXPECT_EQ(Differing(TreeOf(data), expected), std::vector<std::string>{});

  const ToolStreams undoBowl = run("--undo --out " + bowl);
  ASSERT_EQ(undoBowl.exitCode, 0) << undoBowl.err;
  EXPECT_EQ(Differing(TreeOf(data), afterFirst), std::vector<std::string>{});
  const ToolStreams undoFirst = run("--undo --out " + roof);
  ASSERT_EQ(undoFirst.exitCode, 0) << undoFirst.err;
  EXPECT_TRUE(Has(undoFirst.out, "removed, as the import made them: Hockey/Graphics/Floor.tga"))
      << undoFirst.out;
  EXPECT_TRUE(Has(undoFirst.out, "no earlier import into it is kept")) << undoFirst.out;
  EXPECT_EQ(Differing(TreeOf(data), before), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(data / ".vantor-undo"));
  const ToolStreams nothing = run("--undo --out " + roof);
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_TRUE(Has(nothing.err, "nothing to undo: no import into " +
                                   (data / "Hockey/Roof.ml").string() + " is kept"))
      << nothing.err;

  // By hand.
  ASSERT_EQ(run(Q(kBox) + " --venue hockey --out " + roof).exitCode, 0);
  const Tree imported = TreeOf(data);
  Put(data / "Hockey" / "Roof.ml", Text(data / "Hockey" / "Roof.ml") + "edited");
  const ToolStreams byHand = run("--undo --out " + roof);
  EXPECT_EQ(byHand.exitCode, 1);
  EXPECT_TRUE(Has(byHand.err,
                  "Hockey/Roof.ml was changed by hand or by another tool: keep a copy "
                  "of what you want of it, then --force puts the old files back over it"))
      << byHand.err;
  EXPECT_EQ(Text(data / "Hockey" / "Roof.ml"), imported.at("Hockey/Roof.ml") + "edited");
  const ToolStreams forced = run("--undo --force --out " + roof);
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_TRUE(Has(forced.err,
                  "--force: Hockey/Roof.ml had changed since the import; those changes "
                  "are lost"))
      << forced.err;
  EXPECT_EQ(Differing(TreeOf(data), before), std::vector<std::string>{});
}

// A folder keeps the last 20 imports: the 21st lets the first go and says
// so; the 20 kept undo one by one back to what the first import wrote.
TEST(VenueImportUndo, KeepsTheLastTwentyImportsAndSaysWhichItLetsGo) {
  const TempFolder dir("import_undo_bounds");
  Put(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
  const std::string out = (dir / "out" / "scene.ml").string();
  std::string firstBytes;
  for (int i = 1; i <= 21; ++i) {
    const ToolStreams r = RunToolStreams(Import() + " " + Q((dir / "tri.obj").string()) +
                                         " --scale " + std::to_string(i) + " --out " + Q(out));
    ASSERT_EQ(r.exitCode, 0) << i << ": " << r.err;
    if (i == 1) firstBytes = Text(out);
    EXPECT_EQ(Has(r.out,
                  "let go: a folder keeps the last 20 imports and at most 500 MB of old "
                  "files; that import can no longer be undone"),
              i == 21)
        << i << ": " << r.out;
  }
  EXPECT_EQ(Entries(dir / "out" / ".vantor-undo"), 20u);
  for (int i = 21; i >= 2; --i) {
    const ToolStreams r = RunToolStreams(Import() + " --undo --out " + Q(out));
    ASSERT_EQ(r.exitCode, 0) << i << ": " << r.err;
  }
  EXPECT_EQ(Text(out), firstBytes);
  EXPECT_EQ(RunToolStreams(Import() + " --undo --out " + Q(out)).exitCode, 1);
}

// The size bound: old files past it let the oldest steps go, the newest
// always stays however large.
TEST(VenueImportUndo, KeepsTheOldFilesOfItsStepsWithinTheirBound) {
  const TempFolder dir("import_undo_bytes");
  const fs::path scene = dir / "scene.ml";
  for (int i = 0; i < 4; ++i) {
    std::string error;
    TransactionOptions keep;
    keep.keepAsUndoStep = ImportLabel(dir.str(), scene);
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error, keep) &&
                change.Write(scene.string(),
                             std::vector<uint8_t>(static_cast<size_t>(1000 * (i + 1)), 'x'),
                             error) &&
                change.Commit(error))
        << error;
  }
  // Kept: nothing, then 1000, 2000 and 3000 bytes, the file each change
  // replaced: past 5000 the first two go.
  const std::vector<std::string> lines = KeepImportsInBounds(dir.str(), scene, 20, 5000);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Has(lines[1], "the import into scene.ml (0.0 MB), let go")) << lines[1];
  ASSERT_EQ(UndoSteps(dir.str()).size(), 2u);
  EXPECT_EQ(UndoSteps(dir.str())[0].bytes, 2000u);
  EXPECT_EQ(KeepImportsInBounds(dir.str(), scene, 20, 1).size(), 2u) << "one let go, one kept";
  EXPECT_EQ(UndoSteps(dir.str()).size(), 1u);
}
