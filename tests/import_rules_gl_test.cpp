// venue_import on models written here by hand (a glTF binary spelled out as
// JSON and bytes, OBJ files as text), so that nothing of Assimp's exporter
// stands between the rule and the file: a mirrored node keeps its faces
// facing out, each kind is stored where its draw needs it and fades (or
// not) as drawn, embedded textures modulate, the up axis turns the model
// upright, and textures take the slots the venue page promises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "objects/mesh_object.h"
#include "objects/polygon_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "tools/common/image_codec.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Png1x1(uint8_t r, uint8_t g, uint8_t b) {
  RgbaImage image;
  image.width = image.height = 1;
  image.rgba = {r, g, b, 255};
  return ImageCodec::EncodePng(image);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A glTF binary: header, JSON chunk (padded with blanks), BIN chunk (padded
// with zeros), as the container's layout gives them.
void WriteGlb(const std::string& path, const json& doc, std::vector<uint8_t> bin) {
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  PutU32(out, 0x46546C67u);  // "glTF"
  PutU32(out, 2);
  PutU32(out, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutU32(out, 0x4E4F534Au);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  PutU32(out, static_cast<uint32_t>(bin.size()));
  PutU32(out, 0x004E4942u);  // "BIN\0"
  out.insert(out.end(), bin.begin(), bin.end());
  WriteBytes(path, out);
}

void PutFloats(std::vector<uint8_t>& bin, std::initializer_list<float> values) {
  for (float f : values) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    bin.insert(bin.end(), b, b + 4);
  }
}

// One triangle (0,0,0), (1,0,0), (0,1,0): counter-clockwise seen from +z, so
// its front faces +z, normals (0, 0, 1), textured with a red 1 x 1 PNG held
// in the file. Node "plain" moves it to z = -10, x + 2; node "mirrored"
// scales x by -1 and moves it to z = -10: its triangle lies at x -1..0, and
// since the node's matrix has a negative determinant glTF reads its
// winding the other way round, so it faces +z as well.
void WriteMirrorModel(const std::string& path) {
  std::vector<uint8_t> bin;
  PutFloats(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});  // positions, 36 bytes
  PutFloats(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});  // normals, 36 bytes
  PutFloats(bin, {0, 0, 1, 0, 0, 1});           // texture coordinates, 24 bytes
  const std::vector<uint8_t> png = Png1x1(255, 0, 0);
  bin.insert(bin.end(), png.begin(), png.end());
  json doc = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0, 1}}}}},
      {"nodes",
       {{{"name", "plain"}, {"mesh", 0}, {"translation", {2, 0, -10}}},
        {{"name", "mirrored"}, {"mesh", 0}, {"translation", {0, 0, -10}}, {"scale", {-1, 1, 1}}}}},
      {"meshes",
       {{{"primitives",
          {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
            {"material", 0}}}}}}},
      {"materials",
       {{{"name", "red"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}}},
      {"textures", {{{"source", 0}}}},
      {"images", {{{"bufferView", 3}, {"mimeType", "image/png"}}}},
      {"accessors",
       {{{"bufferView", 0},
         {"componentType", 5126},
         {"count", 3},
         {"type", "VEC3"},
         {"min", {0, 0, 0}},
         {"max", {1, 1, 0}}},
        {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 24}},
        {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", png.size()}}}},
      {"buffers", {{{"byteLength", bin.size() + (4 - bin.size() % 4) % 4}}}},
  };
  WriteGlb(path, doc, bin);
}

std::string Q(const std::string& s) {
  return "'" + s + "'";
}

class ImportRules : public GLTest {
 protected:
  ToolResult Import(const std::string& model, const std::string& options) {
    return RunTool(std::string(VENUE_IMPORT_PATH) + " " + Q(dir + "/" + model) + " " + options +
                   " 2>&1");
  }
  // The polygons object `i` draws seen with the engine's winding (clockwise
  // fronts) and back faces culled, the eye at `eye`.
  std::vector<FeedbackPrimitive> FrontsDrawn(Scene& scene, uint32_t i, const Vec3& eye) {
    UseEyeSpaceProjection();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    Camera camera;
    camera.SetEye(eye);
    std::vector<FeedbackPrimitive> polygons;
    for (const FeedbackPrimitive& p : Feedback([&] { scene.objects[i]->Draw(camera); }))
      if (p.kind == GL_POLYGON_TOKEN) polygons.push_back(p);
    return polygons;
  }
  const TempFolder folder_{"import_rules"};
  const std::string dir = folder_.str();
};

// Each kind, from the glTF binary: both triangles face +z as drawn (the
// mirrored one too), at the places the nodes put them.
TEST_F(ImportRules, MirroredNodeKeepsItsFacesFacingOutInEveryKind) {
  WriteMirrorModel(dir + "/mirror.glb");
  for (const char* kind : {"polygon", "fading", "mesh"}) {
    const std::string out = dir + "/" + kind + ".ml";
    const ToolResult r =
        Import("mirror.glb", std::string("--kind ") + kind + " --embed --out " + Q(out));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile(out.c_str()), 0) << kind;
    ASSERT_EQ(scene.objectCount, 2u) << kind;
    const float x0[2] = {2, -1};  // plain, mirrored
    for (uint32_t i = 0; i < 2; ++i) {
      const std::vector<FeedbackPrimitive> drawn = FrontsDrawn(scene, i, Vec3(0, 0, 0));
      ASSERT_EQ(drawn.size(), 1u) << kind << " " << scene.objects[i]->name
                                  << ": the front face is culled";
      for (const FeedbackVertex& v : drawn[0].vertices) {
        const Vec3 p = EyeOf(v);
        EXPECT_GE(p.x, x0[i] - 1e-3) << kind << " " << scene.objects[i]->name;
        EXPECT_LE(p.x, x0[i] + 1 + 1e-3) << kind << " " << scene.objects[i]->name;
        EXPECT_NEAR(p.z, -10, 0.01) << kind << " " << scene.objects[i]->name;
      }
    }
    // The normals stay (0, 0, 1) as drawn: the mirror in x leaves them.
    auto* mesh = dynamic_cast<MeshObject*>(scene.objects[1]);
    ASSERT_NE(mesh, nullptr);
    const float nz = std::string(kind) == "polygon" ? 1.0f : -1.0f;  // mesh kinds store -z
    for (uint32_t v = 0; v < mesh->vertexCount; ++v)
      EXPECT_NEAR(mesh->normals[v].z, nz, 1e-6) << kind;
  }
}

// A quad at x 0..1, y 0..1, z -100 as each kind: the fading mesh stands at
// the middle of what it draws, so it fades with the eye's distance in z from
// z = -100: opaque within 48, alpha (64 - d) / 16 beyond, gone past 64. The
// polygon and outlined meshes do not fade. Embedded textures modulate, so the
// fade's alpha reaches the textured face.
TEST_F(ImportRules, EachKindIsStoredWhereItsDrawFadesItAndEmbeddedTexturesModulate) {
  std::ofstream(dir + "/quad.obj") << "v 0 0 -100\nv 1 0 -100\nv 1 1 -100\nv 0 1 -100\n"
                                      "vn 0 0 1\nf 1//1 2//1 3//1 4//1\n";
  const struct {
    const char* kind;
    Vec3 eye;
    int drawn;    // polygons drawn
    float alpha;  // their colour's alpha as sent (GL clamps it)
  } rows[] = {
      {"fading", Vec3(0, 0, -100 + 10), 2, (64 - 10) / 16.0f},
      {"fading", Vec3(0, 0, -100 + 56), 2, 0.5f},
      {"fading", Vec3(0, 0, -100 + 65), 0, 0},
      {"fading", Vec3(0, 0, -100 - 60), 2, 1},
      {"polygon", Vec3(0, 0, 900), 2, 1},
      {"mesh", Vec3(0, 0, 900), 2, 1},
  };
  for (const auto& row : rows) {
    const std::string out = dir + "/quad_" + row.kind + ".ml";
    const ToolResult r =
        Import("quad.obj", std::string("--kind ") + row.kind + " --embed --out " + Q(out));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile(out.c_str()), 0);
    const uint32_t last = scene.objectCount - 1;
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE) << row.kind << ": the embedded texture's mode";
    auto* mesh = dynamic_cast<MeshObject*>(scene.objects[last]);
    ASSERT_NE(mesh, nullptr);
    if (std::string(row.kind) == "fading") {
      EXPECT_NEAR(mesh->position.x, 0.5f, 1e-5);
      EXPECT_NEAR(mesh->position.y, 0.5f, 1e-5);
      EXPECT_NEAR(mesh->position.z, -100, 1e-4) << "the middle of the mesh as drawn";
    }
    const std::vector<FeedbackPrimitive> drawn = FrontsDrawn(scene, last, row.eye);
    ASSERT_EQ(static_cast<int>(drawn.size()), row.drawn) << row.kind << " eye z " << row.eye.z;
    for (const FeedbackPrimitive& p : drawn)
      for (const FeedbackVertex& v : p.vertices) {
        EXPECT_NEAR(EyeOf(v).z, -100, 0.01) << row.kind;
        if (std::string(row.kind) != "mesh") {
          EXPECT_NEAR(v.a, std::min(row.alpha, 1.0f), 1e-3) << row.kind << " eye z " << row.eye.z;
        }
      }
  }
}

// --up z: a z-up model's ground (z = 0, facing +z, counter-clockwise seen
// from above) becomes the scene's ground: y = 0, facing +y, its model y
// running to the scene's -z (right-handed both).
TEST_F(ImportRules, UpZMakesTheModelsUpTheScenesUpWithTheFrontKept) {
  std::ofstream(dir + "/ground.obj") << "v 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\n"
                                        "vn 0 0 1\nf 1//1 2//1 3//1 4//1\n";
  const std::string out = dir + "/ground.ml";
  const ToolResult r = Import("ground.obj", "--up z --embed --out " + Q(out));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile(out.c_str()), 0);
  auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->faceCount, 1u);
  const PolygonFace& f = mesh->polygonFaces[0];
  ASSERT_EQ(f.cornerCount, 4u);
  Vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (int k = 0; k < 4; ++k) {
    const Vec3& v = mesh->vertices[f.vertexIndex[k]];
    lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    EXPECT_NEAR(mesh->normals[f.vertexIndex[k]].y, 1, 1e-6);
  }
  EXPECT_NEAR(lo.x, 0, 1e-5);
  EXPECT_NEAR(hi.x, 2, 1e-5);
  EXPECT_NEAR(lo.y, 0, 1e-5);
  EXPECT_NEAR(hi.y, 0, 1e-5);
  EXPECT_NEAR(lo.z, -3, 1e-5);
  EXPECT_NEAR(hi.z, 0, 1e-5);
  // Seen from above (the eye up +y looking down, screen x = x, screen y =
  // -z), the drawn quad runs clockwise: the engine's front faces up.
  const Vec3 a = mesh->vertices[f.vertexIndex[0]], b = mesh->vertices[f.vertexIndex[1]],
             c = mesh->vertices[f.vertexIndex[2]];
  const float ax = b.x - a.x, ay = -(b.z - a.z), bx = c.x - a.x, by = -(c.z - a.z);
  EXPECT_LT(ax * by - ay * bx, 0) << "clockwise seen from above";
}

// With --venue a texture named like an image of the group takes that
// image's slot; the others take the group's free slots in list order, in the
// order the faces first use them; with --embed they go into the file
// instead, and a group image k is then numbered (textures in the file) + k.
// IceLines.ml's group lists Crease, NetShad2, Crease3, FaceOff2, SMRedLine,
// FaceOff (+5), ...
TEST_F(ImportRules, TexturesTakeTheSlotsTheVenuePagePromises) {
  WriteBytes(dir + "/alpha.png", Png1x1(10, 0, 0));
  WriteBytes(dir + "/FaceOff.png", Png1x1(0, 20, 0));
  WriteBytes(dir + "/beta.png", Png1x1(0, 0, 30));
  std::ofstream(dir + "/lines.mtl") << "newmtl alpha\nmap_Kd alpha.png\n"
                                       "newmtl faceoff\nmap_Kd FaceOff.png\n"
                                       "newmtl beta\nmap_Kd beta.png\n";
  std::ofstream(dir + "/lines.obj") << "mtllib lines.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                       "usemtl alpha\nf 1 2 3\nusemtl faceoff\nf 1 2 3\n"
                                       "usemtl beta\nf 1 2 3\n";
  const struct {
    const char* options;
    int32_t slot[3];  // alpha, FaceOff, beta
    uint32_t inFile;
  } rows[] = {{"", {0, 5, 1}, 0}, {"--embed", {0, 7, 1}, 2}};
  for (const auto& row : rows) {
    const std::string venue = dir + "/venue" + (row.inFile ? "_embed" : "");
    const ToolResult r = Import("lines.obj", std::string("--venue hockey ") + row.options +
                                                 " --out " + Q(venue + "/Hockey/IceLines.ml"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((venue + "/Hockey/IceLines.ml").c_str()), 0);
    auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->faceCount, 3u);
    for (int f = 0; f < 3; ++f)
      EXPECT_EQ(mesh->polygonFaces[f].textureSlot, row.slot[f]) << row.options << " face " << f;
    // The group's images under their listed names: 18 header bytes, then
    // blue, green, red.
    const std::vector<uint8_t> faceOff = FileBytes(venue + "/Hockey/Graphics/FaceOff.tga");
    ASSERT_EQ(faceOff.size(), 21u) << row.options;
    EXPECT_EQ(faceOff[19], 20) << "FaceOff.png";
    const std::vector<uint8_t> crease = FileBytes(venue + "/Hockey/Graphics/Crease.tga");
    if (row.inFile) {
      EXPECT_EQ(crease.size(), 18u + 2 * 2 * 3) << "unused and missing: a grey stand-in";
    } else {
      ASSERT_EQ(crease.size(), 21u);
      EXPECT_EQ(crease[20], 10) << "alpha.png takes the first free image, Crease";
      const std::vector<uint8_t> netShad = FileBytes(venue + "/Hockey/Graphics/NetShad2.tga");
      ASSERT_EQ(netShad.size(), 21u);
      EXPECT_EQ(netShad[18], 30) << "beta.png takes the next, NetShad2";
    }
  }
}

}  // namespace
