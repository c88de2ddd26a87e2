// What the tools read from outside, as a careless or hostile user lays it
// out: venue files and model files that are links out of their folder (and
// one swapped for such a link while the tool reads), a model under a folder
// whose path is longer than PATH_MAX.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"
#include "tools/venue_import/model_reader.h"
#include "tools/venue_import/texture_reference.h"

namespace {

namespace fs = std::filesystem;

// Three floats a vertex, as a glTF buffer holds them.
std::string Floats(const std::vector<float>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
}

// Reads `model` as venue_import's model reader does, in a child stopped by
// the test hook at `step`; while it is stopped, `swap` runs; then it goes
// on. The child's exit status: 0 read, 1 refused, 2 never stopped.
int ReadStoppedAt(const fs::path& model, const std::string& step, void (*swap)(const fs::path&),
                  ImportedModel* out = nullptr) {
  int result[2];
  if (pipe(result) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    setenv("VANTOR_TEST_STOP", step.c_str(), 1);
    ImportedModel imported;
    std::string error;
    const bool read = ModelReader::Read(model.string(), ModelReadOptions(), imported, error);
    unsetenv("VANTOR_TEST_STOP");
    // What the model holds: its vertices' x, its first texture's first red.
    std::string summary;
    for (const ImportedObject& o : imported.objects)
      for (const ImportedVertex& v : o.vertices) summary += std::to_string(v.position.x) + " ";
    summary += "|";
    for (const ImportedTexture& t : imported.textures)
      if (!t.colour && !t.image.rgba.empty()) summary += std::to_string(t.image.rgba[2]) + " ";
    if (write(result[1], summary.data(), summary.size()) < 0) _exit(3);
    _exit(read ? 0 : 1);
  }
  close(result[1]);
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  const bool stopped = WIFSTOPPED(status);
  if (stopped) {
    swap(model.parent_path());
    kill(child, SIGCONT);
    waitpid(child, &status, 0);
  }
  std::string summary;
  char buffer[256];
  for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;) summary.append(buffer, n);
  close(result[0]);
  if (out) {
    out->notes = {summary};
  }
  if (!stopped) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A glTF buffer and a texture that are links, pointing inside the model's
// folder when the reader looks and swapped to a file outside it just before
// the reader opens them (the test hook holds the reader there): the bytes
// of the file outside are never read, the reference is refused instead.
TEST(VenueReads, NothingIsReadThroughALinkSwappedOutOfTheModelsFolder) {
  const TempFolder dir("reads_swap");
  const fs::path m = dir / "model";
  fs::create_directories(m);
  Put(m / "inside.bin", Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}));
  Put(dir / "outside.bin", Floats({1000, 0, 0, 1001, 0, 0, 1000, 1, 0}));
  fs::create_symlink("inside.bin", m / "m.bin");
  Put(m / "m.gltf",
      R"({"asset":{"version":"2.0"},"buffers":[{"uri":"m.bin","byteLength":36}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,)"
      R"("componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1001,1,0]}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],)"
      R"("scenes":[{"nodes":[0]}],"scene":0})");
  auto swapBuffer = [](const fs::path& folder) {
    fs::remove(folder / "m.bin");
    fs::create_symlink("../outside.bin", folder / "m.bin");
  };
  ImportedModel summary;
  const int buffer = ReadStoppedAt(m / "m.gltf", "open m.bin:1", swapBuffer, &summary);
  EXPECT_EQ(buffer, 1) << summary.notes[0];
  EXPECT_EQ(summary.notes[0].find("1000"), std::string::npos) << summary.notes[0];

  Put(m / "t.obj", "mtllib t.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n");
  Put(m / "t.mtl", "newmtl a\nmap_Kd tex.png\n");
  WriteDotPng(m / "inside.png", 10, 20, 30);
  WriteDotPng(dir / "outside.png", 90, 80, 70);
  fs::create_symlink("inside.png", m / "tex.png");
  auto swapTexture = [](const fs::path& folder) {
    fs::remove(folder / "tex.png");
    fs::create_symlink("../outside.png", folder / "tex.png");
  };
  // Held once as the search opens the reference, once as it reads it.
  for (const char* step : {"open tex.png:1", "open tex.png:2"}) {
    SCOPED_TRACE(step);
    fs::remove(m / "tex.png");
    fs::create_symlink("inside.png", m / "tex.png");
    const int texture = ReadStoppedAt(m / "t.obj", step, swapTexture, &summary);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(summary.notes[0].find("|70"), std::string::npos) << summary.notes[0];
  }
}

// A model under a folder whose path is longer than PATH_MAX: its folder is
// opened one component at a time and the model read relative to it.
TEST(VenueReads, AModelUnderAFolderLongerThanPathMaxIsImported) {
  const TempFolder base("reads_long");
  const std::string word(200, 'm');
  std::string path = base.str();
  std::vector<int> chain{open(base.str().c_str(), O_RDONLY | O_DIRECTORY)};
  while (path.size() <= PATH_MAX) {
    ASSERT_EQ(mkdirat(chain.back(), word.c_str(), 0700), 0);
    chain.push_back(openat(chain.back(), word.c_str(), O_RDONLY | O_DIRECTORY));
    path += "/" + word;
  }
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const int file = openat(chain.back(), "deep.obj", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(write(file, obj.data(), obj.size()), static_cast<ssize_t>(obj.size()));
  close(file);
  const ToolStreams r =
      RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " + Q(path + "/deep.obj") + " --out " +
                     Q((base / "deep.ml").string()));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(base / "deep.ml"));
  unlinkat(chain.back(), "deep.obj", 0);
  for (size_t i = chain.size() - 1; i > 0; --i) {
    close(chain[i]);
    unlinkat(chain[i - 1], word.c_str(), AT_REMOVEDIR);
  }
  close(chain[0]);
}

// The texture search lists the model's folder tree once and looks every
// name up in that list: a file added after the first look is not seen.
TEST(VenueReads, TheTextureSearchListsTheFolderTreeOnce) {
  const TempFolder dir("reads_search");
  fs::create_directories(dir / "a" / "b");
  Put(dir / "a" / "b" / "far.png", "x");
  io::Folder root;
  std::string error;
  ASSERT_TRUE(root.Open(dir.str(), error)) << error;
  int listings = 0;
  TextureSearch search(root, [&](bool listing) { listings += listing; });
  EXPECT_EQ(search.Find("D:\\maps\\FAR.PNG").path, "a/b/far.png");
  Put(dir / "late.png", "y");
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(search.Find("none" + std::to_string(i) + ".png").path, "");
  EXPECT_EQ(search.Find("late.png").path, "late.png") << "as written it still opens";
  EXPECT_EQ(search.Find("D:\\late.png").found, TextureFile::Found::kMissing);
  EXPECT_EQ(listings, 1);
}

// A time limit that stops the model reader while it searches names the
// search (the test hook holds the reader at the start of the listing until
// the limit is up).
TEST(VenueReads, ALimitThatStopsTheTextureSearchNamesIt) {
  const TempFolder dir("reads_limit");
  Put(dir / "t.obj", "mtllib t.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  Put(dir / "t.mtl", "newmtl a\nmap_Kd D:\\maps\\wood.png\n");
  const ToolStreams r = RunToolStreams(
      "VANTOR_TEST_STOP=search:1 " + std::string(VENUE_IMPORT_PATH) + " " +
      Q((dir / "t.obj").string()) + " --time-limit 1 --out " + Q((dir / "t.ml").string()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err,
                  "the search of the model's folder tree for its textures took longer "
                  "than 1 s"))
      << r.err;
}

// A tool reads a venue's files beneath its folder: a link that leads out
// of it is not followed (it would hand a file from elsewhere to an export),
// one that stays inside is.
TEST(VenueReads, ToolsFollowNoLinkOutOfTheVenueFolder) {
  const TempFolder dir("reads_links");
  const fs::path venue = dir / "venue";
  fs::copy(VENUE_DATA_DIR, venue, fs::copy_options::recursive);
  fs::rename(venue / "Hockey" / "Ice.ml", dir / "Ice.ml");
  fs::create_symlink("../../Ice.ml", venue / "Hockey" / "Ice.ml");
  fs::remove(venue / "Hockey" / "Graphics" / "IceShado.tga");
  fs::create_symlink("PCIce.tga", venue / "Hockey" / "Graphics" / "IceShado.tga");
  const ToolStreams r =
      RunToolStreams(std::string(VENUE_CHECK_PATH) + " --venue hockey " + Q(venue.string()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.out, "problem: leads outside the venue's folder")) << r.out;
  EXPECT_TRUE(Has(r.out, "Hockey\\Graphics\\IceShado.tga -> Hockey/Graphics/IceShado.tga: 128x128"))
      << r.out;
}

// AddressSanitizer and ThreadSanitizer reserve more address space than any
// limit allows: there the tools run without one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* kAddressSpaceLimit = "";
#else
constexpr const char* kAddressSpaceLimit = "ulimit -v 400000; ";
#endif

// A scene file padded to 4 GiB (sparse) costs what its records hold in the
// tools too: scene_info reads it within an address space of 400 MB, and
// venue_check finds the venue's padded file loading whole.
TEST(VenueReads, APaddedSceneFileCostsTheToolsWhatItsRecordsHold) {
  const TempFolder dir("reads_padded");
  const fs::path venue = dir / "venue";
  fs::copy(VENUE_DATA_DIR, venue, fs::copy_options::recursive);
  const fs::path ice = venue / "Hockey" / "Ice.ml";
  const uintmax_t records = fs::file_size(ice);
  fs::resize_file(ice, uintmax_t{4} << 30);
  const ToolStreams info =
      RunToolStreams(kAddressSpaceLimit + std::string(SCENE_INFO_PATH) + " " + Q(ice.string()));
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_TRUE(Has(info.out,
                  std::to_string((uintmax_t{4} << 30) - records) + " trailing bytes not read, ok"))
      << info.out;
  const ToolStreams check =
      RunToolStreams(std::string(VENUE_CHECK_PATH) + " --venue hockey " + Q(venue.string()));
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_TRUE(Has(check.out, "Hockey\\Ice.ml -> Hockey/Ice.ml: loads")) << check.out;
}

}  // namespace
