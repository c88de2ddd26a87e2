// venue_bench runs on a tiny venue and reports what it drew; no timing is
// looked at (speed is measured by scripts/bench, not here).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_tool.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"
#include "writer/scene_writer.h"

namespace {

std::string Tool() {
  return VENUE_BENCH_PATH;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Hockey\Ice.ml in front of the start eye (-69, 36, -7), looking along +z:
// a polygon-mesh quad (2 triangles, drawn as stored, wound clockwise on
// screen) and a fading-mesh triangle behind it (stored with z negated), both
// on the first image of the group, Hockey\Graphics\PCIce.tga.
TempFolder TinyHockeyVenue() {
  TempFolder folder("bench");
  const std::string& dir = folder.str();
  MeshData quad;
  quad.name = "board";
  quad.vertices = {Vec3(-59, 46, 40), Vec3(-79, 46, 40), Vec3(-79, 26, 40), Vec3(-59, 26, 40)};
  quad.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SceneFileWriter w;
  PolygonFace face = MakePolygonFace(4, {0, 1, 2, 3}, {0, 1, 2, 3}, 0);
  face.lit = 0;  // lighting off, which the lit triangle after it inherits
  AddPolygonMesh(w, quad, {face});
  MeshData tri;
  tri.name = "line";
  tri.vertices = {Vec3(-65, 30, -20), Vec3(-73, 30, -20), Vec3(-69, 38, -20)};
  tri.texCoords = {{0, 0}, {1, 0}, {0.5f, 1}};
  tri.faces = {MakeFace(0, 2, 1, 0, 2, 1, 0)};
  w.AddMesh(ObjectKind::kFadingMesh, tri);
  Write(dir + "/Hockey/Ice.ml", w.Bytes());
  TargaHeader h;
  h.width = 2;
  h.height = 2;
  Write(dir + "/Hockey/Graphics/PCIce.tga",
        TargaFile(h, {10, 20, 200, 10, 200, 20, 200, 20, 10, 90, 90, 90}));
  return folder;
}

bool Has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

// The number after the first "key": that follows `from` in the JSON, or -1.
long long NumberAfter(const std::string& out, std::size_t from, const std::string& key) {
  if (from == std::string::npos) return -1;
  const std::string quoted = "\"" + key + "\":";
  const std::size_t at = out.find(quoted, from);
  if (at == std::string::npos) return -1;
  return std::stoll(out.substr(at + quoted.size()));
}

}  // namespace

TEST(VenueBench, PrintsItsUsage) {
  const ToolResult r = RunTool(Tool() + " --help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "Usage: venue_bench --data DIR --venue hockey|basketball")) << r.out;
}

TEST(VenueBench, RefusesAMissingOrUnknownVenueName) {
  const ToolResult missing = RunTool(Tool() + " --data . 2>&1");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(Has(missing.out, "--venue NAME is required")) << missing.out;
  const ToolResult soccer = RunTool(Tool() + " --data . --venue soccer 2>&1");
  EXPECT_EQ(soccer.exitCode, 2);
  EXPECT_EQ(soccer.out,
            "venue_bench: --venue: \"soccer\" is not one of hockey, basketball (try --help)\n");
}

TEST(VenueBench, CountsAndMatchesTheTinyVenuesFrames) {
  const TempFolder dirFolder = TinyHockeyVenue();
  const std::string& dir = dirFolder.str();
  const ToolResult r =
      RunTool(Tool() + " --data " + dir + " --venue hockey --frames 2 --json 2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "\"frames\":2,")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"objects\":2,\"textures\":1,\"stored_triangles\":3")) << r.out;
  // One quad and one triangle: two begin/end pairs and two binds.
  EXPECT_TRUE(Has(r.out, "\"triangles\":3,\"begin_end\":2,\"binds\":2,\"draw_calls\":2")) << r.out;
  // The limit draws the same three triangles on the one texture: a call for
  // the quad, and one for the fading mesh, which blends and follows the eye.
  EXPECT_TRUE(Has(r.out, "\"triangles\":3,\"draw_calls\":2,\"binds\":1")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"start_differing\":0,")) << r.out;
  // The order-keeping limit: the quad, then the blended triangle after it,
  // two draws with one bind (both use the same image), and the real picture.
  EXPECT_TRUE(Has(r.out, "\"ordered\":{\"start\":{")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"triangles\":3,\"draw_calls\":2,\"texture_changes\":1,")) << r.out;
  EXPECT_EQ(NumberAfter(r.out, r.out.find("\"ordered\":"), "start_differing"), 0) << r.out;
  // The same runs sent vertex by vertex give the same draws and the same
  // picture.
  const std::size_t immediate = r.out.find("\"ordered_immediate\":{\"start\":{");
  ASSERT_NE(immediate, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"triangles\":3,\"draw_calls\":2,\"texture_changes\":1,", immediate),
            std::string::npos)
      << r.out;
  EXPECT_EQ(NumberAfter(r.out, immediate, "start_differing"), 0) << r.out;
  EXPECT_EQ(NumberAfter(r.out, immediate, "path_max_beyond_tolerance"), 0) << r.out;
  EXPECT_FALSE(Has(r.out, "\"start_drawn\":0,")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"files\":2,")) << r.out;  // the two files that exist
}

TEST(VenueBench, RunsAnEmptyFolderAsTheProgramDoes) {
  const TempFolder dirFolder("bench");
  const std::string& dir = dirFolder.str();
  const ToolResult r =
      RunTool(Tool() + " --data " + dir + " --venue basketball --frames 2 --json 2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "\"objects\":0,")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"start_drawn\":0,\"start_differing\":0,")) << r.out;
}

// --images writes each picture whole as a binary PPM of the window; when one
// cannot be written the run fails naming it, and no part of it is left.
TEST(VenueBench, WritesEachPictureWholeOrFailsNamingIt) {
  namespace fs = std::filesystem;
  const TempFolder dirFolder = TinyHockeyVenue();
  const std::string& dir = dirFolder.str();
  const TempFolder imagesFolder("bench_images");
  const std::string& images = imagesFolder.str();
  const std::string run =
      Tool() + " --data " + dir + " --venue hockey --frames 1 --json --images " + images;
  ToolResult r = RunTool(run + " 2>/dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string header = "P6\n800 600\n255\n";
  const fs::path real = fs::path(images) / "hockey-real.ppm";
  ASSERT_TRUE(fs::exists(real));
  EXPECT_EQ(fs::file_size(real), header.size() + 800u * 600 * 3);
  FILE* f = fopen(real.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string start(header.size(), '\0');
  EXPECT_EQ(fread(&start[0], 1, start.size(), f), start.size());
  fclose(f);
  EXPECT_EQ(start, header);

  const TempFolder fullFolder("bench_full");
  const std::string& full = fullFolder.str();
  r = RunTool("ulimit -f 1000; " + run.substr(0, run.rfind(images)) + full + " 2>&1");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "venue_bench: cannot write " + full + "/hockey-real.ppm: File too large"))
      << r.out;
  EXPECT_TRUE(fs::is_empty(full));
}
