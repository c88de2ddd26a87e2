// venue_import --kind octree: a big model written as an octree mesh, whose
// faces name texture slots as stored, drawn as the polygon mesh of the same
// model draws it; and the frame cost the import gives for a big model.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
#include "support/tool_text.h"

namespace {

namespace fs = std::filesystem;

std::string Import() {
  return VENUE_IMPORT_PATH;
}

// A flat grid of `columns` x `rows` quads in the model's x-z plane (x and z
// from -1 to 1, facing +y), its texture coordinates running 0..1 over it;
// with `image` its material names that PNG.
std::string Grid(const fs::path& folder, int columns, int rows, const std::string& image) {
  fs::create_directories(folder);
  std::string obj;
  if (!image.empty()) {
    Put(folder / "grid.mtl", "newmtl m\nKd 1 1 1\nmap_Kd " + image + "\n");
    obj += "mtllib grid.mtl\nusemtl m\n";
  }
  char line[96];
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      const double u = double(i) / columns, v = double(j) / rows;
      std::snprintf(line, sizeof line, "v %.6f 0 %.6f\nvt %.6f %.6f\n", 2 * u - 1, 1 - 2 * v, u, v);
      obj += line;
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const int a = j * (columns + 1) + i + 1, b = a + 1, c = b + columns + 1, d = a + columns + 1;
      // Counter-clockwise seen from +y: x right, z towards the viewer.
      std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d %d/%d\n", a, a, b, b, c, c, d, d);
      obj += line;
    }
  Put(folder / "grid.obj", obj);
  return (folder / "grid.obj").string();
}

// A 64 x 64 PNG of four colours in its quarters, so that a texture turned or
// taken from another slot shows.
void FourColours(const fs::path& path) {
  const uint8_t colours[4][3] = {{230, 40, 40}, {40, 200, 60}, {40, 60, 220}, {240, 220, 50}};
  RgbaImage image;
  image.width = image.height = 64;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint8_t* c = colours[(y / 32) * 2 + x / 32];
      image.rgba.insert(image.rgba.end(), {c[0], c[1], c[2], 255});
    }
  const std::vector<uint8_t> png = ImageCodec::EncodePng(image);
  Put(path, std::string(png.begin(), png.end()));
}

}  // namespace

// A grid of 40 x 40 quads (3200 triangles, so the octree splits it into
// cubes) with a texture of four colours, added to hockey's Roof.ml on the
// ice in front of the start eye, reaching past the picture's sides and
// behind the eye: drawn as an octree it gives the picture the polygon mesh
// of the same model gives (its texture from the slot the file's base and its
// own section give, the same rows up, nothing in view culled). Without
// --venue the slot of the file's first texture is unknown, and the import
// says so.
TEST(VenueImportOctree, DrawsThePictureThePolygonMeshDraws) {
  const TempFolder dir("import_octree");
  FourColours(dir / "model" / "four.png");
  const std::string grid = Grid(dir / "model", 40, 40, "four.png");
  Snapshot shots[2];
  const char* kinds[] = {"polygon", "octree"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(kinds[k]);
    const fs::path venue = dir / kinds[k];
    fs::create_directories(venue);
    fs::copy(fs::path(VENUE_DATA_DIR) / "Hockey", venue / "Hockey", fs::copy_options::recursive);
    const ToolStreams r = RunToolStreams(
        Import() + " " + Q(grid) + " --venue hockey --add --kind " + kinds[k] +
        " --fit 200 --at -69,2,60 --out " + Q((venue / "Hockey" / "Roof.ml").string()));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    shots[k] = RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue hockey --data " + Q(venue.string()));
    ASSERT_EQ(shots[k].exitCode, 0) << shots[k].log;
    ASSERT_EQ(shots[k].image.width, 800u);
  }
  const fs::path plain = dir / "plain";
  fs::create_directories(plain);
  fs::copy(fs::path(VENUE_DATA_DIR) / "Hockey", plain / "Hockey", fs::copy_options::recursive);
  const Snapshot without =
      RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue hockey --data " + Q(plain.string()));
  ASSERT_EQ(without.exitCode, 0) << without.log;
  auto same = [](const uint8_t* p, const uint8_t* q) {
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
  };
  size_t differing = 0, covered = 0;
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x) {
      differing += same(shots[0].image.At(x, y), shots[1].image.At(x, y)) ? 0 : 1;
      covered += same(shots[0].image.At(x, y), without.image.At(x, y)) ? 0 : 1;
    }
  EXPECT_GT(covered, 800u * 600 / 10) << "the grid covers a good part of the picture";
  EXPECT_LE(differing, 800u * 600 / 1000) << "pixels differing between the two kinds";

  const ToolStreams alone = RunToolStreams(
      Import() + " " + Q(grid) + " --kind octree --embed --out " + Q((dir / "alone.ml").string()));
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_TRUE(Has(alone.err, "give --venue")) << alone.err;
  EXPECT_FALSE(fs::exists(dir / "alone.ml"));
}

// Past 50,000 triangles the import says what the model adds to a frame,
// from the figures docs/venues.md gives (venue_bench on the team's machine):
// 5.5 ms per 100,000 triangles for the kinds that draw them all, 13.7 ms per
// 100,000 drawn for the octree, which draws only the cubes in view: 51,200
// triangles about 2.8 ms, 125,000 as an octree about 17.1 ms.
TEST(VenueImportOctree, SaysTheFrameCostOfABigModel) {
  const TempFolder dir("import_frame_cost");
  const struct {
    int columns, rows;
    const char* kind;
    const char* says;  // "" for no frame cost at all
  } cases[] = {
      {125, 200, "polygon", ""},  // 50,000 triangles
      {128, 200, "polygon",
       "frame cost: 51200 triangles, all drawn in every frame: about 3 ms more per frame (5.5 ms "
       "per 100,000 triangles"},
      {128, 200, "fading", "frame cost: 51200 triangles, all drawn in every frame"},
      {250, 250, "octree",
       "frame cost: 125000 triangles as an octree: about 17 ms more per frame with all of it in "
       "view"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " " + c.kind);
    const std::string grid = Grid(dir / (std::to_string(c.columns) + "x" + std::to_string(c.rows)),
                                  c.columns, c.rows, "");
    const fs::path venue = dir / "venue";
    fs::create_directories(venue / "Hockey");
    const ToolStreams r =
        RunToolStreams(Import() + " " + Q(grid) + " --venue hockey --kind " + c.kind + " --out " +
                       Q((venue / "Hockey" / "Roof.ml").string()));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (*c.says)
      EXPECT_TRUE(Has(r.out, c.says)) << r.out;
    else
      EXPECT_FALSE(Has(r.out, "frame cost")) << r.out;
  }
}
