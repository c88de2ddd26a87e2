// scene_export on a scene file written here, the glTF binary read back with
// Assimp: positions as the engine draws them, the winding turned to glTF's,
// texture coordinates as sent (Assimp holds 1 - v), the texture as PNG with
// its wrap mode, names kept.
#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <filesystem>

#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "tools/common/image_codec.h"
#include "writer/scene_writer.h"

namespace {

const aiNode* Child(const aiScene& scene, const char* name) {
  return scene.mRootNode->FindNode(name);
}

void ExpectCorner(const aiMesh& mesh, unsigned i, const Vec3& p, float u, float v) {
  EXPECT_NEAR(mesh.mVertices[i].x, p.x, 1e-5) << mesh.mName.C_Str() << " corner " << i;
  EXPECT_NEAR(mesh.mVertices[i].y, p.y, 1e-5) << mesh.mName.C_Str() << " corner " << i;
  EXPECT_NEAR(mesh.mVertices[i].z, p.z, 1e-5) << mesh.mName.C_Str() << " corner " << i;
  EXPECT_NEAR(mesh.mTextureCoords[0][i].x, u, 1e-5) << mesh.mName.C_Str() << " corner " << i;
  EXPECT_NEAR(mesh.mTextureCoords[0][i].y, v, 1e-5) << mesh.mName.C_Str() << " corner " << i;
}

// scene_export on `file` saved in `dir`, its glTF binary read with
// `importer`; null with the reason in `why` when a step fails.
const aiScene* ExportAndRead(const SceneFileWriter& file, const std::string& dir,
                             Assimp::Importer& importer, std::string& why) {
  if (!file.Save(dir + "/scene.ml")) {
    why = "cannot write the scene file";
    return nullptr;
  }
  const ToolResult r = RunTool(std::string(SCENE_EXPORT_PATH) + " '" + dir + "/scene.ml' --out '" +
                               dir + "/scene.glb' 2>&1");
  if (r.exitCode != 0) {
    why = r.out;
    return nullptr;
  }
  const aiScene* scene = importer.ReadFile(dir + "/scene.glb", 0);
  if (!scene) why = importer.GetErrorString();
  return scene;
}

TEST(SceneExport, WritesWhatTheEngineDrawsInGltfsConventions) {
  const TempFolder dirFolder("scene_export");
  const std::string& dir = dirFolder.str();
  SceneFileWriter file;
  TextureData texture;  // 1 x 2: row t = 0 is (10, 20, 30)
  texture.width = 1;
  texture.height = 2;
  texture.environment = 1;
  texture.pixels = {10, 20, 30, 40, 50, 60};
  file.textures.push_back(texture);

  // A polygon triangle, drawn as stored: (0,0,-5), (0,1,-5), (1,0,-5).
  MeshData poly;
  poly.name = "poly";
  poly.vertices = {{0, 0, -5}, {0, 1, -5}, {1, 0, -5}};
  poly.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  AddPolygonMesh(file, poly, {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0)});
  // A fading-mesh triangle stored at z = 5, drawn at z = -5; u scale 2:
  // sent (2u, 1 - v).
  MeshData fade;
  fade.name = "fade";
  fade.vertices = {{2, 0, 5}, {2, 1, 5}, {3, 0, 5}};
  fade.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  fade.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  fade.faces[0].uScale = 2;
  file.AddMesh(ObjectKind::kFadingMesh, fade);
  file.AddMarker("spot", Vec3(7, 8, 9));
  Assimp::Importer importer;
  std::string why;
  const aiScene* scene = ExportAndRead(file, dir, importer, why);
  ASSERT_NE(scene, nullptr) << why;

  // Sent a, b, c (clockwise on screen) is written a, c, b.
  const aiNode* polyNode = Child(*scene, "poly");
  ASSERT_NE(polyNode, nullptr);
  ASSERT_EQ(polyNode->mNumMeshes, 1u);
  const aiMesh& p = *scene->mMeshes[polyNode->mMeshes[0]];
  ASSERT_EQ(p.mNumFaces, 1u);
  ASSERT_EQ(p.mNumVertices, 3u);
  ExpectCorner(p, p.mFaces[0].mIndices[0], {0, 0, -5}, 0, 1);
  ExpectCorner(p, p.mFaces[0].mIndices[1], {1, 0, -5}, 1, 1);
  ExpectCorner(p, p.mFaces[0].mIndices[2], {0, 1, -5}, 0, 0);

  const aiNode* fadeNode = Child(*scene, "fade");
  ASSERT_NE(fadeNode, nullptr);
  const aiMesh& f = *scene->mMeshes[fadeNode->mMeshes[0]];
  ExpectCorner(f, f.mFaces[0].mIndices[0], {2, 0, -5}, 0, 0);
  ExpectCorner(f, f.mFaces[0].mIndices[1], {3, 0, -5}, 2, 0);
  ExpectCorner(f, f.mFaces[0].mIndices[2], {2, 1, -5}, 0, 1);

  const aiNode* spot = Child(*scene, "spot");
  ASSERT_NE(spot, nullptr) << "the marker as an empty node";
  EXPECT_EQ(spot->mNumMeshes, 0u);
  EXPECT_FLOAT_EQ(spot->mTransformation.a4, 7);
  EXPECT_FLOAT_EQ(spot->mTransformation.b4, 8);
  EXPECT_FLOAT_EQ(spot->mTransformation.c4, 9);

  // Both faces bind slot 0: the file's own texture, repeating (the file's
  // last object is no backdrop), row t = 0 as the PNG's top row.
  ASSERT_EQ(p.mMaterialIndex, f.mMaterialIndex);
  const aiMaterial& m = *scene->mMaterials[p.mMaterialIndex];
  aiString name, path;
  m.Get(AI_MATKEY_NAME, name);
  EXPECT_STREQ(name.C_Str(), "scene.ml texture 0");
  ASSERT_EQ(m.GetTexture(aiTextureType_DIFFUSE, 0, &path), AI_SUCCESS);
  int wrap = -1;
  EXPECT_EQ(m.Get(AI_MATKEY_MAPPINGMODE_U_DIFFUSE(0), wrap), AI_SUCCESS);
  EXPECT_EQ(wrap, aiTextureMapMode_Wrap);
  const aiTexture* t = scene->GetEmbeddedTexture(path.C_Str());
  ASSERT_NE(t, nullptr);
  RgbaImage image;
  std::string error;
  ASSERT_TRUE(
      ImageCodec::Decode(reinterpret_cast<const uint8_t*>(t->pcData), t->mWidth, image, error))
      << error;
  ASSERT_EQ(image.width, 1u);
  ASSERT_EQ(image.height, 2u);
  EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.end()),
            (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

std::string MetaString(const aiNode& node, const char* key) {
  aiString value;
  return node.mMetaData && node.mMetaData->Get(key, value) ? value.C_Str() : "(none)";
}

bool MetaBool(const aiNode& node, const char* key) {
  bool value = false;
  return node.mMetaData && node.mMetaData->Get(key, value) && value;
}

std::string AlphaModeOf(const aiScene& scene, const aiNode& node) {
  aiString mode("OPAQUE");  // glTF's default when the file says nothing
  scene.mMaterials[scene.mMeshes[node.mMeshes[0]]->mMaterialIndex]->Get(AI_MATKEY_GLTF_ALPHAMODE,
                                                                        mode);
  return mode.C_Str();
}

// What glTF has no place for goes into the node's extras, which Assimp reads
// back as node metadata; a texture with alpha 0 or 255 only is a MASK, one
// with alpha between a BLEND, one without alpha OPAQUE; the file's camera
// and its clip distances (hockey: 10 and 4000) come back as a glTF camera.
TEST(SceneExport, WritesTheEngineFieldsAsExtrasAlphaModesAndCameras) {
  const TempFolder dirFolder("scene_export_extras");
  const std::string& dir = dirFolder.str();
  SceneFileWriter file;
  for (const std::vector<uint8_t>& alpha : {std::vector<uint8_t>{0, 255}, {255, 128}, {}}) {
    TextureData t;  // 1 x 2
    t.width = 1;
    t.height = 2;
    t.alpha = alpha.empty() ? 0 : 1;
    t.environment = 1;
    t.pixels = alpha.empty() ? std::vector<uint8_t>{1, 2, 3, 4, 5, 6}
                             : std::vector<uint8_t>{1, 2, 3, alpha[0], 4, 5, 6, alpha[1]};
    file.textures.push_back(t);
  }
  const char* names[] = {"cut", "blend", "solid"};
  for (int k = 0; k < 3; ++k) {
    MeshData m;
    m.name = names[k];
    m.position = Vec3(1, 2, 3);
    m.vertices = {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}};
    m.texCoords = {{0, 0}, {0, 1}, {1, 0}};
    m.faces = {MakeFace(0, 1, 2, 0, 1, 2, k)};
    m.faces[0].twoSided = k == 1 ? 1 : 0;
    // A fading panel, then two fading meshes.
    file.AddMesh(k == 0 ? ObjectKind::kFadingPanel : ObjectKind::kFadingMesh, m);
  }
  file.cameras = {MakeCameraRecord({4, 5, 6})};
  Assimp::Importer importer;
  std::string why;
  const aiScene* scene = ExportAndRead(file, dir, importer, why);
  ASSERT_NE(scene, nullptr) << why;

  const aiNode* cut = Child(*scene, "cut");
  const aiNode* blend = Child(*scene, "blend");
  const aiNode* solid = Child(*scene, "solid");
  ASSERT_TRUE(cut && blend && solid);
  EXPECT_EQ(MetaString(*cut, "vantor_kind"), "FadingPanel");
  EXPECT_EQ(MetaString(*blend, "vantor_kind"), "FadingMesh");
  EXPECT_EQ(MetaString(*cut, "vantor_position"), "1 2 3");
  EXPECT_EQ(MetaString(*cut, "vantor_slots"), "adds the texture base");
  EXPECT_TRUE(MetaBool(*cut, "vantor_fade"));
  EXPECT_TRUE(MetaBool(*blend, "vantor_two_sided"));
  EXPECT_FALSE(MetaBool(*solid, "vantor_two_sided"));
  EXPECT_FALSE(MetaBool(*solid, "vantor_backdrop"));
  EXPECT_TRUE(MetaBool(*cut, "vantor_leading_group")) << "slot 0 of the hockey profile";
  EXPECT_EQ(AlphaModeOf(*scene, *cut), "MASK");
  EXPECT_EQ(AlphaModeOf(*scene, *blend), "BLEND");
  EXPECT_EQ(AlphaModeOf(*scene, *solid), "OPAQUE");

  ASSERT_EQ(scene->mNumCameras, 1u);
  EXPECT_FLOAT_EQ(scene->mCameras[0]->mClipPlaneNear, 10);
  EXPECT_FLOAT_EQ(scene->mCameras[0]->mClipPlaneFar, 4000);
  const aiNode* cameraNode = scene->mRootNode->FindNode(scene->mCameras[0]->mName);
  ASSERT_NE(cameraNode, nullptr);
  EXPECT_FLOAT_EQ(cameraNode->mTransformation.a4, 4);
  EXPECT_FLOAT_EQ(cameraNode->mTransformation.b4, 5);
  EXPECT_FLOAT_EQ(cameraNode->mTransformation.c4, 6);
}

}  // namespace
