// Input from outside that must end in a clear message and an exit status,
// never in a crash, a hang, a read outside the model's folder or a lost
// file: venue_import on a table of hostile models (the model library runs in
// a child process with limits), a full disk, venue_check on folders it
// cannot look into, and names that are not UTF-8 on their way into glTF.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/file_text.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"
#include "tools/common/gltf_export.h"
#include "tools/common/image_codec.h"

namespace {

namespace fs = std::filesystem;

// A PNG that is only its signature and header chunk: enough for the size
// to be read, nothing to decode. (stb_image does not check the CRC.)
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string s = "\x89PNG\r\n\x1a\n";
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift & 0xFF);
  s += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
  return s;
}

// One triangle whose material "a" takes its diffuse image from `map`.
void TexturedObj(const fs::path& m, const std::string& map) {
  Put(m / "model.obj",
      "mtllib model.mtl\nusemtl a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
      "f 1/1 2/1 3/1\n");
  Put(m / "model.mtl", "newmtl a\nmap_Kd " + map + "\n");
}

// A glTF of one triangle whose positions come from the buffer at `uri`.
std::string GltfWithBuffer(const std::string& uri) {
  return R"({"asset":{"version":"2.0"},"buffers":[{"uri":")" + uri +
         R"(","byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         R"("min":[0,0,0],"max":[1,1,1]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         R"("nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
}

const char* kTriangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

struct HostileCase {
  const char* name;
  std::function<void(const fs::path& m)> make;  // fills the model's folder m/
  const char* model;                            // the model, in m/
  const char* options;
  int exitCode;
  const char* message;  // part of standard error (or output, for 0)
};

// AddressSanitizer and ThreadSanitizer reserve more address space than any
// limit allows, so the tool leaves the memory limit out in such a build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryLimitApplies = false;
#else
constexpr bool kMemoryLimitApplies = true;
#endif

TEST(HostileInput, VenueImportEndsEachWithItsMessageAndWritesNothing) {
  const std::vector<HostileCase> cases = {
      {"model is a folder", [](const fs::path& m) { fs::create_directory(m / "x.obj"); }, "x.obj",
       "", 1, "x.obj: is a folder, not a file"},
      {"model is a FIFO", [](const fs::path& m) { mkfifo((m / "x.obj").c_str(), 0600); }, "x.obj",
       "", 1, "x.obj: is not a regular file"},
      {"model is a device", [](const fs::path& m) { fs::create_symlink("/dev/zero", m / "x.obj"); },
       "x.obj", "", 1, "x.obj: is not a regular file"},
      {"model is a link that loops",
       [](const fs::path& m) { fs::create_symlink("x.obj", m / "x.obj"); }, "x.obj", "", 1,
       "Too many levels of symbolic links"},
      // Texture references: without --strict each is a warning and the
      // material's colour; with it, a refusal. Either way nothing outside the
      // folder, and nothing but a regular file, is read.
      {"texture is a folder", [](const fs::path& m) { TexturedObj(m, "."); }, "model.obj",
       "--embed --strict", 1, "texture \".\" of material \"a\" has no image"},
      {"texture is a FIFO",
       [](const fs::path& m) {
         TexturedObj(m, "t.png");
         mkfifo((m / "t.png").c_str(), 0600);
       },
       "model.obj", "--embed --strict", 1, "texture \"t.png\" of material \"a\" has no image"},
      {"texture ../ outside the folder",
       [](const fs::path& m) {
         TexturedObj(m, "../private.png");
         Put(m / ".." / "private.png", PngHeader(2, 2));
       },
       "model.obj", "--embed --strict", 1, "outside the model's folder, which is not read"},
      {"texture by an absolute path", [](const fs::path& m) { TexturedObj(m, "/etc/passwd"); },
       "model.obj", "--embed --strict", 1,
       "\"/etc/passwd\" of material \"a\" has no image: an absolute path"},
      {"texture standard input", [](const fs::path& m) { TexturedObj(m, "/dev/stdin"); },
       "model.obj", "--embed --strict", 1,
       "\"/dev/stdin\" of material \"a\" has no image: an absolute path"},
      {"image header too large for the loader",
       [](const fs::path& m) {
         TexturedObj(m, "big.png");
         Put(m / "big.png", PngHeader(8193, 8192));
       },
       "model.obj", "--embed --strict", 1, "image of 8193 x 8192 pixels is too large"},
      {"texture of a material without a name",
       [](const fs::path& m) {
         Put(m / "model.gltf",
             R"({"asset":{"version":"2.0"},"images":[{"uri":"../x.png"}],)"
             R"("textures":[{"source":0}],"materials":[{"pbrMetallicRoughness":)"
             R"({"baseColorTexture":{"index":0}}}],"buffers":[{"uri":)"
             R"("data:application/octet-stream;base64,)"
             R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA","byteLength":36}],)"
             R"("bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,)"
             R"("componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],)"
             R"("nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})");
       },
       "model.gltf", "--embed --strict", 1, "of material 0 (no name) has no image"},
      {"glTF buffer ../ to /etc/passwd",
       [](const fs::path& m) {
         Put(m / "model.gltf", GltfWithBuffer("../../../../../../../../etc/passwd"));
       },
       "model.gltf", "", 1, "etc/passwd: is outside the model's folder"},
      {"glTF buffer that is a FIFO",
       [](const fs::path& m) {
         Put(m / "model.gltf", GltfWithBuffer("b.bin"));
         mkfifo((m / "b.bin").c_str(), 0600);
       },
       "model.gltf", "", 1, "b.bin: is not a regular file"},
      {"glTF mesh without primitives",
       [](const fs::path& m) {
         Put(m / "model.gltf",
             R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[]}],"nodes":[{"mesh":0}],)"
             R"("scenes":[{"nodes":[0]}],"scene":0})");
       },
       "model.gltf", "", 1, "it holds no mesh with faces"},
      // Assimp 5.2 recurses once per level and overflows its stack.
      {"glTF nodes nested 20000 deep crash the library",
       [](const fs::path& m) {
         std::string nodes;
         for (int i = 0; i < 20000; ++i)
           nodes += R"({"children":[)" + std::to_string(i + 1) + "]},";
         Put(m / "model.gltf", R"({"asset":{"version":"2.0"},"nodes":[)" + nodes +
                                   R"({}],"scenes":[{"nodes":[0]}],"scene":0})");
       },
       "model.gltf", "", 1, "the model reader crashed on this file"},
      // Assimp 5.2's PLY reader never ends on this header cut short.
      {"truncated PLY loops in the library",
       [](const fs::path& m) { Put(m / "model.ply", "ply\nformat ascii 1.0\nelement ver"); },
       "model.ply", "--time-limit 1", 1, "the model reader took longer than 1 s"},
      {"--out names the model", [](const fs::path& m) { Put(m / "model.obj", kTriangleObj); },
       "model.obj", "--out {m}/./model.obj", 1, "names the model itself"},
      {"an untextured model's colour is no texture to place",
       [](const fs::path& m) { Put(m / "model.obj", kTriangleObj); }, "model.obj", "", 0,
       "1 object, 1 texture in the file, 0 images written (1 colour in one palette texture)"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder dirFolder("hostile");
    const fs::path& dir = dirFolder.path();
    const fs::path m = dir / "m";
    fs::create_directories(m);
    c.make(m);
    std::string options = c.options;
    if (const size_t at = options.find("{m}"); at != std::string::npos)
      options.replace(at, 3, m.string());
    if (!Has(options, "--out")) options += " --out " + Q((dir / "out" / "scene.ml").string());
    std::error_code ec;
    const std::string modelBefore =
        fs::is_regular_file(m / c.model, ec) ? Text(m / c.model) : std::string();
    // timeout: a case that blocks fails instead of holding the suite.
    const ToolStreams r = RunToolStreams("timeout 30 " + std::string(VENUE_IMPORT_PATH) + " " +
                                         Q((m / c.model).string()) + " " + options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_TRUE(Has(c.exitCode == 0 ? r.out : r.err, c.message)) << r.err << r.out;
    EXPECT_EQ(fs::exists(dir / "out" / "scene.ml"), c.exitCode == 0);
    if (!modelBefore.empty()) {
      EXPECT_EQ(Text(m / c.model), modelBefore);
    }
  }
}

// The library's allocations stop at the limit; so do the image decoder's
// (a 4096 x 4096 image takes 64 MB as RGBA).
TEST(HostileInput, VenueImportStopsTheModelReaderAtItsMemoryLimit) {
  if (!kMemoryLimitApplies) GTEST_SKIP() << "no memory limit in a sanitized build";
  const TempFolder dirFolder("hostile_memory");
  const fs::path& dir = dirFolder.path();
  TexturedObj(dir, "big.png");
  std::string error;
  ASSERT_TRUE(ImageCodec::WritePng((dir / "big.png").string(), RgbaImage(4096, 4096), &error))
      << error;
  const ToolStreams r =
      RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " + Q((dir / "model.obj").string()) +
                     " --embed --memory-limit 64 --out " + Q((dir / "out.ml").string()));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "the model reader ran out of its 64 MB")) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.ml"));
}

// A full disk (here a limit on the size of files) while the scene file is
// written: its images were complete, but nothing is put in place, and the
// files of the import before keep their bytes.
TEST(HostileInput, VenueImportOnAFullDiskKeepsEveryOldFile) {
  const TempFolder dirFolder("hostile_full");
  const fs::path& dir = dirFolder.path();
  TexturedObj(dir, "t.png");
  RgbaImage red;
  red.width = red.height = 1;
  red.rgba = {255, 0, 0, 255};
  const std::vector<uint8_t> png = ImageCodec::EncodePng(red);
  Put(dir / "t.png", std::string(png.begin(), png.end()));
  const std::string import = std::string(VENUE_IMPORT_PATH) + " " +
                             Q((dir / "model.obj").string()) + " --texture-names t.tga --out " +
                             Q((dir / "out" / "scene.ml").string());
  ToolStreams r = RunToolStreams(import);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string scene = Text(dir / "out" / "scene.ml"), image = Text(dir / "out" / "t.tga");
  // The same triangle many times over: a scene file larger than the limit,
  // an image (1 x 1 pixels) far below it.
  std::string obj = "mtllib model.mtl\nusemtl a\nvt 0 0\n";
  for (int i = 0; i < 2000; ++i)
    obj += "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) + " 1 0\nv " +
           std::to_string(i) + " 0 1\nf -3/1 -2/1 -1/1\n";
  Put(dir / "model.obj", obj);
  r = RunToolStreams("ulimit -f 16; " + import);  // 16 KiB
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(
      Has(r.err, "cannot write " + (dir / "out" / "scene.ml").string() + ": File too large"))
      << r.err;
  EXPECT_EQ(Text(dir / "out" / "scene.ml"), scene);
  EXPECT_EQ(Text(dir / "out" / "t.tga"), image);
  // The scene file, its image and the first import's undo step.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), 3);
  EXPECT_TRUE(fs::exists(dir / "out" / ".vantor-undo"));
}

// venue_builder on a full disk: the hockey files before the one that no
// longer fits were complete, but no file of the run is put in place and no
// temporary file is left.
TEST(HostileInput, VenueBuilderOnAFullDiskKeepsEveryOldFile) {
  const TempFolder dirFolder("hostile_builder_full");
  const fs::path& dir = dirFolder.path();
  const std::string build = std::string(VENUE_BUILDER_PATH) + " --out " + Q(dir.string());
  ToolStreams r = RunToolStreams(build);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  for (const fs::path& f : files) Put(f, "old " + f.filename().string());
  r = RunToolStreams("ulimit -f 600; " + build);  // Bowl.ml (761 KiB) no longer fits
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(
      Has(r.err, "cannot write " + (dir / "Hockey" / "Bowl.ml").string() + ": File too large"))
      << r.err;
  size_t entries = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) ++entries;
  EXPECT_EQ(entries, files.size());
  for (const fs::path& f : files) EXPECT_EQ(Text(f), "old " + f.filename().string()) << f;
}

// scene_export writes a .glb: never over the scene file it reads.
TEST(HostileInput, SceneExportRefusesToWriteOverItsInput) {
  const TempFolder dirFolder("hostile_export");
  const fs::path& dir = dirFolder.path();
  const fs::path scene = dir / "Ice.ml";
  fs::copy_file(std::string(VENUE_DATA_DIR) + "/Hockey/Ice.ml", scene);
  const std::string before = Text(scene);
  const ToolStreams r = RunToolStreams(std::string(SCENE_EXPORT_PATH) + " " + Q(scene.string()) +
                                       " --out " + Q((dir / "." / "Ice.ml").string()));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "names the input itself")) << r.err;
  EXPECT_EQ(Text(scene), before);
}

// Entries venue_check cannot look at are named for what they are, and never
// end the walk.
TEST(HostileInput, VenueCheckNamesWhatItCannotReadAndGoesOn) {
  const TempFolder dirFolder("hostile_check");
  const fs::path& dir = dirFolder.path();
  fs::create_symlink("loop", dir / "loop");
  ToolStreams r = RunToolStreams(std::string(VENUE_CHECK_PATH) + " " + Q(dir.string()));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "holds neither Hockey/ nor BasketBall/")) << r.err;

  fs::copy(std::string(VENUE_DATA_DIR) + "/Hockey", dir / "Hockey", fs::copy_options::recursive);
  fs::remove(dir / "Hockey" / "Ice.ml");
  ASSERT_EQ(mkfifo((dir / "Hockey" / "Ice.ml").c_str(), 0600), 0);
  fs::remove(dir / "Hockey" / "Roof.ml");
  fs::create_symlink("Roof.ml", dir / "Hockey" / "Roof.ml");
  r = RunToolStreams("timeout 30 " + std::string(VENUE_CHECK_PATH) + " --venue hockey " +
                     Q(dir.string()));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.out, "Hockey\\Ice.ml -> is not a regular file")) << r.out;
  EXPECT_TRUE(Has(r.out, "Hockey\\Roof.ml -> cannot be read: Too many levels of symbolic links"))
      << r.out;
}

// glTF JSON takes UTF-8 only: valid sequences are kept, any other byte is
// read as Latin-1 (two bytes, 0xC0 | b >> 6 and 0x80 | b & 0x3F).
TEST(HostileInput, NamesBecomeValidUtf8ByteForByte) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Ice", "Ice"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                                      // U+00E9, already UTF-8
      {"\xE2\x82\xAC \xF0\x9F\x8F\x92", "\xE2\x82\xAC \xF0\x9F\x8F\x92"},  // U+20AC, U+1F3D2
      {"caf\xE9", "caf\xC3\xA9"},                                          // Latin-1 0xE9
      {"\xC3", "\xC3\x83"},                                                // a sequence cut short
      {"\xC0\x80", "\xC3\x80\xC2\x80"},                                    // overlong NUL
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},                        // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},            // past U+10FFFF
      {"\xFF", "\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(GltfExport::Utf8Name(c.in), c.out) << c.in;
  // Cut to 1023 bytes at a whole character: 511 two-byte characters and one
  // byte more would split the 512th.
  std::string cut;
  for (int i = 0; i < 511; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(GltfExport::Utf8Name(std::string(600, '\xE9')), cut);
}

// Names from a model or a scene file are printed with their control bytes
// escaped: an object named to clear the screen, set the window title and
// forge a message line of its own, and a material and a texture reference
// named with escape sequences, through the importer's warnings, scene_info's
// listing and venue_check's report.
TEST(HostileInput, NamesFromFilesArePrintedEscaped) {
  const TempFolder dir("hostile_names");
  fs::create_directories(dir / "model");
  Put(dir / "model" / "evil.gltf",
      R"({"asset":{"version":"2.0"},)"
      R"("buffers":[{"uri":"data:application/octet-stream;base64,)"
      R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA","byteLength":36}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
      R"("min":[0,0,0],"max":[1,1,0]}],)"
      R"("images":[{"uri":"x\u001b[2J.png"}],"textures":[{"source":0}],)"
      R"("materials":[{"name":"m\u001b[31m","pbrMetallicRoughness":)"
      R"({"baseColorTexture":{"index":0}}}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],)"
      R"("nodes":[{"name":"evil\u001b]0;pwned\u0007\nvenue_import: forged","mesh":0}],)"
      R"("scenes":[{"nodes":[0]}],"scene":0})");
  const std::string scene = (dir / "BasketBall" / "Lines.ml").string();
  const std::vector<ToolStreams> runs = {
      RunToolStreams(std::string(VENUE_IMPORT_PATH) + " " +
                     Q((dir / "model" / "evil.gltf").string()) + " --venue basketball --out " +
                     Q(scene)),
      RunToolStreams(std::string(SCENE_INFO_PATH) + " " + Q(scene)),
      RunToolStreams(std::string(VENUE_CHECK_PATH) + " --venue basketball " + Q(dir.str())),
  };
  const std::string name = "evil\\x1b]0;pwned\\x07\\nvenue_import: forged";
  EXPECT_TRUE(Has(runs[0].err, "texture \"x\\x1b[2J.png\" of material \"m\\x1b[31m\""))
      << runs[0].err;
  EXPECT_TRUE(Has(runs[1].out, "\"" + name + "\"")) << runs[1].out;
  EXPECT_TRUE(Has(runs[2].out, "\"" + name + "\"")) << runs[2].out;
  for (const ToolStreams& r : runs) {
    const std::string all = r.out + r.err;
    EXPECT_EQ(all.find_first_of("\x1b\x07"), std::string::npos) << all;
    EXPECT_FALSE(Has("\n" + all, "\nvenue_import: forged")) << all;
  }
}

}  // namespace
