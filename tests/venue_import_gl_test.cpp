// venue_import on a model made here: two textured quads under one node
// transform and a third that faces away, exported by Assimp as glTF binary,
// OBJ and FBX. The records are checked against the conversion rules worked
// by hand; the drawing on a real context shows the culling and the textures.
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

#include "objects/polygon_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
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
    folder_ = new TempFolder("venue_import");
    dir_ = new std::string(folder_->str());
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
    delete folder_;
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

  static TempFolder* folder_;
  static std::string* dir_;
};
TempFolder* VenueImport::folder_ = nullptr;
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

// A 1 x 1 PNG of one colour.
void WriteDot(const std::string& path, const uint8_t rgb[3]) {
  RgbaImage image;
  image.width = image.height = 1;
  image.rgba = {rgb[0], rgb[1], rgb[2], 255};
  const std::vector<uint8_t> png = ImageCodec::EncodePng(image);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// One quad whose material has the colour (0.2, 0.4, 0.6) and names `map`.
void WriteQuadObj(const std::string& folder, const std::string& name, const std::string& map) {
  std::ofstream(folder + "/" + name + ".mtl") << "newmtl paint\nKd 0.2 0.4 0.6\n"
                                              << (map.empty() ? "" : "map_Kd " + map + "\n");
  std::ofstream(folder + "/" + name + ".obj")
      << "mtllib " << name << ".mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
      << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl paint\nf 1/1 2/2 3/3 4/4\n";
}

// The first pixel of a Targa file the importer wrote (no ID field, B G R).
std::vector<int> FirstPixel(const std::string& tga) {
  const std::vector<uint8_t> b = FileBytes(tga);
  if (b.size() < 21) return {};
  return {b[20], b[19], b[18]};
}

// Each way a model names its image, against one folder:
//   root/outside.png           magenta, outside the model's folder
//   root/model/img.png         red
//   root/model/Sub/Deep.png    green
//   root/model/Sub/far.png     blue, found only by its name
//   root/model/link -> root    a link that leads out
// A reference without an image gives the material's colour and a warning
// that names it.
TEST(VenueImportReferences, ResolveAsTheProgramsResolveTheirFilesInsideTheModelsFolder) {
  const TempFolder rootFolder("references");
  const std::string &root = rootFolder.str(), folder = root + "/model";
  std::filesystem::create_directories(folder + "/Sub");
  const uint8_t red[3] = {255, 0, 0}, green[3] = {0, 255, 0}, blue[3] = {0, 0, 255},
                magenta[3] = {255, 0, 255};
  WriteDot(root + "/outside.png", magenta);
  WriteDot(folder + "/img.png", red);
  WriteDot(folder + "/Sub/Deep.png", green);
  WriteDot(folder + "/Sub/far.png", blue);
  std::filesystem::create_directory_symlink(root, folder + "/link");
  const std::vector<int> kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255},
                         kColour = {51, 102, 153};
  const struct {
    const char* reference;
    std::vector<int> pixel;
    const char* warning;  // "" when none is expected
  } cases[] = {
      {".\\img.png", kRed, ""},
      {"IMG.PNG", kRed, ""},
      {"sub\\DEEP.PNG", kGreen, ""},
      {"Sub\\..\\img.png", kRed, ""},
      {"D:\\work\\textures\\img.png", kRed, "read img.png from the model's folder"},
      {"/home/modeller/FAR.PNG", kBlue, "read Sub/far.png from the model's folder"},
      {"..\\outside.png", kColour, "outside the model's folder, which is not read"},
      {"link/outside.png", kColour, "no such file in the model's folder tree"},
      {"$texture_dummy.bmp", kColour, "Assimp's placeholder"},
      {"gone.png", kColour, "no such file in the model's folder tree"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "case" + std::to_string(n++);
    WriteQuadObj(folder, name, c.reference);
    const ToolStreams r =
        RunToolStreams(Import() + " '" + folder + "/" + name +
                       ".obj' --texture-names t.tga --out '" + root + "/" + name + "/scene.ml'");
    ASSERT_EQ(r.exitCode, 0) << c.reference << ": " << r.err;
    EXPECT_EQ(FirstPixel(root + "/" + name + "/t.tga"), c.pixel) << c.reference;
    if (*c.warning) {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.reference << ": " << r.err;
      EXPECT_NE(r.err.find(std::string("\"") + c.reference + "\""), std::string::npos)
          << "the warning names the reference: " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.reference;
    }
  }
  // --strict refuses what otherwise takes the colour, and writes nothing.
  const ToolStreams strict = RunToolStreams(Import() + " '" + folder +
                                            "/case9.obj' --strict --texture-names t.tga --out '" +
                                            root + "/strict/scene.ml'");
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.err.find("\"gone.png\" of material \"paint\" has no image"), std::string::npos)
      << strict.err;
  EXPECT_FALSE(std::filesystem::exists(root + "/strict"));
}

// Where quad A's first corner, model (-3, -1, 0) moved by the node to
// (-3, -0.5, -2), and its normal (0, 0, 1) land:
//   --up z: the model's +z is up, its +y points away from a viewer in front,
//     so (x, y, z) becomes (x, z, -y), normals alike, before the scale:
//     (-300, -200, 50), normal (0, 1, 0);
//   --fit 4: the model spans x -3..3 (6 units), so the scale is 4/6:
//     (-2, -1/3, -4/3); --turn 90 (counter-clockwise seen from above) takes
//     +x to -z and +z to +x: (-4/3, -1/3, 2), normal (1, 0, 0); --at adds.
TEST_F(VenueImport, UpAxisAndPlacementMoveTheModelAboutItsOrigin) {
  const struct {
    const char* options;
    Vec3 corner, normal;
  } cases[] = {
      {"--scale 100 --up z", {-300, -200, 50}, {0, 1, 0}},
      {"--fit 4 --turn 90 --at 10,20,30", {10 - 4.0f / 3, 20 - 1.0f / 3, 32}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const ToolResult r = RunTool(Import() + " '" + *dir_ + "/model.obj' " + c.options +
                                 " --embed --out '" + *dir_ + "/placed.ml' 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((*dir_ + "/placed.ml").c_str()), 0);
    auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
    ASSERT_NE(mesh, nullptr);
    const uint32_t v = mesh->polygonFaces[0].vertexIndex[0];
    const Vec3 &p = mesh->vertices[v], &n = mesh->normals[v];
    EXPECT_NEAR(p.x, c.corner.x, 1e-3) << c.options;
    EXPECT_NEAR(p.y, c.corner.y, 1e-3) << c.options;
    EXPECT_NEAR(p.z, c.corner.z, 1e-3) << c.options;
    EXPECT_NEAR(n.x, c.normal.x, 1e-6) << c.options;
    EXPECT_NEAR(n.y, c.normal.y, 1e-6) << c.options;
    EXPECT_NEAR(n.z, c.normal.z, 1e-6) << c.options;
  }
  const ToolResult both =
      RunTool(Import() + " '" + *dir_ + "/model.obj' --fit 4 --scale 2 --embed --out '" + *dir_ +
              "/both.ml' 2>&1");
  EXPECT_EQ(both.exitCode, 2) << both.out;
}

// After placement the import says how big the model is and where its lowest
// point lies against the floor (y = 0 in both venues); --on-floor stands it
// there. The fixture at --scale 100 spans x -300..300, y -50..150 (the node
// lifts it by 0.5), z -200; quad A's first corner is model (-3, -1, 0),
// placed (-300, -50, -200). On the floor with --at 10,20: everything moves
// by (10, 50, 20), that corner to (-290, 0, -180).
TEST_F(VenueImport, SaysTheModelsSizeAndLowestPointAndOnFloorStandsItThere) {
  const struct {
    const char* options;
    const char* line;
    float lowest;
    Vec3 corner;
  } cases[] = {
      {"",
       "  size 600 x 200 x 0 (x, y, z), from (-300, -50, -200) to (300, 150, -200); lowest point "
       "y = -50, 50 below the floor (y = 0; --on-floor stands it there)\n",
       -50,
       {-300, -50, -200}},
      {"--on-floor --at 10,20",
       "  size 600 x 200 x 0 (x, y, z), from (-290, 0, -180) to (310, 200, -180); lowest point "
       "y = 0, on the floor (y = 0)\n",
       0,
       {-290, 0, -180}},
      {"--on-floor --at 10,0,20", "from (-290, 0, -180)", 0, {-290, 0, -180}},
  };
  for (const auto& c : cases) {
    const ToolStreams r = RunToolStreams(Import() + " '" + *dir_ + "/model.obj' --scale 100 " +
                                         c.options + " --embed --out '" + *dir_ + "/floor.ml'");
    ASSERT_EQ(r.exitCode, 0) << c.options << ": " << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.options << ": " << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((*dir_ + "/floor.ml").c_str()), 0);
    auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->boundsMin.y, c.lowest) << c.options;
    const Vec3& p = mesh->vertices[mesh->polygonFaces[0].vertexIndex[0]];
    EXPECT_NEAR(p.x, c.corner.x, 1e-3) << c.options;
    EXPECT_NEAR(p.y, c.corner.y, 1e-3) << c.options;
    EXPECT_NEAR(p.z, c.corner.z, 1e-3) << c.options;
  }
  // --at's y and --on-floor both give the height: a usage error.
  const ToolStreams both =
      RunToolStreams(Import() + " '" + *dir_ + "/model.obj' --on-floor --at 1,2,3 --embed --out '" +
                     *dir_ + "/both.ml'");
  EXPECT_EQ(both.exitCode, 2) << both.err;
  EXPECT_NE(both.err.find("give --at X,Z"), std::string::npos) << both.err;

  // The duck of assimp-testmodels (Collada, z up in its file) on the court.
  const TempFolder venueFolder("duck_on_floor");
  const std::string& venue = venueFolder.str();
  const ToolStreams duck =
      RunToolStreams(Import() +
                     " /usr/share/assimp/models/Collada/duck.dae --venue basketball --fit 4 "
                     "--on-floor --at 5,10 --out '" +
                     venue + "/BasketBall/Hou.ml'");
  ASSERT_EQ(duck.exitCode, 0) << duck.err;
  EXPECT_NE(duck.out.find("lowest point y = 0, on the floor (y = 0)"), std::string::npos)
      << duck.out;
  Scene court;
  ASSERT_EQ(court.LoadSceneFile((venue + "/BasketBall/Hou.ml").c_str()), 0);
  float lowest = 1e9f;
  for (uint32_t i = 0; i < court.objectCount; ++i)
    if (auto* m = dynamic_cast<const MeshObject*>(court.objects[i]))
      lowest = std::min(lowest, m->boundsMin.y);
  EXPECT_EQ(lowest, 0.0f);
}

// Real models from other modelling tools (Debian's assimp-testmodels, read
// where it installs them), each imported in front of the basketball start
// camera and drawn as the program draws it: the model covers part of the
// picture, and where it has a texture it is not one flat colour.
TEST(VenueImportRealModels, ImportAndShowTheirTextures) {
  const std::string models = "/usr/share/assimp/models/";
  const struct {
    const char* file;
    bool textured;
  } cases[] = {
      {"OBJ/spider.obj", true},                                 // .\SpiderTex.jpg
      {"MS3D/jeep1.ms3d", true},                                // .\jeep1.jpg
      {"3DS/test1.3ds", true},                                  // IMAGE1.JPG for IMAGE1.jpg
      {"3DS/cube_with_diffuse_texture.3DS", true},              // TEST.PNG for test.png
      {"LWO/LWO2/MappingModes/earth_spherical_y.lwo", true},    // Q:/ASSIMP/.../earthSpherical.jpg
      {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", true},  // embedded
      {"Collada/duck.dae", true},
      {"MD2/faerie.md2", false},         // $texture_dummy.bmp
      {"IFC/AC14-FZK-Haus.ifc", false},  // 177 colours
      {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", false},
  };
  const TempFolder dirFolder("real_models");
  const std::string& dir = dirFolder.str();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string venue = dir + "/" + std::filesystem::path(c.file).stem().string();
    // Before the start eye (5, 9, -4), which looks along +z.
    const ToolResult r = RunTool(Import() + " '" + models + c.file +
                                 "' --fit 4 --turn 30 --at 5,7.5,4 --embed --out '" + venue +
                                 "/BasketBall/Hou.ml' 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Snapshot shot =
        RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue basketball --data '" + venue + "'");
    ASSERT_EQ(shot.exitCode, 0) << shot.log;
    const RgbaImage& image = shot.image;
    ASSERT_EQ(image.width, 800);
    // Everything not the clear colour (0, 255, 0) is the model.
    size_t covered = 0;
    std::set<uint32_t> colours;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = image.At(x, y);
        if (p[0] == 0 && p[1] == 255 && p[2] == 0) continue;
        ++covered;
        colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
      }
    EXPECT_GT(covered, 800u * 600 / 50) << "the model covers at least 2% of the picture";
    if (c.textured) {
      EXPECT_GT(colours.size(), 20u) << "its texture shows";
    }
  }
}

// Vertex colours, from an OBJ of our own without a material (Assimp's grey
// default material then gives way to the vertex colours), drawn head-on at
// --scale 100 and z = -200. The colour inside a face is its corners' colours
// interpolated as a modelling tool draws them:
//   triangle A (-300,-100) red, (-100,-100) green, (-300,100) blue: at
//     weights (1/2, 1/4, 1/4), the point (-250,-50), (127.5, 63.75, 63.75);
//     at (0.2, 0.6, 0.2), (-180,-60), (51, 153, 51);
//   quad B (100,-100) red, (300,-100) green, (300,100) blue, (100,100)
//     white, blended bilinearly: a quarter of the way in from red, (150,-50),
//     red 9/16 + green 3/16 + blue 1/16 + white 3/16 = (191.25, 95.6, 63.75);
//     three quarters towards green, a quarter up, (250,-50), red 3/16 +
//     green 9/16 + blue 3/16 + white 1/16 = (63.75, 159.4, 63.75);
//   triangle C, one colour (0.2, 0.4, 0.6) at every corner: (51, 102, 153).
TEST_F(VenueImport, VertexColoursAreDrawnAsTheirCornersBlendThem) {
  const std::string folder = *dir_ + "/vertex_colours";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/colours.obj")
      << "v -3 -1 -2 1 0 0\nv -1 -1 -2 0 1 0\nv -3 1 -2 0 0 1\n"
         "v 1 -1 -2 1 0 0\nv 3 -1 -2 0 1 0\nv 3 1 -2 0 0 1\nv 1 1 -2 1 1 1\n"
         "v -0.5 -1 -2 0.2 0.4 0.6\nv 0.5 -1 -2 0.2 0.4 0.6\nv 0 1 -2 0.2 0.4 0.6\n"
         "f 1 2 3\nf 4 5 6 7\nf 8 9 10\n";
  const ToolResult r = RunTool(Import() + " '" + folder + "/colours.obj' --scale 100 --out '" +
                               folder + "/scene.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("(1 colour and 2 colour gradients in one palette texture)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("venue_import:"), std::string::npos) << "nothing approximated\n" << r.out;
  Scene& scene = *g_scene;
  ASSERT_EQ(scene.LoadSceneFile((folder + "/scene.ml").c_str()), 0);
  ASSERT_EQ(scene.objectCount, 1u);
  UseEyeSpaceProjection();
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Camera camera;
  scene.objects[0]->Draw(camera);
  const struct {
    int x, y;
    float rgb[3];
  } points[] = {{-250, -50, {127.5f, 63.75f, 63.75f}},
                {-180, -60, {51, 153, 51}},
                {150, -50, {191.25f, 95.6f, 63.75f}},
                {250, -50, {63.75f, 159.4f, 63.75f}},
                {0, -30, {51, 102, 153}}};
  for (const auto& p : points) {
    uint8_t got[3];
    glReadPixels(p.x + 400, p.y + 300, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, got);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(got[c], p.rgb[c], 2.5) << "at (" << p.x << ", " << p.y << ") channel " << c;
  }

  // A face with an image and one vertex colour (1, 1, 0.5) at every corner:
  // blue.png's rows (0, 0, 255) and (0, 0, 80) written as (0, 0, 128) and
  // (0, 0, 40). A second image whose faces differ in colour keeps its
  // pixels, and a note says the vertex colours are left out.
  std::filesystem::copy_file(*dir_ + "/blue.png", folder + "/blue.png");
  std::filesystem::copy_file(*dir_ + "/red.png", folder + "/red.png");
  std::ofstream(folder + "/tinted.mtl") << "newmtl b\nmap_Kd blue.png\nnewmtl r\nmap_Kd red.png\n";
  std::ofstream(folder + "/tinted.obj")
      << "mtllib tinted.mtl\nv 0 0 0 1 1 0.5\nv 1 0 0 1 1 0.5\nv 1 1 0 1 1 0.5\nv 0 1 0 1 1 0.5\n"
         "v 0 0 1 1 1 1\nv 1 0 1 0 1 1\nv 1 1 1 1 1 1\n"
         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl b\nf 1/1 2/2 3/3 4/4\nusemtl r\nf 5/1 6/2 7/3\n";
  const ToolResult tinted =
      RunTool(Import() + " '" + folder + "/tinted.obj' --texture-names b.tga,r.tga --out '" +
              folder + "/tinted/scene.ml' 2>&1");
  ASSERT_EQ(tinted.exitCode, 0) << tinted.out;
  const std::vector<uint8_t> b = FileBytes(folder + "/tinted/b.tga");
  ASSERT_EQ(b.size(), 18u + 6);
  EXPECT_EQ((std::vector<int>{b[18], b[19], b[20], b[21], b[22], b[23]}),
            (std::vector<int>{128, 0, 0, 40, 0, 0}))
      << "B, G, R of the top row, then of the bottom row";
  const std::vector<uint8_t> red = FileBytes(folder + "/tinted/r.tga");
  ASSERT_EQ(red.size(), 18u + 6);
  EXPECT_EQ(red[20], 255) << "red.png as it is";
  EXPECT_NE(tinted.out.find("venue_import: vertex colours of 1 face with the image \"red.png\" "
                            "are left out"),
            std::string::npos)
      << tinted.out;
}

template <class T>
void Append(std::vector<uint8_t>& out, std::initializer_list<T> values) {
  for (T v : values) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
}

// A skinned glTF of our own: two triangles of the node "body" (which the
// skin ignores: it stands at x = 100), bound to the joints "hip" (at the
// origin) and "spine". The inverse bind matrices say spine was at y = 1,
// unturned, when the mesh was bound; the node puts it at y = 2, turned a
// quarter counter-clockwise about z, so what spine carries is taken to
// spine's space (y - 1), turned ((x, y) -> (-y, x)) and moved up by 2:
//   v0 (0, 0, 0)  hip 1               -> (0, 0, 0)
//   v1 (1, 1, 0)  spine 1             -> (1, 0, 0) -> (0, 1, 0) -> (0, 3, 0)
//   v2 (0, 1, 0)  hip 0.25, spine 0.25 (weights scaled to sum to 1)
//                 -> (0, 1, 0) / 2 + (0, 2, 0) / 2 = (0, 1.5, 0)
//   v3 (0, 0, 1)  no weight: where its node puts it -> (100, 0, 1)
TEST_F(VenueImport, SkinnedMeshesAreDrawnInTheirNodesPoseWithTheBonesApplied) {
  const std::string folder = *dir_ + "/skin";
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> bin;
  Append<float>(bin, {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1});                      // 0: positions
  Append<uint8_t>(bin, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});        // 48: joints
  Append<float>(bin, {1, 0, 0, 0, 1, 0, 0, 0, 0.25f, 0.25f, 0, 0, 0, 0, 0, 0});  // 64: weights
  Append<uint16_t>(bin, {0, 1, 2, 0, 2, 3});                                     // 128: indices
  Append<uint16_t>(bin, {0, 0});                                                 // 140: padding
  Append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,           // 144: hip
                      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});         // spine
  ASSERT_EQ(bin.size(), 272u);
  std::ofstream(folder + "/skin.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  auto gltf = [&](const std::string& joints) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"name": "body", "mesh": 0, "skin": 0, "translation": [100, 0, 0]},
            {"name": "hip", "children": [2]},
            {"name": "spine", "translation": [0, 2, 0],
             "rotation": [0, 0, 0.70710678, 0.70710678]}],
  "skins": [{"joints": )" +
           joints + R"(, "inverseBindMatrices": 4}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2},
                              "indices": 3}]}],
  "buffers": [{"uri": "skin.bin", "byteLength": 272}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 16},
                  {"buffer": 0, "byteOffset": 64, "byteLength": 64},
                  {"buffer": 0, "byteOffset": 128, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 144, "byteLength": 128}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 1]},
    {"bufferView": 1, "componentType": 5121, "count": 4, "type": "VEC4"},
    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC4"},
    {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"},
    {"bufferView": 4, "componentType": 5126, "count": 2, "type": "MAT4"}]})";
  };
  std::ofstream(folder + "/skin.gltf") << gltf("[1, 2]");
  const ToolResult r =
      RunTool(Import() + " '" + folder + "/skin.gltf' --out '" + folder + "/skin.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("venue_import:"), std::string::npos) << r.out;
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile((folder + "/skin.ml").c_str()), 0);
  ASSERT_EQ(scene.objectCount, 1u);
  auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  const Vec3 expected[4] = {{0, 0, 0}, {0, 3, 0}, {0, 1.5f, 0}, {100, 0, 1}};
  for (const Vec3& e : expected) {
    bool found = false;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
      const Vec3& v = mesh->vertices[i];
      found = found || (std::fabs(v.x - e.x) < 1e-4 && std::fabs(v.y - e.y) < 1e-4 &&
                        std::fabs(v.z - e.z) < 1e-4);
    }
    EXPECT_TRUE(found) << "(" << e.x << ", " << e.y << ", " << e.z << ")";
  }

  // X/anim_test.x (assimp-testmodels) binds its cylinder to four joints, of
  // which Assimp keeps the nodes of two: the bones are not applied, and the
  // import says so.
  const ToolResult unbound = RunTool(Import() + " /usr/share/assimp/models/X/anim_test.x --out '" +
                                     folder + "/unbound.ml' 2>&1");
  EXPECT_EQ(unbound.exitCode, 0) << unbound.out;
  EXPECT_NE(unbound.out.find("venue_import: object \"pCylinder1\": the bones of mesh "
                             "\"pCylinder1\" are not applied (bone \"joint3\" names no node of "
                             "the model): it is drawn as stored, unposed"),
            std::string::npos)
      << unbound.out;
}

// The texture coordinates an object stores, each once, to 4 decimals.
std::set<std::pair<int, int>> StoredTexCoords(const PolygonMesh& mesh) {
  std::set<std::pair<int, int>> out;
  for (uint32_t f = 0; f < mesh.faceCount; ++f)
    for (int k = 0; k < mesh.polygonFaces[f].Corners(); ++k) {
      const TexCoord& t = mesh.texCoords[mesh.polygonFaces[f].texCoordIndex[k]];
      out.insert(
          {static_cast<int>(std::lround(t.u * 1e4)), static_cast<int>(std::lround(t.v * 1e4))});
    }
  return out;
}

std::set<std::pair<int, int>> Rounded(std::initializer_list<std::pair<double, double>> uvs) {
  std::set<std::pair<int, int>> out;
  for (auto [u, v] : uvs)
    out.insert({static_cast<int>(std::lround(u * 1e4)), static_cast<int>(std::lround(v * 1e4))});
  return out;
}

// A material whose image reads the second set of texture coordinates: a
// glTF quad of our own with TEXCOORD_0 at (0.25, 0.75) in every corner and
// TEXCOORD_1 at (0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5), its baseColorTexture
// naming set 1. The polygon mesh stores the second set, in glTF's
// coordinates as they are.
TEST_F(VenueImport, TheTextureCoordinateSetTheMaterialNamesIsTheOneStored) {
  const std::string folder = *dir_ + "/second_set";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(*dir_ + "/red.png", folder + "/red.png");
  std::vector<uint8_t> bin;
  Append<float>(bin, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});                      // 0: positions
  Append<float>(bin, {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f});  // 48: set 0
  Append<float>(bin, {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f});                      // 80: set 1
  Append<uint16_t>(bin, {0, 1, 2, 0, 2, 3});                                     // 112: indices
  ASSERT_EQ(bin.size(), 124u);
  std::ofstream(folder + "/quad.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  std::ofstream(folder + "/quad.gltf") << R"({"asset": {"version": "2.0"}, "scene": 0,
  "scenes": [{"nodes": [0]}], "nodes": [{"name": "quad", "mesh": 0}],
  "images": [{"uri": "red.png"}], "textures": [{"source": 0}],
  "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0, "texCoord": 1}}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "TEXCOORD_1": 2},
                              "indices": 3, "material": 0}]}],
  "buffers": [{"uri": "quad.bin", "byteLength": 124}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 32},
                  {"buffer": 0, "byteOffset": 80, "byteLength": 32},
                  {"buffer": 0, "byteOffset": 112, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}]})";
  const ToolResult r =
      RunTool(Import() + " '" + folder + "/quad.gltf' --embed --out '" + folder + "/quad.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile((folder + "/quad.ml").c_str()), 0);
  ASSERT_EQ(scene.objectCount, 1u);
  auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(StoredTexCoords(*mesh), Rounded({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}));
}

// A material's transform of its image's texture coordinates is baked into
// them. glTF's (TextureTransformTest.gltf from assimp-testmodels, each quad's
// corners at glTF's (0, 0), (1, 0), (1, 1), (0, 1), "Offset U" at (0, 0) to
// (0.5, 0.5)) scales, turns the coordinates counter-clockwise by r (U' =
// cos r U + sin r V, V' = -sin r U + cos r V) and offsets, in glTF's
// coordinates, which a polygon mesh stores as they are:
//   Offset U, offset (0.5, 0): (0.5, 0), (1, 0), (1, 0.5), (0.5, 0.5);
//   Rotation, r = pi/8 (cos 0.92388, sin 0.38268): (0, 0), (0.92388,
//     -0.38268), (1.30656, 0.54120), (0.38268, 0.92388);
//   All, scale 1.5, r = 0.3 (cos 0.95534, sin 0.29552), offset (-0.2, -0.1):
//     (-0.2, -0.1), (1.23301, -0.54328), (1.67629, 0.88973), (0.24328, 1.33301).
// Other formats' transforms mean what Assimp makes them: translate, then
// turn by a counter-clockwise and scale about the image's centre C, uv' =
// C + S R(a) (uv + t - C). Our ASE quad, t = (0.25, 0.25), S = (2, 3), a =
// 0.5 (cos 0.87758, sin 0.47943), its corners (0, 0), (1, 0), (1, 1), (0, 1):
// uv + t - C = (-0.25, -0.25), turned (-0.09954, -0.33926), scaled and
// moved back (0.30092, -0.51776); likewise (2.05609, 0.92052), (1.09724,
// 3.55327), (-0.65793, 2.11499); stored v as 1 - v.
TEST_F(VenueImport, TextureTransformsAreBakedIntoTheTextureCoordinates) {
  const ToolResult r =
      RunTool(Import() +
              " /usr/share/assimp/models/glTF2/textureTransform/TextureTransformTest.gltf "
              "--embed --out '" +
              *dir_ + "/transform.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::map<std::string, std::set<std::pair<int, int>>> expected = {
      {"Offset U", Rounded({{0.5, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}})},
      {"Rotation", Rounded({{0, 0}, {0.92388, -0.38268}, {1.30656, 0.54120}, {0.38268, 0.92388}})},
      {"All",
       Rounded({{-0.2, -0.1}, {1.23301, -0.54328}, {1.67629, 0.88973}, {0.24328, 1.33301}})}};
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile((*dir_ + "/transform.ml").c_str()), 0);
  size_t checked = 0;
  for (uint32_t i = 0; i < scene.objectCount; ++i) {
    auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[i]);
    if (!mesh || !expected.count(mesh->name)) continue;
    ++checked;
    const std::set<std::pair<int, int>> got = StoredTexCoords(*mesh),
                                        want = expected.at(mesh->name);
    ASSERT_EQ(got.size(), 4u) << mesh->name;
    for (auto [u, v] : got) {
      bool near = false;
      for (auto [wu, wv] : want) near = near || (std::abs(u - wu) <= 2 && std::abs(v - wv) <= 2);
      EXPECT_TRUE(near) << mesh->name << ": (" << u / 1e4 << ", " << v / 1e4 << ")";
    }
  }
  EXPECT_EQ(checked, 3u);

  const std::string folder = *dir_ + "/ase";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(*dir_ + "/red.png", folder + "/img.png");
  std::ofstream(folder + "/quad.ase")
      << "*3DSMAX_ASCIIEXPORT 200\n*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n"
         "*MATERIAL_NAME \"paint\"\n*MATERIAL_DIFFUSE 1 1 1\n*MAP_DIFFUSE {\n*BITMAP \"img.png\"\n"
         "*UVW_U_OFFSET 0.25\n*UVW_V_OFFSET 0.25\n*UVW_U_TILING 2\n*UVW_V_TILING 3\n"
         "*UVW_ANGLE 0.5\n}\n}\n}\n*GEOMOBJECT {\n*NODE_NAME \"quad\"\n*MESH {\n"
         "*MESH_NUMVERTEX 4\n*MESH_NUMFACES 2\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n"
         "*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 1 1 0\n*MESH_VERTEX 3 0 1 0\n}\n"
         "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0 *MESH_MTLID 0\n"
         "*MESH_FACE 1: A: 0 B: 2 C: 3 AB: 0 BC: 1 CA: 1 *MESH_MTLID 0\n}\n"
         "*MESH_NUMTVERTEX 4\n*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 0 0\n"
         "*MESH_TVERT 2 1 1 0\n*MESH_TVERT 3 0 1 0\n}\n*MESH_NUMTVFACES 2\n*MESH_TFACELIST {\n"
         "*MESH_TFACE 0 0 1 2\n*MESH_TFACE 1 0 2 3\n}\n}\n*MATERIAL_REF 0\n}\n";
  const ToolResult ase =
      RunTool(Import() + " '" + folder + "/quad.ase' --embed --out '" + folder + "/quad.ml' 2>&1");
  ASSERT_EQ(ase.exitCode, 0) << ase.out;
  Scene quad;
  ASSERT_EQ(quad.LoadSceneFile((folder + "/quad.ml").c_str()), 0);
  auto* mesh = dynamic_cast<PolygonMesh*>(quad.objects[0]);
  ASSERT_NE(mesh, nullptr);
  const std::set<std::pair<int, int>> want = Rounded({{0.30092, 1 + 0.51776},
                                                      {2.05609, 1 - 0.92052},
                                                      {1.09724, 1 - 3.55327},
                                                      {-0.65793, 1 - 2.11499}});
  const std::set<std::pair<int, int>> got = StoredTexCoords(*mesh);
  ASSERT_EQ(got.size(), 4u);
  for (auto [u, v] : got) {
    bool near = false;
    for (auto [wu, wv] : want) near = near || (std::abs(u - wu) <= 2 && std::abs(v - wv) <= 2);
    EXPECT_TRUE(near) << "(" << u / 1e4 << ", " << v / 1e4 << ")";
  }
}

// BCN_Epileptic.X (assimp-testmodels): a figure of three skinned meshes,
// Torso, Head and Legs, whose vertices are stored in the bind pose of their
// bones, apart from one another. With the bones applied they make one body:
// the head on the torso and the legs under it, their boxes meeting.
TEST_F(VenueImport, ASkinnedFigureFromElsewhereStandsInOnePiece) {
  const TempFolder dirFolder("skinned_figure");
  const std::string& dir = dirFolder.str();
  const ToolResult r = RunTool(Import() + " /usr/share/assimp/models/X/BCN_Epileptic.X --out '" +
                               dir + "/figure.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("the model's animation is left out"), std::string::npos) << r.out;
  Scene scene;
  ASSERT_EQ(scene.LoadSceneFile((dir + "/figure.ml").c_str()), 0);
  std::map<std::string, const MeshObject*> parts;
  for (uint32_t i = 0; i < scene.objectCount; ++i)
    if (auto* m = dynamic_cast<const MeshObject*>(scene.objects[i])) parts[m->name] = m;
  ASSERT_EQ(parts.size(), 3u) << r.out;
  const MeshObject *head = parts["Head"], *torso = parts["Torso"], *legs = parts["Legs"];
  ASSERT_TRUE(head && torso && legs) << r.out;
  auto overlap = [](float lo1, float hi1, float lo2, float hi2) {
    return std::min(hi1, hi2) - std::max(lo1, lo2);
  };
  auto centre = [](const MeshObject* m) { return (m->boundsMin.y + m->boundsMax.y) / 2; };
  // Stacked head over torso over legs, and each box meets the torso's on
  // every axis, as the parts of one body do.
  EXPECT_GT(centre(head), centre(torso));
  EXPECT_GT(centre(torso), centre(legs));
  for (const MeshObject* part : {head, legs}) {
    EXPECT_GT(overlap(part->boundsMin.x, part->boundsMax.x, torso->boundsMin.x, torso->boundsMax.x),
              0)
        << part->name;
    EXPECT_GT(overlap(part->boundsMin.y, part->boundsMax.y, torso->boundsMin.y, torso->boundsMax.y),
              0)
        << part->name;
    EXPECT_GT(overlap(part->boundsMin.z, part->boundsMax.z, torso->boundsMin.z, torso->boundsMax.z),
              0)
        << part->name;
  }
}

// The Ogre reader asks for its material file (BlockMat.material, beside the
// model in assimp-testmodels) by its bare name: run from another folder the
// import reads it all the same, says nothing of it, and writes the bytes it
// writes when run from the model's folder.
TEST(VenueImportRealModels, ReadAnOgreMaterialBesideTheModelFromAnyFolder) {
  const TempFolder dirFolder("ogre_material");
  const std::string& dir = dirFolder.str();
  const std::string model = "/usr/share/assimp/models/Ogre/TheThing/Mesh.mesh.xml";
  const ToolStreams elsewhere = RunToolStreams("cd '" + dir + "' && " + Import() + " " + model +
                                               " --embed --out elsewhere.ml");
  const ToolStreams beside =
      RunToolStreams("cd /usr/share/assimp/models/Ogre/TheThing && " + Import() +
                     " Mesh.mesh.xml --embed --out '" + dir + "/beside.ml'");
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
  EXPECT_EQ(beside.exitCode, 0) << beside.err;
  EXPECT_EQ(elsewhere.err, "") << "no file of the model refused";
  EXPECT_EQ(beside.err, "");
  EXPECT_TRUE(FileBytes(dir + "/elsewhere.ml") == FileBytes(dir + "/beside.ml"));
}

// MDC/spider.mdc names four images, none of them there, from 19 materials
// without names: one line says so, not 19. Two materials of an OBJ of our
// own that name one missing image: one line names both.
TEST(VenueImportRealModels, ImagesThatAreNotThereAreNamedOnceForAllTheirMaterials) {
  const TempFolder dirFolder("missing_images");
  const std::string& dir = dirFolder.str();
  const ToolStreams spider = RunToolStreams(
      Import() + " /usr/share/assimp/models/MDC/spider.mdc --out '" + dir + "/spider.ml'");
  ASSERT_EQ(spider.exitCode, 0) << spider.err;
  EXPECT_EQ(spider.err,
            "venue_import: 4 textures the model names have no image (no such file in the model's "
            "folder tree): \"Augentex\" (materials 0 and 1), \"BeinTex\" (materials 2, 3 and 7 to "
            "16), \"Skin\" (materials 4 to 6 and 17) and \"HLeibTex\" (material 18); their "
            "materials' colours are used instead (--strict refuses)\n");
  std::ofstream(dir + "/two.mtl") << "newmtl a\nKd 1 0 0\nmap_Kd gone.png\n"
                                     "newmtl b\nKd 0 1 0\nmap_Kd gone.png\n";
  std::ofstream(dir + "/two.obj") << "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                     "usemtl a\nf 1 2 3\nusemtl b\nf 1 3 4\n";
  const ToolStreams two =
      RunToolStreams(Import() + " '" + dir + "/two.obj' --out '" + dir + "/two.ml'");
  ASSERT_EQ(two.exitCode, 0) << two.err;
  EXPECT_EQ(two.err,
            "venue_import: texture \"gone.png\" of materials \"a\" and \"b\" has no image: no such "
            "file in the model's folder tree; their colours are used instead (--strict "
            "refuses)\n");
}

// A file whose format Assimp has no reader for (WRL/Wuson.wrl, VRML) is
// refused for that, with what works, not with the complaint of the last
// reader that tried it by its content (Blender's, for the VRML file).
TEST(VenueImportRealModels, RefuseAFormatAssimpDoesNotReadSayingWhatWorks) {
  const TempFolder dirFolder("unread_format");
  const std::string& dir = dirFolder.str();
  const ToolStreams r =
      RunToolStreams(Import() + " /usr/share/assimp/models/WRL/Wuson.wrl --out '" + dir + "/w.ml'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not a model Assimp can read: it has no reader for .wrl files (VRML, "
                       "which Blender's X3D/VRML importer reads); open the model in a modelling "
                       "tool that reads it and export it as glTF 2.0 (.glb), then import that"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("BLEND"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/w.ml"));
}

// Vertex colours in models from elsewhere, drawn before the basketball start
// camera: PLY/float-color.ply, one triangle blue at every vertex (white
// before: its material has no colour); OBJ/cube_with_vertexcolors.obj, eight
// colours at the corners of a cube (Assimp's grey 153 before); and a Collada
// cube whose images lie outside its folder, so its white material times its
// red, green and white vertices shows. Blender's default cube has no vertex
// colours (Assimp gives it a set of -1s): it keeps its material's grey,
// 0.603827 x 255 = 154.
TEST(VenueImportRealModels, ShowTheirVertexColours) {
  const std::string models = "/usr/share/assimp/models/";
  const struct {
    const char* file;
    std::vector<int> oneColour;  // every pixel of the model this colour (empty: gradients)
  } cases[] = {{"PLY/float-color.ply", {0, 0, 255}},
               {"OBJ/cube_with_vertexcolors.obj", {}},
               {"Collada/kwxport_test_vcolors.dae", {}},
               {"BLEND/BlenderDefault_250.blend", {154, 154, 154}}};
  const TempFolder dirFolder("vertex_colour_models");
  const std::string& dir = dirFolder.str();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string venue = dir + "/" + std::filesystem::path(c.file).stem().string();
    const ToolResult r =
        RunTool(Import() + " '" + models + c.file + "' --fit 4 --turn 30 --at 5,7.5,4 --out '" +
                venue + "/BasketBall/Hou.ml' 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Snapshot shot =
        RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue basketball --data '" + venue + "'");
    ASSERT_EQ(shot.exitCode, 0) << shot.log;
    size_t covered = 0, same = 0, grey = 0, reddish = 0, greenish = 0;
    std::set<uint32_t> colours;
    for (uint32_t y = 0; y < shot.image.height; ++y)
      for (uint32_t x = 0; x < shot.image.width; ++x) {
        const uint8_t* p = shot.image.At(x, y);
        if (p[0] == 0 && p[1] == 255 && p[2] == 0) continue;  // the clear colour
        ++covered;
        colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        same += !c.oneColour.empty() && std::vector<int>{p[0], p[1], p[2]} == c.oneColour;
        grey += p[0] == p[1] && p[1] == p[2];
        reddish += p[0] > 200 && p[1] < 100 && p[2] < 100;
        greenish += p[1] > 200 && p[0] < 100 && p[2] < 100;
      }
    ASSERT_GT(covered, 800u * 600 / 100);
    if (!c.oneColour.empty()) {
      EXPECT_EQ(same, covered);
    } else {
      EXPECT_GT(colours.size(), 200u) << "gradients, not flat faces";
      EXPECT_LT(grey, covered / 100) << "not Assimp's grey nor the material's white";
    }
    if (std::string(c.file).find("kwxport") != std::string::npos) {
      EXPECT_GT(reddish, 100u);
      EXPECT_GT(greenish, 100u);
    }
  }
}

// Colour materials share one palette texture: the colour a face shows is
// the palette's texel at the face's texture coordinates, and it is the
// material's colour; with --shade, that colour times 1/3 + 2/3 c, where c is
// the cosine between the face and the light (-0.3, 0.9, 0.3) / 0.99499,
// rounded to sixteenths: facing +z c = 0.3015 -> 5/16, factor 0.5417;
// facing +y c = 0.9045 -> 14/16, factor 0.9167.
TEST_F(VenueImport, ColourMaterialsShareOnePaletteTextureOptionallyShaded) {
  const std::string folder = *dir_ + "/palette";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(*dir_ + "/red.png", folder + "/red.png");
  std::ofstream(folder + "/colours.mtl") << "newmtl r\nKd 1 0 0\nnewmtl g\nKd 0 1 0\n"
                                            "newmtl image\nKd 0 0 1\nmap_Kd red.png\n";
  // Quads 0, 1 and 3 face +z, quad 2 faces +y.
  std::ofstream(folder + "/colours.obj")
      << "mtllib colours.mtl\n"
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 -1\nv 1 0 -1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "usemtl r\nf 1/1 2/2 3/3 4/4\nusemtl g\nf 1/1 2/2 3/3 4/4\n"
         "usemtl r\nf 1/1 2/2 6/3 5/4\nusemtl image\nf 1/1 2/2 3/3 4/4\n";
  const struct {
    const char* option;
    const char* count;
    std::vector<int> colour[3];  // quads 0 to 2
  } cases[] = {{"", "(2 colours", {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}}},
               {"--shade", "(3 colours", {{138, 0, 0}, {0, 138, 0}, {234, 0, 0}}}};
  for (const auto& c : cases) {
    const ToolResult r =
        RunTool(Import() + " '" + folder + "/colours.obj' " + c.option +
                " --texture-names pal.tga,img.tga --out '" + folder + "/out/scene.ml' 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(std::string("2 images written ") + c.count + " in one palette texture)"),
              std::string::npos)
        << r.out;
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((folder + "/out/scene.ml").c_str()), 0);
    auto* mesh = dynamic_cast<PolygonMesh*>(scene.objects[0]);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->faceCount, 4u);
    const std::vector<uint8_t> palette = FileBytes(folder + "/out/pal.tga");
    ASSERT_GT(palette.size(), 18u);
    const int width = palette[12] | palette[13] << 8, height = palette[14] | palette[15] << 8;
    EXPECT_EQ(width & (width - 1), 0) << "a power of two";
    EXPECT_EQ(height & (height - 1), 0) << "a power of two";
    for (int f = 0; f < 3; ++f) {
      const PolygonFace& face = mesh->polygonFaces[f];
      EXPECT_EQ(face.textureSlot, 0) << "the palette, first used by quad 0";
      for (int k = 0; k < 4; ++k) {
        // Stored (u, t): t = 0 is the top row, the first in the file.
        const TexCoord& t = mesh->texCoords[face.texCoordIndex[k]];
        const int x = static_cast<int>(t.u * width), y = static_cast<int>(t.v * height);
        ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << t.u << "," << t.v;
        const uint8_t* p = &palette[18 + (static_cast<size_t>(y) * width + x) * 3];
        EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), c.colour[f])
            << c.option << " quad " << f << " corner " << k;
      }
    }
    EXPECT_EQ(mesh->polygonFaces[3].textureSlot, 1) << "the image";
    EXPECT_EQ(FileBytes(folder + "/out/img.tga").size(), 18u + 2 * 3) << "red.png, 1 x 2";
  }
}

// A fresh copy of the sample venues the build wrote.
TempFolder CopyOfSampleVenues(const std::string& tag) {
  TempFolder dir(tag);
  std::filesystem::copy(VENUE_DATA_DIR, dir.path(), std::filesystem::copy_options::recursive);
  return dir;
}

// The picture's top half: the stands and the roof, which no file replaced
// below draws into.
bool SameTopHalf(const RgbaImage& a, const RgbaImage& b, size_t& differing) {
  differing = 0;
  if (a.width != b.width || a.height != b.height || a.width == 0) return false;
  for (uint32_t y = 0; y < a.height / 2; ++y)
    for (uint32_t x = 0; x < a.width; ++x)
      if (!std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y))) ++differing;
  return differing == 0;
}

// Boards.ml (4 textures of its own) comes before Bowl.ml's octree stands,
// Lines.ml (none) before Stadium.ml's: both kinds use their slots as stored.
// A model of 2 textures and no own section replaces each, placed out of
// sight; the stands keep every pixel. Basketball's one Lines.ml image is
// Hou.ml's too, so the import needs --force there.
TEST_F(VenueImport, ReplacingAFileKeepsTheSlotsOfTheFilesAfterIt) {
  const struct {
    const char* venue;
    const char* file;
    const char* options;
    const char* note;
  } cases[] = {{"hockey", "Hockey/Boards.ml", "", "4 placeholder textures keep the 4 slots"},
               {"basketball", "BasketBall/Lines.ml", "--force",
                "quadlines.tga is listed by the group of BasketBall\\Hou.ml too"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.venue);
    const TempFolder dataFolder = CopyOfSampleVenues("keep_slots");
    const std::string& data = dataFolder.str();
    const Snapshot before = RunSnapshot(
        VENUE_SNAPSHOT_PATH, std::string("--venue ") + c.venue + " --data '" + data + "'");
    ASSERT_EQ(before.exitCode, 0) << before.log;
    // Named after none of the group's images: a texture a group image.
    const ToolResult r =
        RunTool(Import() + " '" + *dir_ + "/model.glb' --venue " + c.venue + " " + c.options +
                " --at 0,-1000,0 --out '" + data + "/" + c.file + "' 2>&1");
    ASSERT_EQ(r.exitCode, c.options[0] ? 1 : 0) << r.out;
    if (c.options[0]) {
      // Lines.ml's group has one image, shared: the second texture needs
      // --embed, and an own texture would move Stadium.ml's slots.
      EXPECT_NE(r.out.find("has no slot left"), std::string::npos) << r.out;
      const ToolResult embed =
          RunTool(Import() + " '" + *dir_ + "/model.glb' --venue " + c.venue +
                  " --force --embed --at 0,-1000,0 --out '" + data + "/" + c.file + "' 2>&1");
      ASSERT_EQ(embed.exitCode, 1) << embed.out;
      EXPECT_NE(embed.out.find("the file it replaces holds 0, and Stadium.ml follow"),
                std::string::npos)
          << embed.out;
      // One texture fits: the model's quads all in red.
      std::ofstream(data + "/one.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
      const ToolResult one =
          RunTool(Import() + " '" + data + "/one.obj' --venue " + c.venue +
                  " --force --at 0,-1000,0 --out '" + data + "/" + c.file + "' 2>&1");
      ASSERT_EQ(one.exitCode, 0) << one.out;
      EXPECT_NE(one.out.find(c.note), std::string::npos) << one.out;
    } else {
      EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
    }
    const Snapshot after = RunSnapshot(
        VENUE_SNAPSHOT_PATH, std::string("--venue ") + c.venue + " --data '" + data + "'");
    ASSERT_EQ(after.exitCode, 0) << after.log;
    size_t differing = 0;
    EXPECT_TRUE(SameTopHalf(before.image, after.image, differing))
        << differing << " pixels of the stands changed";
  }
}

// n quads, quad i with its own material and image tex<i>.png (1 x 1, colour
// (10 i, 20, 30)).
std::string WriteQuadsWithImages(const std::string& folder, int n, const char* firstName) {
  std::filesystem::create_directories(folder);
  std::ofstream mtl(folder + "/quads.mtl"), obj(folder + "/quads.obj");
  obj << "mtllib quads.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
  for (int i = 0; i < n; ++i) {
    const std::string image = i == 0 && firstName ? firstName : "tex" + std::to_string(i) + ".png";
    const uint8_t rgb[3] = {static_cast<uint8_t>(10 * i), 20, 30};
    WriteDot(folder + "/" + image, rgb);
    mtl << "newmtl m" << i << "\nKd 1 1 1\nmap_Kd " << image << "\n";
    obj << "usemtl m" << i << "\nf 1 2 3 4\n";
  }
  return folder + "/quads.obj";
}

// A refusal for want of slots says what makes room, and that works. In the
// sample venues BasketBall\Lines.ml holds no textures of its own, Stadium.ml
// (octree stands) follows it, and its one image, quadlines.tga, is Hou.ml's
// too; Hockey\Boards.ml holds 4 of its own, Glass, Bowl and Roof follow it,
// and its group has 10 free names and 4 that other groups list too.
TEST_F(VenueImport, ARefusalForWantOfSlotsSaysWhatMakesRoom) {
  const std::string box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
  const struct {
    const char* venue;
    const char* file;
    int textures;  // 0: BoxTextured's one
    const char* options;
    const char* advice;
    const char* works;  // options that then import it, or nullptr
  } cases[] = {
      {"basketball", "BasketBall/Lines.ml", 0, "",
       "What works: --force writes quadlines.tga (BasketBall\\Hou.ml), which that group shows "
       "too: its faces that use it then show this model's texture; --embed does not: "
       "BasketBall\\Lines.ml holds no textures of its own and Stadium.ml follows it, whose "
       "octree and vertex-array faces use texture slots as stored.",
       "--force"},
      {"basketball", "BasketBall/Lines.ml", 0, "--embed",
       "What works: without --embed and with --force they take the group's images", "--force"},
      {"hockey", "Hockey/Boards.ml", 11, "",
       "What works: --force writes NHLPABrd2.tga (Hockey\\Bowl.ml), FoxOval.tga "
       "(Hockey\\Bowl.ml), UpWall1.tga (Hockey\\Roof.ml) and Roof.tga (Hockey\\Roof.ml), "
       "which those groups show too",
       "--force"},
      {"hockey", "Hockey/Boards.ml", 11, "--embed",
       "What works: without --embed and with --force they take the group's images", "--force"},
      {"hockey", "Hockey/Boards.ml", 20, "--embed",
       "Neither --force nor --embed alone makes room: Hockey\\Boards.ml holds 4 textures of its "
       "own and Glass.ml, Bowl.ml and Roof.ml follow it, whose octree and vertex-array faces use "
       "texture slots as stored, and its group has 10 free images (14 with --force). Give the "
       "model at most 18 textures (4 in its own section with --embed, 14 named like the group's "
       "images, 4 of them with --force), or import it into another file of the list.",
       nullptr},
      {"hockey", "Hockey/Boards.ml", 16, "--embed",
       "It fits when some of the textures are named like the group's images: 4 in its own "
       "section with --embed, 14 named like the group's images, 4 of them with --force.",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.textures) + " " + c.options);
    const TempFolder dataFolder = CopyOfSampleVenues("room");
    const std::string& data = dataFolder.str();
    const std::string model =
        c.textures ? WriteQuadsWithImages(data + "/model", c.textures, nullptr) : box;
    const std::string run = Import() + " '" + model + "' --venue " + c.venue +
                            " --at 0,-1000,0 --out '" + data + "/" + c.file + "' ";
    const ToolStreams refused = RunToolStreams(run + c.options);
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find(c.advice), std::string::npos) << refused.err;
    if (c.works) {
      const ToolStreams works = RunToolStreams(run + c.works);
      EXPECT_EQ(works.exitCode, 0) << c.works << ": " << works.err;
    }
  }
}

// Boards.ml's group lists NHLPABrd2.tga and FoxOval.tga (Bowl.ml's as
// nhlpabrd2.tga and foxoval.tga), UpWall1.tga and Roof.tga three times
// (Roof.ml's too): 10 names of its own, in list order Boards, RedBrds,
// CCMBrd2, MasterCrd, NHLBrds2, NewQuillonpc, (NHLPABrd2, FoxOval, UpWall1,)
// BluBrds, FoxBrds, NHLCom, CoolestBrd.
TEST_F(VenueImport, ImagesOtherGroupsListKeepTheirBytes) {
  const TempFolder dataFolder = CopyOfSampleVenues("shared");
  const std::string& data = dataFolder.str();
  const std::string graphics = data + "/Hockey/Graphics/";
  const char* shared[] = {"NHLPABrd2.tga", "FoxOval.tga", "UpWall1.tga", "Roof.tga"};
  std::map<std::string, std::vector<uint8_t>> bytes;
  for (const char* name : shared) bytes[name] = FileBytes(graphics + name);
  const std::string out = " --venue hockey --out '" + data + "/Hockey/Boards.ml' 2>&1";
  // 7 textures: the seventh takes BluBrds, not NHLPABrd2; "Roof.png" is not
  // written as Roof.tga but takes the first free name.
  const ToolResult seven =
      RunTool(Import() + " '" + WriteQuadsWithImages(data + "/seven", 7, "Roof.png") + "'" + out);
  ASSERT_EQ(seven.exitCode, 0) << seven.out;
  EXPECT_NE(seven.out.find("\"Roof.png\" is named like Hockey\\Graphics\\Roof.tga, which the "
                           "group of Hockey\\Roof.ml lists too"),
            std::string::npos)
      << seven.out;
  EXPECT_NE(seven.out.find("\"Roof.png\" -> Hockey\\Graphics\\Boards.tga"), std::string::npos)
      << seven.out;
  EXPECT_NE(seven.out.find("\"tex6.png\" -> Hockey\\Graphics\\BluBrds.tga"), std::string::npos)
      << seven.out;
  for (const char* name : shared) EXPECT_TRUE(FileBytes(graphics + name) == bytes[name]) << name;
  // 11 textures: one more than the group's own names.
  const ToolResult eleven =
      RunTool(Import() + " '" + WriteQuadsWithImages(data + "/eleven", 11, nullptr) + "'" + out);
  EXPECT_EQ(eleven.exitCode, 1) << eleven.out;
  EXPECT_NE(
      eleven.out.find("of which NHLPABrd2.tga (Hockey\\Bowl.ml), FoxOval.tga (Hockey\\Bowl.ml), "
                      "UpWall1.tga (Hockey\\Roof.ml) and Roof.tga (Hockey\\Roof.ml) are "
                      "listed by other groups too"),
      std::string::npos)
      << eleven.out;
  for (const char* name : shared) EXPECT_TRUE(FileBytes(graphics + name) == bytes[name]) << name;
  // --force writes them and names the groups whose faces change.
  const ToolResult forced = RunTool(Import() + " '" + data + "/eleven/quads.obj' --force" + out);
  ASSERT_EQ(forced.exitCode, 0) << forced.out;
  EXPECT_NE(forced.out.find("--force: Hockey\\Graphics\\FoxOval.tga is listed by the group of "
                            "Hockey\\Bowl.ml too"),
            std::string::npos)
      << forced.out;
  EXPECT_FALSE(FileBytes(graphics + "FoxOval.tga") == bytes["FoxOval.tga"]);
}

// The texture table's 128 slots (0 to 127) are counted over the whole load
// list. In the sample hockey venue the files before Roof.ml take 55 (Ice 2,
// IceLines 11, Boards 4 + 16, Glass 2, Bowl 20), so Roof.ml with its 13
// images can hold 128 - 55 - 13 = 60 textures of its own: 100 put 40 past
// the end. With Boards.ml gone, Boards.ml from slot 13 with 70 of its own
// and 16 images ends at 98; Glass 2, Bowl 20 and Roof's own 2 take it to
// 122, and 8 of Roof's 13 images (from 123) would fall past 127, where
// before the import all of them fitted; 62 of its own fit.
TEST_F(VenueImport, RefusesTexturesPastTheTablesLastSlotCountedOverTheLoadList) {
  const struct {
    const char* file;
    int textures;
    bool removeFirst;
    const char* refusal;  // "" when the import is written
  } cases[] = {
      {"Roof.ml", 100, false,
       "Hockey\\Roof.ml would take 113 texture slots (100 textures of its own and 13 images of "
       "its group) from slot 55, where the files before it end, but the texture table's last "
       "slot is 127: 40 of them would not load, and the faces that name them would show no "
       "texture. It fits with at most 60 textures of its own"},
      {"Roof.ml", 61, false, "1 of them would not load, and the faces that name it"},
      {"Roof.ml", 60, false, ""},
      {"Boards.ml", 70, true,
       "the files after it (Glass.ml, Bowl.ml and Roof.ml) would lose 8 more of their textures "
       "past the end. It fits with at most 62 textures of its own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.textures));
    const TempFolder dataFolder = CopyOfSampleVenues("table_end");
    const std::string& data = dataFolder.str();
    const std::string target = data + "/Hockey/" + c.file;
    if (c.removeFirst) std::filesystem::remove(target);
    const std::vector<uint8_t> old = FileBytes(target);
    const ToolStreams r = RunToolStreams(
        Import() + " '" + WriteQuadsWithImages(data + "/model", c.textures, nullptr) +
        "' --venue hockey --embed --out '" + target + "'");
    if (*c.refusal) {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
      EXPECT_TRUE(FileBytes(target) == old) << "nothing written";
    } else {
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The last slot filled exactly: the check agrees that everything loads.
      const ToolResult check = RunTool(std::string(VENUE_CHECK_PATH) + " '" + data + "' 2>&1");
      EXPECT_EQ(check.exitCode, 0) << check.out;
      EXPECT_NE(check.out.find("texture +72 slot 127 Hockey\\Graphics\\Floor.tga"),
                std::string::npos)
          << check.out;
    }
  }
}

// A texture whose sides are not powers of two is written at the size the
// loader would scale it to (3 x 2 -> 4 x 2: 3 is at least three quarters
// of 4), so that venue_check has nothing to ask; an image of one colour
// stays that colour.
TEST_F(VenueImport, ImagesAreWrittenAtTheSizeTheLoaderGivesThem) {
  const TempFolder dataFolder("power_of_two");
  const std::string& data = dataFolder.str();
  RgbaImage image;
  image.width = 3;
  image.height = 2;
  for (int i = 0; i < 6; ++i) image.rgba.insert(image.rgba.end(), {10, 200, 30, 255});
  const std::vector<uint8_t> png = ImageCodec::EncodePng(image);
  std::ofstream(data + "/odd.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  WriteQuadObj(data, "odd", "odd.png");
  const ToolResult r = RunTool(Import() + " '" + data + "/odd.obj' --venue basketball --out '" +
                               data + "/BasketBall/Hou.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("texture \"odd.png\": 3 x 2 pixels, written as 4 x 2"), std::string::npos)
      << r.out;
  const std::vector<uint8_t> tga = FileBytes(data + "/BasketBall/Graphics/Wood-Chicago.tga");
  ASSERT_EQ(tga.size(), 18u + 4 * 2 * 3);
  EXPECT_EQ((std::vector<int>{tga[12], tga[13], tga[14], tga[15]}), (std::vector<int>{4, 0, 2, 0}));
  for (size_t i = 18; i < tga.size(); i += 3)
    EXPECT_EQ((std::vector<int>{tga[i], tga[i + 1], tga[i + 2]}), (std::vector<int>{30, 200, 10}))
        << "texel " << (i - 18) / 3 << ", B G R";
  const ToolResult check = RunTool(std::string(VENUE_CHECK_PATH) + " '" + data + "' 2>&1");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(check.out.find("power of two"), std::string::npos) << check.out;
}

// A venue built file by file in load order: Boards.ml's import has no
// texture for Roof.tga (Roof.ml's group lists it too) and writes the 2 x 2
// grey stand-in so that no slot moves; Roof.ml's import then brings the
// picture of that name. The stand-in was nobody's picture, so the texture
// takes Roof.tga, not a free slot.
TEST_F(VenueImport, AGreyStandInGivesWayToTheImageOfItsName) {
  const TempFolder dataFolder("stand_in");
  const std::string& data = dataFolder.str();
  const std::string roof = data + "/Hockey/Graphics/Roof.tga";
  const auto import = [&](const std::string& model, const char* file) {
    return RunTool(Import() + " '" + model + "' --venue hockey --out '" + data + "/Hockey/" + file +
                   "' 2>&1");
  };
  const ToolResult boards = import(WriteQuadsWithImages(data + "/boards", 1, nullptr), "Boards.ml");
  ASSERT_EQ(boards.exitCode, 0) << boards.out;
  // Uncompressed true colour, 2 x 2, 24 bits, top row first; grey 128.
  std::vector<uint8_t> grey = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20};
  grey.insert(grey.end(), 12, 128);
  ASSERT_TRUE(FileBytes(roof) == grey) << boards.out;

  const ToolResult r = import(WriteQuadsWithImages(data + "/roof", 1, "Roof.png"), "Roof.ml");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\"Roof.png\" -> Hockey\\Graphics\\Roof.tga"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("Hockey\\Graphics\\Roof.tga is listed by the group of Hockey\\Boards.ml "
                 "too: its faces there show \"Roof.png\" now (in place of the grey stand-in)"),
      std::string::npos)
      << r.out;
  // Roof.png is the 1 x 1 colour (0, 20, 30): blue, green, red.
  std::vector<uint8_t> picture = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20};
  picture.insert(picture.end(), {30, 20, 0});
  EXPECT_TRUE(FileBytes(roof) == picture);
}

// Roof.ml's group lists Speaker1.tga twice among its 13 images: 12 files.
// A texture of that name takes it; no grey stand-in is written for the
// second listing.
TEST_F(VenueImport, ANameListedTwiceIsOneImageWrittenOnce) {
  const TempFolder dataFolder("listed_twice");
  const std::string& data = dataFolder.str();
  const ToolResult r =
      RunTool(Import() + " '" + WriteQuadsWithImages(data + "/roof", 1, "Speaker1.png") +
              "' --venue hockey --out '" + data + "/Hockey/Roof.ml' 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\"Speaker1.png\" -> Hockey\\Graphics\\Speaker1.tga"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Speaker1.tga: not used"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("12 images written"), std::string::npos) << r.out;
}

// The warnings for what the venue's rules do to a model: hockey clamps its
// images (BoxTextured's u runs to 6 in places; --embed makes them repeat
// where the file's own section has room: in Boards.ml, which holds 4, not in
// IceLines.ml, which holds none and must keep that count for the octree in
// Bowl.ml after it) and draws its first 24 objects
// without the depth test; basketball repeats its images and depth-tests
// every object; no program switches a light on.
TEST_F(VenueImport, WarnsWhereTheVenuesRulesSurpriseAModeller) {
  const std::string box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
  const struct {
    const char* options;
    const char* file;
    std::vector<const char*> warnings;
  } cases[] = {
      {"--venue hockey",
       "Hockey/Ice.ml",
       {"its texture coordinates run from 0 to 6, but hockey clamps its Targa images, so only "
        "their edge shows outside 0..1 (--embed puts textures into the file, where they repeat",
        "object slot 0 is in hockey's leading group (its first 24 objects), drawn without the "
        "depth test"}},
      {"--venue hockey --embed", "Hockey/Ice.ml", {"leading group"}},
      {"--venue basketball", "BasketBall/Hou.ml", {}},
      {"--venue basketball --lit", "BasketBall/Hou.ml", {"the programs switch no light on"}},
  };
  // In the sample venue Ice.ml's 2 objects and IceLines.ml's 22 fill the
  // leading group; Boards.ml's first object takes slot 24 (replaced first,
  // while IceLines.ml is still the sample's).
  const TempFolder sampleFolder = CopyOfSampleVenues("warnings_sample");
  const std::string& sample = sampleFolder.str();
  const struct {
    const char* file;
    std::vector<const char*> warnings;
  } replaced[] = {
      {"Hockey/Boards.ml", {"(--embed puts textures into the file, where they repeat"}},
      {"Hockey/IceLines.ml",
       {"run from 0 to 6, but hockey clamps its Targa images, so only their edge shows outside "
        "0..1 (--embed cannot help here: Hockey\\IceLines.ml's own section must keep its 0 "
        "textures, as Boards.ml, Glass.ml, Bowl.ml and Roof.ml follow it; repeat the image",
        "object slot 2 is in hockey's leading group"}},
  };
  for (const auto& c : replaced) {
    const ToolStreams r = RunToolStreams(Import() + " '" + box + "' --venue hockey --out '" +
                                         sample + "/" + c.file + "'");
    ASSERT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
    for (const char* w : c.warnings)
      EXPECT_NE(r.err.find(w), std::string::npos) << c.file << ": " << r.err;
    EXPECT_EQ(static_cast<size_t>(std::count(r.err.begin(), r.err.end(), '\n')), c.warnings.size())
        << c.file << ": " << r.err;
  }
  // A texture named like one of the group's images takes that image's slot
  // whatever --embed says: the warning says to rename it.
  {
    const TempFolder dataFolder("warnings_named");
    const std::string& data = dataFolder.str();
    std::filesystem::copy_file(*dir_ + "/red.png", data + "/PCIce.png");
    std::ofstream(data + "/quad.mtl") << "newmtl m\nKd 1 1 1\nmap_Kd PCIce.png\n";
    std::ofstream(data + "/quad.obj")
        << "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 3 0\nvt 3 3\n"
           "vt 0 3\nusemtl m\nf 1/1 2/2 3/3 4/4\n";
    const ToolStreams r =
        RunToolStreams(Import() + " '" + data + "/quad.obj' --venue hockey --embed --out '" + data +
                       "/Hockey/Ice.ml'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("(a texture named like one of the group's images takes that image's "
                         "slot, even with --embed: rename it"),
              std::string::npos)
        << r.err;
  }
  for (const auto& c : cases) {
    const TempFolder dataFolder("warnings");
    const std::string& data = dataFolder.str();
    const ToolStreams r = RunToolStreams(Import() + " '" + box + "' " + c.options + " --out '" +
                                         data + "/" + c.file + "'");
    ASSERT_EQ(r.exitCode, 0) << c.options << ": " << r.err;
    for (const char* w : c.warnings)
      EXPECT_NE(r.err.find(w), std::string::npos) << c.options << ": " << r.err;
    size_t lines = 0;
    for (char ch : r.err) lines += ch == '\n';
    EXPECT_EQ(lines, c.warnings.size()) << c.options << ": " << r.err;
  }
}

}  // namespace
