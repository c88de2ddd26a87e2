// Records spelled out byte by byte in file order, each field a different
// value, so that a swapped or shifted field in a loader fails here instead of
// travelling through the loader's own struct on both sides.
#include <cstring>

#include "core/status.h"
#include "objects/articulated_mesh.h"
#include "objects/light.h"
#include "objects/mesh_object.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "support/le_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

// A scene file without objects or textures: one point light (code 7) and one
// camera.
Bytes LightAndCameraFile() {
  Bytes b;
  PutU32(b, 0);  // objects
  PutU32(b, 0);  // textures
  PutU32(b, 1);  // lights
  PutU32(b, 7);  // point light
  PutName(b, "lamp", 128);
  PutF32s(b, {1, 2, 3});                                               // position
  PutF32s(b, {0.1f, 0.2f, 0.3f, 0.9f});                                // rotation
  PutF32s(b, {0.1f, 0.2f, 0.3f, 0.4f});                                // diffuse
  PutF32s(b, {0.5f, 0.6f, 0.7f, 0.8f});                                // ambient
  PutF32(b, 2.5f);                                                     // constant attenuation
  PutU32(b, 1);                                                        // cameras
  for (int i = 0; i < 128; ++i) b.push_back(static_cast<uint8_t>(i));  // block
  PutF32s(b, {4, 5, 6});                                               // eye
  PutF32s(b, {0.5f, 0.25f, 0.125f, 0.75f});                            // orientation
  PutU32(b, 0xDEADBEEF);                                               // not read
  PutU32(b, 7);                                                        // word 1
  PutU32(b, 9);                                                        // word 2
  return b;
}

using LiteralRecords = GLTest;

}  // namespace

TEST_F(LiteralRecords, LightRecordFieldsInFileOrderReachGL) {
  const Bytes file = LightAndCameraFile();
  ASSERT_EQ(file.size(), 12u + 4 + 192 + 4 + 168);
  ASSERT_EQ(g_scene->LoadSceneBytes("lights.ml", file.data(), file.size()), kOk);
  ASSERT_EQ(g_scene->lightCount, 1u);
  auto* light = dynamic_cast<PointLight*>(g_scene->lights[0]);
  ASSERT_NE(light, nullptr);
  EXPECT_STREQ(light->name, "lamp");
  const float diffuse[4] = {0.1f, 0.2f, 0.3f, 0.4f}, ambient[4] = {0.5f, 0.6f, 0.7f, 0.8f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(light->diffuse[i], diffuse[i]);
    EXPECT_EQ(light->ambient[i], ambient[i]);
  }
  EXPECT_EQ(light->constantAttenuation, 2.5f);
  Vec3 p;
  light->GetPosition(p);
  ExpectVec(p, 1, 2, 3);

  // GL gets the position as stored (z not negated), in the eye space of the
  // model-view matrix current at the call, and the colours where they belong.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(10, 0, 0);
  int unit = 0;
  EXPECT_EQ(light->Enable(0, &unit), 0);
  EXPECT_EQ(unit, 1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  float v[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, v);
  EXPECT_NEAR(v[0], 11, 1e-5);
  EXPECT_NEAR(v[1], 2, 1e-5);
  EXPECT_NEAR(v[2], 3, 1e-5);
  EXPECT_NEAR(v[3], 1, 1e-5);
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], diffuse[i], 1e-6) << "diffuse " << i;
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], ambient[i], 1e-6) << "ambient " << i;
  glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, v);
  EXPECT_EQ(v[0], 2.5f);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 10.0f) << "the matrix is restored";
}

TEST_F(LiteralRecords, CameraRecordFieldsInFileOrder) {
  const Bytes file = LightAndCameraFile();
  ASSERT_EQ(g_scene->LoadSceneBytes("cameras.ml", file.data(), file.size()), kOk);
  ASSERT_EQ(g_scene->cameraCount, 1u);
  const Camera& c = *g_scene->cameras[0];
  for (int i = 0; i < 128; ++i) ASSERT_EQ(static_cast<uint8_t>(c.block[i]), i) << i;
  ExpectVec(c.eye, 4, 5, 6);
  EXPECT_EQ(c.orientation.x, 0.5f);
  EXPECT_EQ(c.orientation.y, 0.25f);
  EXPECT_EQ(c.orientation.z, 0.125f);
  EXPECT_EQ(c.orientation.w, 0.75f);
  EXPECT_EQ(c.word1, 7u);
  EXPECT_EQ(c.word2, 9u);
  ExpectVec(c.target, 0, 0, 1);
  ExpectVec(c.up, 0, 1, 0);
}

// The plain mesh record with two vertices, three texture coordinates, one
// face and two keyframes: every field a value of its own.
TEST_F(LiteralRecords, MeshRecordFieldsInFileOrder) {
  Bytes b;
  PutName(b, "board", 128);
  PutF32s(b, {-1, -2, -3});              // box minimum
  PutF32s(b, {4, 5, 6});                 // box maximum
  PutF32s(b, {7, 8, 9});                 // position
  PutF32s(b, {0.1f, 0.2f, 0.3f, 0.4f});  // rotation
  PutU32(b, 2);                          // vertex count
  PutF32s(b, {10, 11, 12, 13, 14, 15});
  PutU32(b, 99);  // normal count as stored: kept, not used for sizing
  PutF32s(b, {0.5f, 0.25f, 0.125f, -0.5f, -0.25f, -0.125f});
  PutU32(b, 3);  // texture coordinates
  PutF32s(b, {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f});
  PutF32s(b, {16, 17, 18, 19});  // sphere centre and radius
  PutU32(b, 1);                  // faces
  for (uint32_t w : {1u, 0u, 1u, 2u, 0u, 1u, 1u, 0u, 3u})
    PutU32(b, w);      // a b c ta tb tc lit 2s slot
  PutF32s(b, {2, 4});  // u scale, v scale
  PutU32(b, 2);        // keyframes
  PutF32s(b, {20, 21, 22, 0.6f, 0.7f, 0.8f, 0.9f});
  PutF32s(b, {23, 24, 25, 0.11f, 0.12f, 0.13f, 0.14f});
  const size_t size = b.size();
  ASSERT_EQ(size, 216u + 24 * 2 + 8 * 3 + 44 + 28 * 2);
  b.push_back(0xEE);  // the next record's first byte stays unread

  MeshObject mesh;
  const RecordLoad r = LoadRecord(mesh, b, 5);
  ASSERT_EQ(r.status, kOk);
  EXPECT_EQ(r.consumed, size);
  EXPECT_STREQ(mesh.name, "board");
  ExpectVec(mesh.boundsMin, -1, -2, -3);
  ExpectVec(mesh.boundsMax, 4, 5, 6);
  ExpectVec(mesh.homePosition, 7, 8, 9);
  ExpectVec(mesh.position, 7, 8, 9);
  EXPECT_EQ(mesh.rotation.x, 0.1f);
  EXPECT_EQ(mesh.rotation.w, 0.4f);
  ASSERT_EQ(mesh.vertexCount, 2u);
  ExpectVec(mesh.vertices[0], 10, 11, 12);
  ExpectVec(mesh.vertices[1], 13, 14, 15);
  EXPECT_EQ(mesh.normalCount, 99u);
  ExpectVec(mesh.normals[0], 0.5f, 0.25f, 0.125f);
  ExpectVec(mesh.normals[1], -0.5f, -0.25f, -0.125f);
  ASSERT_EQ(mesh.texCoordCount, 3u);
  EXPECT_EQ(mesh.texCoords[0].u, 0.01f);
  EXPECT_EQ(mesh.texCoords[0].v, 0.02f);
  EXPECT_EQ(mesh.texCoords[2].v, 0.06f);
  ExpectVec(mesh.sphereCentre, 16, 17, 18);
  EXPECT_EQ(mesh.sphereRadius, 19);
  ASSERT_EQ(mesh.faceCount, 1u);
  const Face& f = mesh.faces[0];
  EXPECT_EQ(f.a, 1u);
  EXPECT_EQ(f.b, 0u);
  EXPECT_EQ(f.c, 1u);
  EXPECT_EQ(f.ta, 2u);
  EXPECT_EQ(f.tb, 0u);
  EXPECT_EQ(f.tc, 1u);
  EXPECT_EQ(f.lit, 1u);
  EXPECT_EQ(f.twoSided, 0u);
  EXPECT_EQ(f.textureSlot, 3 + 5) << "the texture base is added";
  EXPECT_EQ(f.uScale, 2);
  EXPECT_EQ(f.vScale, 4);
  ASSERT_EQ(mesh.keyframeCount, 2u);
  ExpectVec(mesh.keyframes[0].position, 20, 21, 22);
  EXPECT_EQ(mesh.keyframes[0].rotation.x, 0.6f);
  EXPECT_EQ(mesh.keyframes[0].rotation.w, 0.9f);
  ExpectVec(mesh.keyframes[1].position, 23, 24, 25);
  EXPECT_EQ(mesh.keyframes[1].rotation.w, 0.14f);
}

// The articulated mesh record: the polygon mesh record (one quad face of 14
// words) with the node section between the faces and the keyframes. The one
// node poses vertex 2 only (first vertex 2, count 1) by a matrix that turns x
// into y and moves by (10, 0, 0): vertex 2 = (1, 0, 0) goes to (10, 1, 0).
TEST_F(LiteralRecords, ArticulatedRecordFieldsInFileOrder) {
  Bytes b;
  PutName(b, "rig", 128);
  PutF32s(b, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1});  // box, position, rotation
  PutU32(b, 4);                                         // vertices
  PutF32s(b, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
  PutU32(b, 4);  // normals
  PutF32s(b, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  PutU32(b, 4);  // texture coordinates
  PutF32s(b, {0, 0, 1, 0, 0, 1, 1, 1});
  PutF32s(b, {0, 0, 0, 2});  // sphere
  PutU32(b, 1);              // faces
  for (uint32_t w : {4u, 0u, 1u, 3u, 2u, 3u, 2u, 1u, 0u, 1u, 0u, 6u, 0xAAAAAAAAu, 0xBBBBBBBBu})
    PutU32(b, w);  // corners, vertex indices, coordinate indices, lit, two-sided, slot, spare
  PutU32(b, 1);    // nodes
  PutName(b, "arm", 128);
  PutU32(b, 4);           // flags: pose
  PutU32(b, 2);           // first vertex
  PutU32(b, 1);           // vertex count
  PutU32(b, 0xFFFFFFFF);  // spare
  PutF32s(b, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
  PutU32(b, 0);  // keyframes
  ASSERT_EQ(b.size(), 220u + 24 * 4 + 8 * 4 + 56 + 208);

  ArticulatedMesh mesh;
  const RecordLoad r = LoadRecord(mesh, b, 3);
  ASSERT_EQ(r.status, kOk);
  EXPECT_EQ(r.consumed, b.size());
  ASSERT_EQ(mesh.faceCount, 1u);
  const PolygonFace& f = mesh.polygonFaces[0];
  EXPECT_EQ(f.cornerCount, 4u);
  EXPECT_EQ(f.vertexIndex[0], 0u);
  EXPECT_EQ(f.vertexIndex[1], 1u);
  EXPECT_EQ(f.vertexIndex[2], 3u);
  EXPECT_EQ(f.vertexIndex[3], 2u);
  EXPECT_EQ(f.texCoordIndex[0], 3u);
  EXPECT_EQ(f.texCoordIndex[1], 2u);
  EXPECT_EQ(f.texCoordIndex[2], 1u);
  EXPECT_EQ(f.texCoordIndex[3], 0u);
  EXPECT_EQ(f.lit, 1u);
  EXPECT_EQ(f.twoSided, 0u);
  EXPECT_EQ(f.textureSlot, 6 + 3) << "the texture base is added";
  ASSERT_EQ(mesh.nodeCount, 1u);
  EXPECT_EQ(mesh.nodes[0].flags, 4u);
  EXPECT_EQ(mesh.nodes[0].firstVertex, 2u);
  EXPECT_EQ(mesh.nodes[0].vertexCount, 1u);

  Camera camera;
  mesh.Draw(camera);
  ExpectVec(mesh.posedVertices[0], 0, 0, 0);
  ExpectVec(mesh.posedVertices[1], 0, 0, 0);
  ExpectVec(mesh.posedVertices[2], 10, 1, 0);
  ExpectVec(mesh.posedVertices[3], 0, 0, 0);
}
