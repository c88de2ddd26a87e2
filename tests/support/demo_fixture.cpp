#include "support/demo_fixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "render/gl_api.h"
#include "scene/scene_writer.h"
#include "support/targa_bytes.h"

// What the start camera of the demo (eye (0, 60, 40), looking down towards
// -z along (0, -0.625, -0.75)) sees, drawn in this order (the hockey profile paints its first 24
// objects in load order, without depth test):
//   0  OutlinedMesh     a sandy sea-bed slab, x -60..16, z -52..40, y -3..-1,
//                       with its bounds (up to y = 6) outlined in red
//   1  VertexArrayMesh  a striped banner standing at z = -60, x -30..30,
//                       y 0..20, as one triangle strip on two texture units
//   2  HeightField      hills right of the water, x 16..80, z -23..41, from a
//                       64 x 64 height map; the window drawn around the eye is
//                       x 16..48 and fades out towards -z
//   3  WaveSurface      the 16 x 16 wave grid whose last columns (x -48..16)
//                       and rows (z -40..56) lie over the sea bed
// The vertex-array mesh leaves the cull face at GL_FRONT, which is what lets
// the height field and the wave surface, whose strips run counter-clockwise
// seen from above, show from above; its faces are wound counter-clockwise for
// the same reason. The sea bed's texture comes from the file's own texture
// section with the replace environment, the last one created, so texture
// unit 0 replaces the current colour (red after the outline) everywhere.

namespace fs = std::filesystem;

namespace {

// Pixels as the Targa body stores them: B, G, R, first row = texture row 0.
using Shader = void (*)(int x, int y, int size, uint8_t rgb[3]);

std::vector<uint8_t> TargaOf(int size, Shader shade) {
  std::vector<uint8_t> body;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t c[3];
      shade(x, y, size, c);
      body.insert(body.end(), {c[2], c[1], c[0]});
    }
  TargaHeader h;
  h.width = h.height = static_cast<uint16_t>(size);
  return TargaFile(h, body);
}

// A cheap deterministic hash noise in [0, 1).
float Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

uint8_t Byte(float v) {
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void Water(int x, int y, int size, uint8_t c[3]) {
  const float wave =
      0.5f + 0.5f * std::sin((x + 2.0f * std::sin(y * 0.4f)) * 6.2831853f * 4 / size);
  c[0] = Byte(20 + 40 * wave);
  c[1] = Byte(70 + 60 * wave);
  c[2] = Byte(150 + 80 * wave);
}

void Ground(int x, int y, int size, uint8_t c[3]) {
  const float n = Noise(x / 4, y / 4, 1);
  const bool path = std::abs(x - size / 2 - 10 * std::sin(y * 0.1f)) < 3;
  c[0] = Byte(path ? 170 : 60 + 50 * n);
  c[1] = Byte(path ? 140 : 120 + 60 * n);
  c[2] = Byte(path ? 100 : 40 + 20 * n);
}

void Detail(int x, int y, int, uint8_t c[3]) {
  const float n = 128 + 36 * (Noise(x, y, 2) - 0.5f);
  c[0] = c[1] = c[2] = Byte(n);
}

void Banner(int x, int y, int size, uint8_t c[3]) {
  const int band = (x * 8 / size + y * 4 / size) % 3;
  const uint8_t colours[3][3] = {{230, 200, 30}, {30, 60, 200}, {240, 240, 240}};
  for (int k = 0; k < 3; ++k) c[k] = colours[band][k];
}

std::vector<uint8_t> SandPixels(int size) {
  std::vector<uint8_t> px;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float ripple = 0.5f + 0.5f * std::sin((x + y * 0.3f) * 0.8f);
      px.insert(px.end(),
                {Byte(200 + 30 * ripple), Byte(175 + 25 * ripple), Byte(120 + 20 * ripple)});
    }
  return px;
}

// A box in drawn coordinates; the mesh record stores z negated. Each face is
// wound clockwise as seen from outside (the front face of the GL device).
MeshData SeaBed() {
  const Vec3 lo(-60, -3, -52), hi(16, -1, 40);
  MeshData m;
  m.name = "sea bed";
  // The outline is drawn from the bounds as stored, before the faces, which
  // paint over what they cover: bounds reaching above the slab leave the
  // upper edges in view.
  m.boundsMin = lo;
  m.boundsMax = Vec3(hi.x, 6, hi.z);
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  auto corner = [&](int i) {
    return Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  };
  for (int i = 0; i < 8; ++i) {
    const Vec3 p = corner(i);
    m.vertices.push_back(Vec3(p.x, p.y, -p.z));
  }
  // Quads by corner index, counter-clockwise seen from outside in a
  // right-handed frame; each becomes two clockwise triangles.
  const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6},
                           {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  for (const auto& q : quads) {
    m.faces.push_back(MakeFace(q[0], q[2], q[1], 0, 3, 1, 0));
    m.faces.push_back(MakeFace(q[0], q[3], q[2], 0, 2, 3, 0));
    m.faces.back().lit = m.faces[m.faces.size() - 2].lit = 0;
  }
  return m;
}

MeshData GridRecord(const char* name, const Vec3& lo, const Vec3& hi) {
  MeshData m;
  m.name = name;
  m.boundsMin = lo;
  m.boundsMax = hi;
  return m;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteDemoFolder(const std::string& dataDir) {
  const fs::path demo = fs::path(dataDir) / "Demo";
  std::error_code ec;
  fs::create_directories(demo / "Graphics", ec);
  if (ec) return false;

  // Texture slots: 0 the file's own sand texture, then the four images.
  constexpr int kBanner = 4, kDetail = 3;
  SceneFileWriter w;
  w.AddMesh(0, SeaBed());

  VertexArrayData banner;
  banner.name = "banner";
  banner.vertices = {Vec3(-30, 0, -60), Vec3(30, 0, -60), Vec3(-30, 20, -60), Vec3(30, 20, -60)};
  banner.texCoords0 = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  banner.texCoords1 = banner.texCoords0;
  banner.batches = {MakeBatch(GL_TRIANGLE_STRIP, 0, 4, kBanner, kDetail)};
  ByteWriter record;
  WriteVertexArrayRecord(record, banner);
  w.AddObject(14, record.bytes);

  w.AddMesh(4, GridRecord("hills", Vec3(16, 0, -23), Vec3(80, 0, 41)));
  w.AddMesh(5, GridRecord("water", Vec3(-232, 0, -200), Vec3(24, 0, 56)));
  w.textures.push_back({64, 64, 0, 0, SandPixels(64)});
  if (!w.Save((demo / "demo.ml").string())) return false;

  if (!WriteBytes(demo / "Graphics" / "Water.tga", TargaOf(64, Water)) ||
      !WriteBytes(demo / "Graphics" / "Ground.tga", TargaOf(128, Ground)) ||
      !WriteBytes(demo / "Graphics" / "Detail.tga", TargaOf(256, Detail)) ||
      !WriteBytes(demo / "Graphics" / "Banner.tga", TargaOf(64, Banner)))
    return false;

  // Rolling hills, 0 to about 10 units high at the height divisor of 8.
  std::vector<uint8_t> heights;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j)
      heights.push_back(
          Byte(40 + 35 * std::sin(j * 0.2f) * std::cos(i * 0.15f) + 10 * Noise(j, i, 3)));
  return WriteBytes(demo / "Terrain.raw", heights);
}
