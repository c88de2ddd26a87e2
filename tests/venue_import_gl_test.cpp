// venue_import on a model made here: two textured quads under one node
// transform and a third that faces away, exported by Assimp as glTF binary,
// OBJ and FBX. The records are checked against the conversion rules worked
// by hand; the drawing on a real context shows the culling and the textures.
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <typeinfo>

#include "objects/polygon_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "support/run_tool.h"
#include "tools/common/image_codec.h"

namespace {

std::string Import() {
  return VENUE_IMPORT_PATH;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// 1 x 2 pixels: the top row `top`, the bottom row `bottom`.
void WritePng(const std::string& path, const uint8_t top[3], const uint8_t bottom[3]) {
  RgbaImage image;
  image.width = 1;
  image.height = 2;
  image.rgba = {top[0], top[1], top[2], 255, bottom[0], bottom[1], bottom[2], 255};
  const std::vector<uint8_t> png = ImageCodec::EncodePng(image);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

constexpr uint8_t kRed[3] = {255, 0, 0}, kDarkRed[3] = {80, 0, 0};
constexpr uint8_t kBlue[3] = {0, 0, 255}, kDarkBlue[3] = {0, 0, 80};

// Model units, y up. Quad A (x -3..-1) and quad B (x 1..3) are counter-
// clockwise seen from +z, so they face a viewer on +z; quad C (x -0.5..0.5)
// runs the other way and faces -z. Each quad's texture coordinates run
// (0, 0) at its bottom left to (1, 1) at its top right, v up as Assimp keeps
// them. A and C use red.png, B blue.png. The node moves all by (0, 0.5, -2).
aiMesh* Quad(float x0, float x1, bool facingAway, unsigned material) {
  auto* mesh = new aiMesh;
  mesh->mName = aiString("quad");
  mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
  mesh->mMaterialIndex = material;
  mesh->mNumVertices = 4;
  mesh->mVertices = new aiVector3D[4]{{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
  const float nz = facingAway ? -1.0f : 1.0f;
  mesh->mNormals = new aiVector3D[4]{{0, 0, nz}, {0, 0, nz}, {0, 0, nz}, {0, 0, nz}};
  mesh->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh->mNumUVComponents[0] = 2;
  mesh->mNumFaces = 1;
  mesh->mFaces = new aiFace[1];
  mesh->mFaces[0].mNumIndices = 4;
  mesh->mFaces[0].mIndices = facingAway ? new unsigned[4]{0, 3, 2, 1} : new unsigned[4]{0, 1, 2, 3};
  return mesh;
}

std::unique_ptr<aiScene> Model() {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("root");
  auto* node = new aiNode("Quads");
  aiMatrix4x4::Translation(aiVector3D(0, 0.5f, -2), node->mTransformation);
  node->mParent = scene->mRootNode;
  scene->mRootNode->mNumChildren = 1;
  scene->mRootNode->mChildren = new aiNode* [1] { node };
  scene->mNumMeshes = 3;
  scene->mMeshes =
      new aiMesh* [3] { Quad(-3, -1, false, 0), Quad(1, 3, false, 1), Quad(-0.5f, 0.5f, true, 0) };
  node->mNumMeshes = 3;
  node->mMeshes = new unsigned[3]{0, 1, 2};
  scene->mNumMaterials = 2;
  scene->mMaterials = new aiMaterial*[2];
  const char* names[2] = {"red", "blue"};
  for (int i = 0; i < 2; ++i) {
    auto* m = new aiMaterial;
    aiString name(names[i]);
    m->AddProperty(&name, AI_MATKEY_NAME);
    aiString file(std::string(names[i]) + ".png");
    m->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
    scene->mMaterials[i] = m;
  }
  return scene;
}

class VenueImport : public GLTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(MakeTempDir("venue_import"));
    WritePng(*dir_ + "/red.png", kRed, kDarkRed);
    WritePng(*dir_ + "/blue.png", kBlue, kDarkBlue);
    const std::unique_ptr<aiScene> model = Model();
    // glTF holds triangles only, so its quads arrive split; the OBJ keeps
    // them, and triangulated OBJ, DAE and glTF-with-separate-files copies
    // hold what the glTF binary holds.
    // (Assimp 5.2's FBX files do not serve: its binary FBX does not read
    // back, its ASCII FBX reads back as one node per mesh, one mesh short.)
    Assimp::Exporter exporter;
    const struct {
      const char* format;
      const char* file;
      unsigned steps;
    } exports[] = {{"glb2", "model.glb", aiProcess_Triangulate},
                   {"obj", "model.obj", 0},
                   {"obj", "model_tri.obj", aiProcess_Triangulate},
                   {"collada", "model_tri.dae", aiProcess_Triangulate},
                   {"gltf2", "model_tri.gltf", aiProcess_Triangulate}};
    for (const auto& e : exports)
      ASSERT_EQ(exporter.Export(model.get(), e.format, *dir_ + "/" + e.file, e.steps), AI_SUCCESS)
          << e.format << ": " << exporter.GetErrorString();
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir_);
    delete dir_;
  }

  // Imports <file> into <file>.out/scene.ml with red.tga and blue.tga.
  static ToolResult ImportAs(const std::string& file, const std::string& extra = "") {
    return RunTool(Import() + " '" + *dir_ + "/" + file + "' --scale 100 --out '" + *dir_ + "/" +
                   file + ".out/scene.ml' --texture-names red.tga,blue.tga " + extra + " 2>&1");
  }
  static std::string Out(const std::string& file, const std::string& name) {
    return *dir_ + "/" + file + ".out/" + name;
  }

  static std::string* dir_;
};
std::string* VenueImport::dir_ = nullptr;

TEST_F(VenueImport, ObjQuadsBecomeOnePolygonMeshWithTheFrontsClockwise) {
  const ToolResult r = ImportAs("model.obj");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Scene& scene = *g_scene;
  ASSERT_EQ(scene.LoadSceneFile(Out("model.obj", "scene.ml").c_str()), 0);
  ASSERT_EQ(scene.objectCount, 1u);
  auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr) << "polygon mesh by default";
  ASSERT_EQ(mesh->faceCount, 3u) << "quads kept as quads";
  // Corner k of the model's face (a, b, c, d) is stored as (a, d, c, b); the
  // node's move and --scale 100 apply; v becomes 1 - v.
  struct Expected {
    Vec3 corner[4];
    TexCoord uv[4];
    int32_t slot;
  };
  const Expected expected[3] = {
      {{{-300, -50, -200}, {-300, 150, -200}, {-100, 150, -200}, {-100, -50, -200}},
       {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
       0},
      {{{100, -50, -200}, {100, 150, -200}, {300, 150, -200}, {300, -50, -200}},
       {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
       1},
      // C's model face runs (0, 3, 2, 1): stored (0, 1, 2, 3) of its corners.
      {{{-50, -50, -200}, {50, -50, -200}, {50, 150, -200}, {-50, 150, -200}},
       {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
       0},
  };
  for (uint32_t f = 0; f < 3; ++f) {
    const PolygonFace& face = mesh->polygonFaces[f];
    EXPECT_EQ(face.cornerCount, 4u);
    EXPECT_EQ(face.lit, 0u) << "unlit by default";
    EXPECT_EQ(face.twoSided, 0u);
    EXPECT_EQ(face.textureSlot, expected[f].slot) << "face " << f;
    for (int k = 0; k < 4; ++k) {
      const Vec3& v = mesh->vertices[face.vertexIndex[k]];
      EXPECT_NEAR(v.x, expected[f].corner[k].x, 1e-3) << "face " << f << " corner " << k;
      EXPECT_NEAR(v.y, expected[f].corner[k].y, 1e-3) << "face " << f << " corner " << k;
      EXPECT_NEAR(v.z, expected[f].corner[k].z, 1e-3) << "face " << f << " corner " << k;
      const TexCoord& t = mesh->texCoords[face.texCoordIndex[k]];
      EXPECT_NEAR(t.u, expected[f].uv[k].u, 1e-6) << "face " << f << " corner " << k;
      EXPECT_NEAR(t.v, expected[f].uv[k].v, 1e-6) << "face " << f << " corner " << k;
    }
  }
  EXPECT_NEAR(mesh->boundsMin.x, -300, 1e-3);
  EXPECT_NEAR(mesh->boundsMax.y, 150, 1e-3);
}

// --up z: the model's +z is up, its +y points away from a viewer in front, so
// (x, y, z) becomes (x, z, -y), normals alike, before the scale.
TEST_F(VenueImport, UpZTurnsTheModelsZIntoY) {
  const ToolResult r =
      RunTool(Import() + " '" + *dir_ + "/model.obj' --scale 100 --up z --embed --out '" + *dir_ +
              "/upz.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile((*dir_ + "/upz.ml").c_str()), 0);
  auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  // Quad A's first corner: model (-3, -1, 0) moved by (0, 0.5, -2).
  const uint32_t v = mesh->polygonFaces[0].vertexIndex[0];
  EXPECT_NEAR(mesh->vertices[v].x, -300, 1e-3);
  EXPECT_NEAR(mesh->vertices[v].y, -200, 1e-3);
  EXPECT_NEAR(mesh->vertices[v].z, 50, 1e-3);
  EXPECT_NEAR(mesh->normals[v].x, 0, 1e-6);
  EXPECT_NEAR(mesh->normals[v].y, 1, 1e-6);
  EXPECT_NEAR(mesh->normals[v].z, 0, 1e-6);
}

// --kind fading and --kind mesh: the mesh record kinds, whose draw negates z
// and sends 1 - v. Quad A (model corners a, b, c, d counter-clockwise) is
// stored as the triangles (a, c, b) and (a, d, c) with z and normal z
// negated and v as in the model; --lit sets the lit flag.
TEST_F(VenueImport, MeshKindsStoreZNegatedTrianglesReversedAndVAsInTheModel) {
  const struct {
    const char* kind;
    const char* kindName;
    uint32_t lit;
  } kinds[] = {{"fading --lit", "FadingMesh", 1}, {"mesh", "OutlinedMesh", 0}};
  for (const auto& k : kinds) {
    const ToolResult r = RunTool(Import() + " '" + *dir_ + "/model.obj' --scale 100 --kind " +
                                 k.kind + " --embed --out '" + *dir_ + "/kind.ml' 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((*dir_ + "/kind.ml").c_str()), 0);
    ASSERT_EQ(scene.objectCount, 1u);
    auto* mesh = dynamic_cast<MeshObject*>(scene.objects[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(std::string(typeid(*mesh).name()).find(k.kindName), std::string::npos) << k.kind;
    ASSERT_EQ(mesh->faceCount, 6u) << k.kind;
    const Vec3 a(-300, -50, 200), b(-100, -50, 200), c(-100, 150, 200), d(-300, 150, 200);
    const Vec3 want[2][3] = {{a, c, b}, {a, d, c}};
    const TexCoord uv[2][3] = {{{0, 0}, {1, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}}};
    for (int f = 0; f < 2; ++f) {
      const Face& face = mesh->faces[f];
      const uint32_t v[3] = {face.a, face.b, face.c}, t[3] = {face.ta, face.tb, face.tc};
      EXPECT_EQ(face.lit, k.lit);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh->vertices[v[i]].x, want[f][i].x, 1e-3) << k.kind << f << i;
        EXPECT_NEAR(mesh->vertices[v[i]].y, want[f][i].y, 1e-3) << k.kind << f << i;
        EXPECT_NEAR(mesh->vertices[v[i]].z, want[f][i].z, 1e-3) << k.kind << f << i;
        EXPECT_NEAR(mesh->normals[v[i]].z, -1, 1e-6) << "normal z negated";
        EXPECT_NEAR(mesh->texCoords[t[i]].u, uv[f][i].u, 1e-6) << k.kind << f << i;
        EXPECT_NEAR(mesh->texCoords[t[i]].v, uv[f][i].v, 1e-6) << k.kind << f << i;
      }
    }
  }
}

// Seen from +z with the device's winding (clockwise fronts) and culling, A and
// B (two triangles each, from the glTF) are drawn and C is not; each shows its
// own texture, its top row at the top of the quad.
TEST_F(VenueImport, GltfQuadsShowTheirTexturesUprightAndTheBackFaceIsCulled) {
  const ToolResult r = ImportAs("model.glb");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Scene& scene = *g_scene;
  ASSERT_EQ(scene.LoadSceneFile(Out("model.glb", "scene.ml").c_str()), 0);
  ASSERT_EQ(scene.LoadTargaTexture(Out("model.glb", "red.tga").c_str(), 0, nullptr), 0);
  ASSERT_EQ(scene.LoadTargaTexture(Out("model.glb", "blue.tga").c_str(), 0, nullptr), 0);
  ASSERT_EQ(scene.objectCount, 1u);
  EXPECT_STREQ(scene.objects[0]->name, "Quads") << "the node's name";
  UseEyeSpaceProjection();
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  Camera camera;
  const auto prims = Feedback([&] { scene.objects[0]->Draw(camera); });
  ASSERT_EQ(prims.size(), 4u) << "the face turned away is culled";
  for (size_t i = 0; i < prims.size(); ++i)
    for (const auto& v : prims[i].vertices) {
      const Vec3 p = EyeOf(v);
      EXPECT_NEAR(std::fabs(p.x), i < 2 ? (p.x < -200 ? 300 : 100) : (p.x > 200 ? 300 : 100), 0.5);
      EXPECT_EQ(p.x < 0, i < 2) << "A's triangles, then B's";
      EXPECT_NEAR(p.z, -200, 0.5);
    }

  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  scene.objects[0]->Draw(camera);
  // At a quarter and three quarters up a quad the linear filter is at a
  // texel's centre, give or take the rasteriser's rounding.
  auto near = [](int x, int y, std::initializer_list<int> want) {  // eye coordinates
    uint8_t p[3];
    glReadPixels(x + 400, y + 300, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    int c = 0;
    for (int w : want)
      if (std::abs(p[c++] - w) > 2)
        return ::testing::AssertionFailure() << "pixel " << +p[0] << "," << +p[1] << "," << +p[2];
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(near(-200, 100, {255, 0, 0})) << "A's upper half: red.png's top row";
  EXPECT_TRUE(near(-200, 0, {80, 0, 0})) << "A's lower half: its bottom row";
  EXPECT_TRUE(near(200, 100, {0, 0, 255})) << "B shows blue.png";
  EXPECT_TRUE(near(200, 0, {0, 0, 80}));
  EXPECT_TRUE(near(0, 50, {0, 255, 0})) << "C is not drawn";
}

// With --venue a texture named like an image of the group (the extension
// aside) takes that image's slot; the group's images the model does not use
// are written as stand-ins when missing, so that no slot moves.
TEST_F(VenueImport, VenueTexturesTakeTheSlotOfTheImageOfTheirName) {
  const std::string folder = *dir_ + "/named";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(*dir_ + "/blue.png", folder + "/IceShado.png");
  std::ofstream(folder + "/shadow.mtl") << "newmtl shadow\nmap_Kd IceShado.png\n";
  std::ofstream(folder + "/shadow.obj")
      << "mtllib shadow.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl shadow\nf 1/1 2/2 3/3 4/4\n";
  const ToolResult r = RunTool(Import() + " '" + folder + "/shadow.obj' --venue hockey --out '" +
                               folder + "/venue/Hockey/Ice.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(g_scene->LoadSceneFile((folder + "/venue/Hockey/Ice.ml").c_str()), 0);
  auto* mesh = dynamic_cast<PolygonMesh*>(g_scene->objects[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->polygonFaces[0].textureSlot, 1) << "Hockey\\Graphics\\IceShado.tga is +1";
  EXPECT_EQ(FileBytes(folder + "/venue/Hockey/Graphics/IceShado.tga").size(), 18u + 2 * 3)
      << "blue.png: 1 x 2 opaque pixels, 24-bit";
  EXPECT_EQ(FileBytes(folder + "/venue/Hockey/Graphics/PCIce.tga").size(), 18u + 2 * 2 * 3)
      << "the unused +0 as a 2 x 2 stand-in";
}

// The same bytes but for the object's name: OBJ and DAE name it after the
// meshes, glTF after the node (bytes 8 to 135: after the object count and the
// type code).
TEST_F(VenueImport, GltfFilesObjAndDaeOfTheSameTrianglesGiveTheSameFileAsTheGlb) {
  ASSERT_EQ(ImportAs("model.glb").exitCode, 0);
  std::vector<uint8_t> gltf = FileBytes(Out("model.glb", "scene.ml"));
  ASSERT_GT(gltf.size(), 136u);
  std::fill(gltf.begin() + 8, gltf.begin() + 136, 0);
  for (const char* file : {"model_tri.gltf", "model_tri.obj", "model_tri.dae"}) {
    const ToolResult r = ImportAs(file);
    ASSERT_EQ(r.exitCode, 0) << file << ": " << r.out;
    std::vector<uint8_t> other = FileBytes(Out(file, "scene.ml"));
    ASSERT_EQ(other.size(), gltf.size()) << file;
    std::fill(other.begin() + 8, other.begin() + 136, 0);
    EXPECT_TRUE(other == gltf) << file;
    for (const char* image : {"red.tga", "blue.tga"})
      EXPECT_TRUE(FileBytes(Out(file, image)) == FileBytes(Out("model.glb", image)))
          << file << " " << image;
  }
}

}  // namespace
