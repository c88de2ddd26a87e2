// venue_export and scene_export read back by a reader of our own, not by the
// library that wrote the files: the GLB chunks split by hand, the JSON parsed
// with nlohmann's parser, the accessors read from the binary chunk. The
// expectations are glTF 2.0's conventions worked by hand for small venues
// made here: right-handed with +y up (the engine's own frame), front faces
// counter-clockwise, node matrices column-major, a camera looking down its
// local -z with +y up, sampler wraps 33071 (CLAMP_TO_EDGE) and 10497
// (REPEAT, also what a missing sampler means), texture v = 0 at the image's
// top row, alphaMode OPAQUE unless the file says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/run_tool.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"
#include "tools/common/image_codec.h"
#include "writer/scene_writer.h"

namespace {

using json = nlohmann::json;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct Corner {
  Vec3 p{0, 0, 0}, n{0, 0, 0};
  float u = 0, v = 0;
};

struct Triangle {
  Corner c[3];  // in index order: counter-clockwise faces the viewer
  int material = -1;
  Vec3 FrontNormal() const {
    const Vec3 a = c[1].p - c[0].p, b = c[2].p - c[0].p;
    Vec3 n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return len > 0 ? Vec3(n.x / len, n.y / len, n.z / len) : n;
  }
};

// The binary glTF container: a 12-byte header ("glTF", version 2, length),
// then chunks of (length, type, bytes): JSON first, then the binary buffer.
class Glb {
 public:
  ::testing::AssertionResult Read(const std::string& path) {
    const std::vector<uint8_t> b = FileBytes(path);
    if (b.size() < 20) return ::testing::AssertionFailure() << path << ": too short";
    if (U32At(b, 0) != 0x46546C67u || U32At(b, 4) != 2 || U32At(b, 8) != b.size())
      return ::testing::AssertionFailure() << path << ": not a glTF 2 binary of its length";
    const uint32_t jsonLength = U32At(b, 12);
    if (U32At(b, 16) != 0x4E4F534Au || 20 + size_t{jsonLength} > b.size())
      return ::testing::AssertionFailure() << "first chunk is not JSON";
    doc = json::parse(b.begin() + 20, b.begin() + 20 + jsonLength, nullptr, false);
    if (doc.is_discarded()) return ::testing::AssertionFailure() << "JSON chunk does not parse";
    const size_t next = 20 + jsonLength;
    if (next + 8 <= b.size()) {
      const uint32_t binLength = U32At(b, next);
      if (U32At(b, next + 4) != 0x004E4942u || next + 8 + binLength > b.size())
        return ::testing::AssertionFailure() << "second chunk is not BIN";
      bin.assign(b.begin() + next + 8, b.begin() + next + 8 + binLength);
    }
    return ::testing::AssertionSuccess();
  }

  int Node(const std::string& name) const {
    int found = -1;
    for (size_t i = 0; i < doc["nodes"].size(); ++i)
      if (doc["nodes"][i].value("name", "") == name) {
        EXPECT_EQ(found, -1) << "two nodes named " << name;
        found = static_cast<int>(i);
      }
    EXPECT_NE(found, -1) << "no node named " << name;
    return found;
  }

  // The node's own matrix, column-major: "matrix", or T * R * S.
  static std::vector<float> Local(const json& node) {
    if (node.contains("matrix")) return node["matrix"].get<std::vector<float>>();
    const std::vector<float> t = node.value("translation", std::vector<float>{0, 0, 0});
    const std::vector<float> q = node.value("rotation", std::vector<float>{0, 0, 0, 1});
    const std::vector<float> s = node.value("scale", std::vector<float>{1, 1, 1});
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    std::vector<float> m(16, 0);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) m[col * 4 + row] = r[col * 3 + row] * s[col];
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1;
    return m;
  }

  // The node's matrix in the scene: its parents' applied first.
  std::vector<float> World(int node) const {
    std::vector<float> m = Local(doc["nodes"][node]);
    for (int child = node, parent = Parent(child); parent >= 0; parent = Parent(parent)) {
      const std::vector<float> p = Local(doc["nodes"][parent]);
      std::vector<float> out(16, 0);
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
          for (int k = 0; k < 4; ++k) out[col * 4 + row] += p[k * 4 + row] * m[col * 4 + k];
      m = out;
    }
    return m;
  }

  // Every triangle of the node's mesh, positions and normals in the scene.
  std::vector<Triangle> Triangles(int node) const {
    std::vector<Triangle> out;
    const json& n = doc["nodes"][node];
    if (!n.contains("mesh")) return out;
    const std::vector<float> m = World(node);
    auto point = [&](const float* p) {
      return Vec3(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                  m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                  m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
    };
    auto direction = [&](const float* p) {
      return Vec3(m[0] * p[0] + m[4] * p[1] + m[8] * p[2], m[1] * p[0] + m[5] * p[1] + m[9] * p[2],
                  m[2] * p[0] + m[6] * p[1] + m[10] * p[2]);
    };
    for (const json& prim : doc["meshes"][n["mesh"].get<int>()]["primitives"]) {
      EXPECT_EQ(prim.value("mode", 4), 4) << "triangles";
      const json& a = prim["attributes"];
      const std::vector<float> pos = Floats(a["POSITION"], 3);
      const std::vector<float> nor =
          a.contains("NORMAL") ? Floats(a["NORMAL"], 3) : std::vector<float>();
      const std::vector<float> uv =
          a.contains("TEXCOORD_0") ? Floats(a["TEXCOORD_0"], 2) : std::vector<float>();
      std::vector<uint32_t> index;
      if (prim.contains("indices")) {
        index = Indices(prim["indices"]);
      } else {
        for (uint32_t i = 0; i < pos.size() / 3; ++i) index.push_back(i);
      }
      for (size_t t = 0; t + 2 < index.size(); t += 3) {
        Triangle tri;
        tri.material = prim.value("material", -1);
        for (int k = 0; k < 3; ++k) {
          const uint32_t i = index[t + k];
          tri.c[k].p = point(&pos[3 * i]);
          if (!nor.empty()) tri.c[k].n = direction(&nor[3 * i]);
          if (!uv.empty()) {
            tri.c[k].u = uv[2 * i];
            tri.c[k].v = uv[2 * i + 1];
          }
        }
        out.push_back(tri);
      }
    }
    return out;
  }

  struct Material {
    bool doubleSided = false;
    std::string alphaMode = "OPAQUE";
    int wrapS = 10497, wrapT = 10497;
    RgbaImage image;  // empty without a base colour texture
  };

  Material MaterialOf(int index) const {
    Material out;
    if (index < 0) return out;
    const json& m = doc["materials"][index];
    out.doubleSided = m.value("doubleSided", false);
    out.alphaMode = m.value("alphaMode", "OPAQUE");
    const json pbr = m.value("pbrMetallicRoughness", json::object());
    if (!pbr.contains("baseColorTexture")) return out;
    const json& texture = doc["textures"][pbr["baseColorTexture"]["index"].get<int>()];
    if (texture.contains("sampler")) {
      const json& s = doc["samplers"][texture["sampler"].get<int>()];
      out.wrapS = s.value("wrapS", 10497);
      out.wrapT = s.value("wrapT", 10497);
    }
    const json& image = doc["images"][texture["source"].get<int>()];
    EXPECT_EQ(image.value("mimeType", ""), "image/png");
    const json& view = doc["bufferViews"][image["bufferView"].get<int>()];
    const size_t offset = view.value("byteOffset", 0);
    const size_t length = view["byteLength"].get<size_t>();
    std::string error;
    EXPECT_LE(offset + length, bin.size());
    if (offset + length <= bin.size()) {
      EXPECT_TRUE(ImageCodec::Decode(bin.data() + offset, length, out.image, error)) << error;
    }
    return out;
  }

  json doc;
  std::vector<uint8_t> bin;

 private:
  int Parent(int node) const {
    for (size_t i = 0; i < doc["nodes"].size(); ++i)
      for (const json& c : doc["nodes"][i].value("children", json::array()))
        if (c.get<int>() == node) return static_cast<int>(i);
    return -1;
  }

  std::vector<float> Floats(const json& accessorIndex, int components) const {
    const json& a = doc["accessors"][accessorIndex.get<int>()];
    EXPECT_EQ(a["componentType"].get<int>(), 5126) << "FLOAT";
    const json& view = doc["bufferViews"][a["bufferView"].get<int>()];
    const size_t start = view.value("byteOffset", size_t{0}) + a.value("byteOffset", size_t{0});
    const size_t stride = view.value("byteStride", size_t(4 * components));
    const size_t count = a["count"].get<size_t>();
    std::vector<float> out(count * components);
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < components; ++c) {
        const size_t at = start + i * stride + 4 * c;
        if (at + 4 <= bin.size()) std::memcpy(&out[i * components + c], &bin[at], 4);
      }
    return out;
  }

  std::vector<uint32_t> Indices(const json& accessorIndex) const {
    const json& a = doc["accessors"][accessorIndex.get<int>()];
    const int type = a["componentType"].get<int>();
    const size_t size = type == 5121 ? 1 : type == 5123 ? 2 : 4;
    const json& view = doc["bufferViews"][a["bufferView"].get<int>()];
    const size_t start = view.value("byteOffset", size_t{0}) + a.value("byteOffset", size_t{0});
    std::vector<uint32_t> out;
    for (size_t i = 0; i < a["count"].get<size_t>(); ++i) {
      uint32_t v = 0;
      for (size_t k = 0; k < size; ++k)
        v |= static_cast<uint32_t>(bin.at(start + i * size + k)) << (8 * k);
      out.push_back(v);
    }
    return out;
  }
};

bool Near(const Vec3& a, const Vec3& b, float e = 1e-4f) {
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e;
}

std::string Str(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The corner of `t` at `p`, or null.
const Corner* CornerAt(const Triangle& t, const Vec3& p) {
  for (const Corner& c : t.c)
    if (Near(c.p, p)) return &c;
  return nullptr;
}

std::vector<uint8_t> Pixel(const RgbaImage& image, uint32_t x, uint32_t y) {
  const size_t at = 4 * (static_cast<size_t>(y) * image.width + x);
  return std::vector<uint8_t>(image.rgba.begin() + at, image.rgba.begin() + at + 4);
}

// A column-major matrix with the local axes x, y, z and the origin t as its
// columns, (0, 0, 0, 1) as its last row.
void ExpectCameraMatrix(const std::vector<float>& m, const Vec3& x, const Vec3& y, const Vec3& z,
                        const Vec3& t) {
  ASSERT_EQ(m.size(), 16u);
  const Vec3 columns[4] = {x, y, z, t};
  for (int col = 0; col < 4; ++col) {
    EXPECT_TRUE(Near(Vec3(m[4 * col], m[4 * col + 1], m[4 * col + 2]), columns[col], 1e-5f))
        << "column " << col << ": " << Str(Vec3(m[4 * col], m[4 * col + 1], m[4 * col + 2]));
    EXPECT_EQ(m[4 * col + 3], col == 3 ? 1.0f : 0.0f) << "row 3, column " << col;
  }
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// One scene file, exported alone. Seen from the origin (x right, y up), a
// triangle sent as (0,0,-5), (0,1,-5), (1,0,-5) runs clockwise: the engine's
// front, facing +z. glTF must hold it counter-clockwise seen from +z, so the
// cross product of its edges in index order points along +z.
TEST(GltfExportReader, SceneFileFacesNormalsTexturesAndCameraInGltfsConventions) {
  const TempFolder dirFolder("gltf_reader_scene");
  const std::string& dir = dirFolder.str();
  SceneFileWriter file;
  TextureData texture;  // 1 x 2: the row t = 0 is (10, 20, 30)
  texture.width = 1;
  texture.height = 2;
  texture.environment = 1;
  texture.pixels = {10, 20, 30, 40, 50, 60};
  file.textures.push_back(texture);

  // Polygon mesh, sent as stored: "tilted" with its own normals, "plain"
  // (no normals: the face's front normal stands in) marked two-sided.
  MeshData poly;
  poly.name = "front";
  poly.vertices = {{0, 0, -5}, {0, 1, -5}, {1, 0, -5}, {3, 0, -5}, {3, 1, -5}, {4, 0, -5}};
  poly.normals = {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f},
                  {0, 0, 0},       {0, 0, 0},       {0, 0, 0}};
  poly.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  PolygonFace twoSided = MakePolygonFace(3, {3, 4, 5}, {0, 1, 2}, 0);
  twoSided.twoSided = 1;
  AddPolygonMesh(file, poly, {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0), twoSided});

  // Fading mesh: stored z and normal z are negated by the draw and t is sent
  // as 1 - v. Faces one-sided, two-sided, one-sided: the draw turns culling
  // off at the second and leaves it off, so the last is drawn two-sided too.
  MeshData fade;
  fade.name = "fade";
  for (float x : {5.0f, 7.0f, 9.0f})
    for (const Vec3& d : {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)})
      fade.vertices.push_back(Vec3(x + d.x, d.y, 5));
  fade.normals.assign(9, Vec3(0, 0, -1));
  fade.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  fade.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0), MakeFace(3, 4, 5, 0, 1, 2, 0),
                MakeFace(6, 7, 8, 0, 1, 2, 0)};
  fade.faces[1].twoSided = 1;
  file.AddMesh(ObjectKind::kFadingMesh, fade);
  // A camera record: eye (1, 2, 3); the engine's camera looks from there at
  // its default target (0, 0, 1) with +y up.
  file.cameras.push_back(MakeCameraRecord(Vec3(1, 2, 3)));
  ASSERT_TRUE(file.Save(dir + "/rules.ml"));

  const ToolResult r = RunTool(std::string(SCENE_EXPORT_PATH) + " " + Quote(dir + "/rules.ml") +
                               " --out " + Quote(dir + "/rules.glb") + " 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Glb glb;
  ASSERT_TRUE(glb.Read(dir + "/rules.glb"));
  EXPECT_EQ(glb.doc["asset"]["version"], "2.0");

  const std::vector<Triangle> front = glb.Triangles(glb.Node("front"));
  ASSERT_EQ(front.size(), 2u);
  for (const Triangle& t : front) {
    const bool tilted = t.c[0].p.x < 2;
    const Vec3 o(tilted ? 0 : 3, 0, -5);
    EXPECT_TRUE(Near(t.FrontNormal(), Vec3(0, 0, 1))) << Str(t.FrontNormal());
    const Vec3 normal = tilted ? Vec3(0, 0.6f, 0.8f) : Vec3(0, 0, 1);
    const Vec3 corners[3] = {o, o + Vec3(0, 1, 0), o + Vec3(1, 0, 0)};
    const float uv[3][2] = {{0, 0}, {0, 1}, {1, 0}};  // v as sent: the engine's t
    for (int k = 0; k < 3; ++k) {
      const Corner* c = CornerAt(t, corners[k]);
      ASSERT_NE(c, nullptr) << Str(corners[k]);
      EXPECT_TRUE(Near(c->n, normal)) << Str(c->n);
      EXPECT_NEAR(c->u, uv[k][0], 1e-6);
      EXPECT_NEAR(c->v, uv[k][1], 1e-6);
    }
    const Glb::Material m = glb.MaterialOf(t.material);
    EXPECT_EQ(m.doubleSided, !tilted);
    EXPECT_EQ(m.alphaMode, "OPAQUE");
    // The section texture repeats (the file's last object is no backdrop),
    // in both directions; its row t = 0 is the image's top row.
    EXPECT_EQ(m.wrapS, 10497);
    EXPECT_EQ(m.wrapT, 10497);
    ASSERT_EQ(m.image.width, 1u);
    ASSERT_EQ(m.image.height, 2u);
    EXPECT_EQ(Pixel(m.image, 0, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(m.image, 0, 1), (std::vector<uint8_t>{40, 50, 60, 255}));
  }

  const std::vector<Triangle> faded = glb.Triangles(glb.Node("fade"));
  ASSERT_EQ(faded.size(), 3u);
  for (const Triangle& t : faded) {
    const int face =
        static_cast<int>(std::lround((std::min({t.c[0].p.x, t.c[1].p.x, t.c[2].p.x}) - 5) / 2));
    const Vec3 o(5.0f + 2 * face, 0, -5);
    EXPECT_TRUE(Near(t.FrontNormal(), Vec3(0, 0, 1))) << "face " << face;
    const Vec3 corners[3] = {o, o + Vec3(0, 1, 0), o + Vec3(1, 0, 0)};
    const float uv[3][2] = {{0, 1}, {0, 0}, {1, 1}};  // (u, 1 - v)
    for (int k = 0; k < 3; ++k) {
      const Corner* c = CornerAt(t, corners[k]);
      ASSERT_NE(c, nullptr) << "face " << face << " " << Str(corners[k]);
      EXPECT_TRUE(Near(c->n, Vec3(0, 0, 1))) << "face " << face << " " << Str(c->n);
      EXPECT_NEAR(c->u, uv[k][0], 1e-6) << "face " << face;
      EXPECT_NEAR(c->v, uv[k][1], 1e-6) << "face " << face;
    }
    EXPECT_EQ(glb.MaterialOf(t.material).doubleSided, face > 0) << "face " << face;
  }

  // Looking from (1, 2, 3) at (0, 0, 1): forward f = (-1, -2, -2) / 3, the
  // local -z. Right = f x (0, 1, 0) = (2, 0, -1) / sqrt 5, the local +x; the
  // local +y = right x f = (-2, 5, -4) / (3 sqrt 5). Column-major, with the
  // eye in the last column.
  const float r5 = std::sqrt(5.0f);
  ExpectCameraMatrix(glb.World(glb.Node("camera 0")), Vec3(2 / r5, 0, -1 / r5),
                     Vec3(-2 / (3 * r5), 5 / (3 * r5), -4 / (3 * r5)),
                     Vec3(1.0f / 3, 2.0f / 3, 2.0f / 3), Vec3(1, 2, 3));
}

// A whole venue folder as each program loads it, holding only the first file
// of the load list and that group's first image (the missing rest is named,
// not fatal). The file's own texture repeats; the group's Targa images clamp
// in hockey and repeat in basketball.
struct VenueCase {
  const char* venue;
  const char* sceneFile;  // the first group's scene file, on disk
  const char* image;      // its first Targa image, on disk
  int targaWrap;
  Vec3 eye;  // the start eye: the backdrop is placed around it
};

void PrintTo(const VenueCase& c, std::ostream* os) {
  *os << c.venue;
}

class GltfExportVenue : public ::testing::TestWithParam<VenueCase> {};

// The backdrop's record stands at p = (1, 2, 3), unrotated; a stored vertex
// v is drawn at (eye.x + 1 + v.x, 2 + v.y, eye.z + 3 - v.z). Stored as
// (0,0,-10), (1,0,-10), (0,1,-10), it is drawn 13 units in front of the
// start eye (which looks along +z) and runs clockwise as that eye sees it
// (screen x is -x there): its glTF front faces the eye, along -z. The face is
// marked two-sided, but a backdrop draws with the culling its caller left on.
TEST_P(GltfExportVenue, WrapModesBackdropAndStartCameraAsTheProgramShowsThem) {
  const VenueCase& c = GetParam();
  const TempFolder dirFolder(std::string("gltf_reader_") + c.venue);
  const std::string& dir = dirFolder.str();
  SceneFileWriter file;
  TextureData own;
  own.width = own.height = 1;
  own.environment = 1;
  own.pixels = {200, 100, 50};
  file.textures.push_back(own);
  MeshData sky;
  sky.name = "sky";
  sky.position = Vec3(1, 2, 3);
  sky.vertices = {{0, 0, -10}, {1, 0, -10}, {0, 1, -10}};
  sky.normals.assign(3, Vec3(0, 0, 1));
  sky.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  sky.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  sky.faces[0].twoSided = 1;
  file.AddMesh(ObjectKind::kBackdrop, sky);
  MeshData floor;
  floor.name = "floor";
  floor.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {3, 0, 0}};
  floor.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  AddPolygonMesh(file, floor,
                 {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0),    // the file's texture
                  MakePolygonFace(3, {3, 4, 5}, {0, 1, 2}, 1)});  // the group's first image
  std::filesystem::create_directories(std::filesystem::path(dir + "/" + c.image).parent_path());
  ASSERT_TRUE(file.Save(dir + "/" + c.sceneFile));
  TargaHeader h;  // 1 x 1, stored blue, green, red: (1, 2, 3)
  const std::vector<uint8_t> targa = TargaFile(h, {3, 2, 1});
  std::ofstream(dir + "/" + c.image, std::ios::binary)
      .write(reinterpret_cast<const char*>(targa.data()),
             static_cast<std::streamsize>(targa.size()));

  const ToolResult r = RunTool(std::string(VENUE_EXPORT_PATH) + " " + Quote(dir) + " --venue " +
                               c.venue + " --out " + Quote(dir + "/venue.glb") + " 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;  // the rest of the list is missing: named, not fatal
  Glb glb;
  ASSERT_TRUE(glb.Read(dir + "/venue.glb"));

  const std::vector<Triangle> floorTriangles = glb.Triangles(glb.Node("floor"));
  ASSERT_EQ(floorTriangles.size(), 2u);
  for (const Triangle& t : floorTriangles) {
    const bool ownTexture = t.c[0].p.x < 1.5f;
    const Glb::Material m = glb.MaterialOf(t.material);
    ASSERT_EQ(m.image.width, 1u);
    EXPECT_EQ(Pixel(m.image, 0, 0), ownTexture ? (std::vector<uint8_t>{200, 100, 50, 255})
                                               : (std::vector<uint8_t>{1, 2, 3, 255}));
    const int wrap = ownTexture ? 10497 : c.targaWrap;
    EXPECT_EQ(m.wrapS, wrap) << (ownTexture ? "the file's texture" : c.image);
    EXPECT_EQ(m.wrapT, wrap) << (ownTexture ? "the file's texture" : c.image);
  }

  const std::vector<Triangle> skyTriangles = glb.Triangles(glb.Node("sky"));
  ASSERT_EQ(skyTriangles.size(), 1u);
  const Triangle& s = skyTriangles[0];
  const Vec3 o(c.eye.x + 1, 2, c.eye.z + 13);
  for (const Vec3& corner : {o, o + Vec3(1, 0, 0), o + Vec3(0, 1, 0)})
    EXPECT_NE(CornerAt(s, corner), nullptr) << Str(corner) << " in front of the start eye";
  EXPECT_TRUE(Near(s.FrontNormal(), Vec3(0, 0, -1))) << Str(s.FrontNormal());
  EXPECT_FALSE(glb.MaterialOf(s.material).doubleSided);
  EXPECT_EQ(glb.MaterialOf(s.material).wrapS, 10497);

  // The files bring no camera: the program holds one, the start camera. It
  // looks along +z with +y up: local -z = (0, 0, 1), local
  // +y = (0, 1, 0), local +x = right = (-1, 0, 0); the eye in the last column.
  ExpectCameraMatrix(glb.World(glb.Node("camera 0")), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1),
                     c.eye);
  int cameras = 0;
  for (const json& n : glb.doc["nodes"]) cameras += n.value("name", "").rfind("camera ", 0) == 0;
  EXPECT_EQ(cameras, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BothVenues, GltfExportVenue,
    ::testing::Values(VenueCase{"hockey", "Hockey/Ice.ml", "Hockey/Graphics/PCIce.tga", 33071,
                                Vec3(-69, 36, -7)},
                      VenueCase{"basketball", "BasketBall/Hou.ml",
                                "BasketBall/Graphics/Wood-Chicago.tga", 10497, Vec3(5, 9, -4)}),
    [](const ::testing::TestParamInfo<VenueCase>& info) { return std::string(info.param.venue); });

}  // namespace
