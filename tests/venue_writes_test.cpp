// The tools' writes as a careless or hostile user meets them: a folder where
// a later file should go, a tool killed between two renames (stopped there
// by the test hook, then killed), two imports into one group at once, an
// output that is a FIFO, a device or a link, an output that names a file
// the run reads, and the longest names. Each time every old file keeps its
// bytes, or the new ones are all there, and no other name is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"

namespace {

namespace fs = std::filesystem;

// Every file under dir with its bytes, and every other name (folders) with "";
// the undo steps the imports keep left out.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).generic_string();
    if (name.rfind(".vantor-undo", 0) == 0) continue;  // the imports' undo steps
    tree[name] = e.is_regular_file() && !e.is_symlink() ? Text(e.path()) : "";
  }
  return tree;
}

// Marks every file of a built venue, so that each old file can be told.
void MarkEveryFile(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) Put(e.path(), "old " + e.path().filename().string());
}

// Starts argv with VANTOR_TEST_STOP=step and waits until it stops there;
// then kills it. False when it ended without reaching the step.
bool KillAt(const std::vector<std::string>& argv, const std::string& step) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("VANTOR_TEST_STOP", step.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) return false;
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return true;
}

// A quad whose material takes its image from tex.png, of the given colour.
void QuadModel(const fs::path& folder, uint8_t r, uint8_t g, uint8_t b) {
  fs::create_directories(folder);
  Put(folder / "model.obj",
      "mtllib model.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
      "vt 0 1\nf 1/1 2/2 3/3 4/4\n");
  Put(folder / "model.mtl", "newmtl a\nmap_Kd tex.png\n");
  WriteDotPng(folder / "tex.png", r, g, b);
}

std::vector<std::string> Import(const fs::path& model, const fs::path& out) {
  return {VENUE_IMPORT_PATH, model.string(), "--venue", "hockey", "--out", out.string()};
}

std::string Line(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "" : " ") + Q(a);
  return line;
}

// A folder where a file of the change should go stops it before anything
// is replaced: the builder (Roof.ml, the hockey venue's last scene file)
// and the importer (its scene file, written after its images).
TEST(VenueWrites, AFolderWhereALaterFileShouldGoKeepsEveryOldFile) {
  const TempFolder dir("writes_folder");
  const std::string build = std::string(VENUE_BUILDER_PATH) + " --out " + Q(dir.str());
  ASSERT_EQ(RunToolStreams(build).exitCode, 0);
  MarkEveryFile(dir.path());
  fs::remove(dir / "Hockey" / "Roof.ml");
  fs::create_directory(dir / "Hockey" / "Roof.ml");
  const auto before = Tree(dir.path());
  ToolStreams r = RunToolStreams(build);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "Hockey/Roof.ml: is a folder, not a file")) << r.err;
  EXPECT_EQ(Tree(dir.path()), before);

  QuadModel(dir / "model", 255, 0, 0);
  const fs::path venue = dir / "venue";
  fs::create_directories(venue / "Hockey" / "Graphics");
  Put(venue / "Hockey" / "Graphics" / "PCIce.tga", "old image");
  fs::create_directory(venue / "Hockey" / "Ice.ml");
  const auto importBefore = Tree(venue);
  r = RunToolStreams(Line(Import(dir / "model" / "model.obj", venue / "Hockey" / "Ice.ml")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "Hockey/Ice.ml: is a folder, not a file")) << r.err;
  EXPECT_EQ(Tree(venue), importBefore);
}

// Killed at a rename in the middle of its commit, or at its first or last
// step, a tool leaves its journal; the next tool that reads the venue
// (venue_check, scene_info, venue_snapshot) settles it: the old venue
// whole until the last rename, the new one after it, nothing else.
TEST(VenueWrites, AToolKilledDuringItsCommitIsSettledByTheNextTool) {
  const TempFolder dir("writes_killed");
  const std::vector<std::string> build = {VENUE_BUILDER_PATH, "--out", dir.str()};
  ASSERT_EQ(RunToolStreams(Line(build)).exitCode, 0);
  const auto fresh = Tree(dir.path());
  MarkEveryFile(dir.path());
  const auto old = Tree(dir.path());
  for (const char* step :
       {"commit:1", "rename:1", "rename:2", "rename:70", "rename:139", "done:1"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(KillAt(build, step));
    EXPECT_TRUE(fs::exists(dir / ".vantor-journal") || std::string(step) == "commit:1");
    const ToolStreams check = RunToolStreams(std::string(VENUE_CHECK_PATH) + " " + Q(dir.str()));
    EXPECT_NE(check.exitCode, 2) << check.err;
    EXPECT_EQ(Tree(dir.path()), std::string(step) == "done:1" ? fresh : old);
    MarkEveryFile(dir.path());
  }

  // An import into the venue, killed at each of its renames (its image and
  // the scene file), settled by scene_info and by venue_snapshot.
  QuadModel(dir / "model", 0, 255, 0);
  const auto before = Tree(dir.path());
  const std::vector<std::string> import =
      Import(dir / "model" / "model.obj", dir / "Hockey" / "Ice.ml");
  for (const char* step : {"commit:1", "rename:1", "rename:2"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(KillAt(import, step));
    RunToolStreams(std::string(SCENE_INFO_PATH) + " " + Q((dir / "Hockey" / "Ice.ml").string()));
    EXPECT_EQ(Tree(dir.path()), before);
  }
  ASSERT_TRUE(KillAt(import, "done:1"));
  const TempFolder pictures("writes_killed_png");
  RunToolStreams(std::string(VENUE_SNAPSHOT_PATH) + " --venue hockey --data " + Q(dir.str()) +
                 " --out " + Q((pictures / "p.png").string()));
  const auto after = Tree(dir.path());
  EXPECT_NE(after.at("Hockey/Ice.ml"), before.at("Hockey/Ice.ml"));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.count(".vantor-journal"), 0u);
}

// Two imports into one group at once: the second waits for the first, says
// so, and writes after it; the group holds the second model's scene file
// with the second model's image.
TEST(VenueWrites, TwoImportsIntoOneGroupGiveOneWholeResult) {
  const TempFolder dir("writes_two");
  QuadModel(dir / "red", 255, 0, 0);
  QuadModel(dir / "blue", 0, 0, 255);
  const fs::path redOnly = dir / "red_only", blueOnly = dir / "blue_only";
  ASSERT_EQ(RunToolStreams(Line(Import(dir / "red" / "model.obj", redOnly / "Hockey" / "Ice.ml")))
                .exitCode,
            0);
  ASSERT_EQ(RunToolStreams(Line(Import(dir / "blue" / "model.obj", blueOnly / "Hockey" / "Ice.ml")))
                .exitCode,
            0);
  const fs::path venue = dir / "venue";
  const pid_t first = fork();
  if (first == 0) {
    setenv("VANTOR_TEST_STOP", "commit:1", 1);
    const std::vector<std::string> argv =
        Import(dir / "red" / "model.obj", venue / "Hockey" / "Ice.ml");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));
  // The second prints that it waits; the first goes on once it has.
  FILE* second = popen(
      (Line(Import(dir / "blue" / "model.obj", venue / "Hockey" / "Ice.ml")) + " 2>&1").c_str(),
      "r");
  ASSERT_NE(second, nullptr);
  std::string said;
  char buffer[256];
  while (!Has(said, "waiting") && fgets(buffer, sizeof buffer, second)) said += buffer;
  EXPECT_TRUE(Has(said, "is being changed by another tool; waiting for it to finish")) << said;
  kill(first, SIGCONT);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  while (fgets(buffer, sizeof buffer, second)) said += buffer;
  EXPECT_EQ(WEXITSTATUS(pclose(second)), 0) << said;
  EXPECT_EQ(Tree(venue), Tree(blueOnly));
}

// An output that is a FIFO, a character device or a link is refused and
// stays as it was (as root, a device replaced by a file would be a system's
// /dev/null); the single files of venue_snapshot keep the same rule.
TEST(VenueWrites, AnOutputThatIsNoRegularFileIsRefused) {
  const TempFolder dir("writes_kinds");
  QuadModel(dir / "model", 255, 0, 0);
  ASSERT_EQ(mkfifo((dir / "fifo.ml").c_str(), 0600), 0);
  fs::create_symlink("elsewhere.ml", dir / "link.ml");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((dir / "null.ml").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"fifo.ml", "is not a regular file"},
      {"link.ml", "is a link"},
      {"null.ml", "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!root && std::string(c.name) == "null.ml") continue;
    const auto before = Tree(dir.path());
    const ToolStreams r = RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " +
                                         Q((dir / "model" / "model.obj").string()) +
                                         " --embed --out " + Q((dir / c.name).string()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, c.name + std::string(": ") + c.problem)) << r.err;
    const ToolStreams s =
        RunToolStreams(std::string(VENUE_SNAPSHOT_PATH) + " --venue hockey --data " +
                       Q(VENUE_DATA_DIR) + " --out " + Q((dir / c.name).string()));
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_TRUE(Has(s.err, c.name + std::string(": ") + c.problem)) << s.err;
    EXPECT_EQ(Tree(dir.path()), before);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.ml"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.ml"));
}

// No output of a run names a file the run reads: the model's material
// library, its image, a glTF's buffer (the model itself has its own
// message), nor a file of the venue an exporter or venue_snapshot loads.
TEST(VenueWrites, AnOutputNeverNamesAFileTheRunReads) {
  const TempFolder dir("writes_inputs");
  QuadModel(dir / "spider", 255, 0, 0);
  const std::string model = Q((dir / "spider" / "model.obj").string());
  const auto before = Tree(dir.path());
  for (const char* output : {"model.mtl", "tex.png"}) {
    SCOPED_TRACE(output);
    const ToolStreams byName =
        RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " + model + " --texture-names " + output +
                       " --out " + Q((dir / "spider" / "model.ml").string()));
    EXPECT_EQ(byName.exitCode, 1);
    EXPECT_TRUE(Has(byName.err, output + std::string(": is a file this run read"))) << byName.err;
    const ToolStreams asOut =
        RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " + model + " --embed --out " +
                       Q((dir / "spider" / output).string()));
    EXPECT_EQ(asOut.exitCode, 1);
    EXPECT_TRUE(Has(asOut.err, output + std::string(": is a file this run read"))) << asOut.err;
    EXPECT_EQ(Tree(dir.path()), before);
  }
  fs::create_directories(dir / "gltf");
  Put(dir / "gltf" / "m.bin", std::string(36, '\0'));
  Put(dir / "gltf" / "m.gltf",
      R"({"asset":{"version":"2.0"},"buffers":[{"uri":"m.bin","byteLength":36}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,)"
      R"("componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[0,0,0]}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],)"
      R"("scenes":[{"nodes":[0]}],"scene":0})");
  const ToolStreams bin =
      RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " + Q((dir / "gltf" / "m.gltf").string()) +
                     " --out " + Q((dir / "gltf" / "m.bin").string()));
  EXPECT_EQ(bin.exitCode, 1);
  EXPECT_EQ(Text(dir / "gltf" / "m.bin"), std::string(36, '\0')) << bin.err;

  const fs::path venue = dir / "venue";
  fs::copy(VENUE_DATA_DIR, venue, fs::copy_options::recursive);
  const auto venueBefore = Tree(venue);
  const std::string roof = (venue / "Hockey" / "Graphics" / "Roof.tga").string();
  const ToolStreams exported =
      RunToolStreams(std::string(VENUE_EXPORT_PATH) + " " + Q(venue.string()) +
                     " --venue hockey --out " + Q(roof));
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_TRUE(Has(exported.err, "Roof.tga: is a file this run read")) << exported.err;
  const ToolStreams snapshot =
      RunToolStreams(std::string(VENUE_SNAPSHOT_PATH) + " --venue hockey --data " +
                     Q(venue.string()) + " --out " + Q(roof));
  EXPECT_EQ(snapshot.exitCode, 1);
  EXPECT_TRUE(Has(snapshot.err, "Roof.tga: is a file this run read")) << snapshot.err;
  EXPECT_EQ(Tree(venue), venueBefore);
}

// A file name of 243 to 255 bytes is a valid output name: the temporary
// names beside it are short.
TEST(VenueWrites, TheLongestOutputNamesAreWritten) {
  const TempFolder dir("writes_long");
  QuadModel(dir / "model", 255, 0, 0);
  for (size_t length : {243u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 3, 'v') + ".ml";
    const ToolStreams r = RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " +
                                         Q((dir / "model" / "model.obj").string()) +
                                         " --embed --out " + Q((dir / name).string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / name));
    const std::string png = std::string(length - 4, 'p') + ".png";
    const ToolStreams s =
        RunToolStreams(std::string(VENUE_SNAPSHOT_PATH) + " --venue hockey --data " +
                       Q(VENUE_DATA_DIR) + " --out " + Q((dir / png).string()));
    EXPECT_EQ(s.exitCode, 0) << s.err;
    EXPECT_TRUE(fs::is_regular_file(dir / png));
  }
}

}  // namespace
