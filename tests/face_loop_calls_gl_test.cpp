// The GL calls the face loops make, recorded on their way to the driver: this
// binary is linked with --wrap for glBindTexture, glBegin, glEnd, glEnable
// and glDisable (tests/CMakeLists.txt), so every such call from the engine
// goes through the recorder below before it reaches the real function. The
// expected traces follow from the rule: a bind where the texture differs from
// the loop's last bind, a cull change where culling changes, one glBegin per
// run of faces sharing texture, culling and primitive, and nothing but
// corners between a glBegin and its glEnd.
#include <string>
#include <vector>

#include "files/byte_cursor.h"
#include "objects/fading_panel.h"
#include "objects/mesh_object.h"
#include "objects/polygon_face.h"
#include "objects/polygon_mesh.h"
#include "objects/textured_faces.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "render/gl_sink.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "surfaces/octree_mesh.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

namespace {
std::vector<std::string>* g_trace = nullptr;
GLuint g_names[2] = {};  // the GL names of texture slots 0 and 1

void Note(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

std::string TextureWord(GLuint name) {
  if (name == g_names[0]) return "A";
  if (name == g_names[1]) return "B";
  if (name == 0xFFFFFFFFu) return "-1";
  return std::to_string(name);
}

std::string CapWord(GLenum cap) {
  return cap == GL_CULL_FACE ? "cull" : cap == GL_LIGHTING ? "lighting" : "";
}
}  // namespace

extern "C" {
void __real_glBindTexture(GLenum target, GLuint name);
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);

void __wrap_glBindTexture(GLenum target, GLuint name) {
  Note("bind " + TextureWord(name));
  __real_glBindTexture(target, name);
}
void __wrap_glBegin(GLenum mode) {
  Note(mode == GL_TRIANGLES ? "tris" : mode == GL_QUADS ? "quads" : "begin");
  __real_glBegin(mode);
}
void __wrap_glEnd() {
  Note("end");
  __real_glEnd();
}
void __wrap_glEnable(GLenum cap) {
  if (!CapWord(cap).empty()) Note(CapWord(cap) + " on");
  __real_glEnable(cap);
}
void __wrap_glDisable(GLenum cap) {
  if (!CapWord(cap).empty()) Note(CapWord(cap) + " off");
  __real_glDisable(cap);
}
}

namespace {

// The two shared face loops, sending to GL as the kinds' draws do.
void DrawTexturedFacesToGl(const MeshObject& mesh) {
  GlSink gl;
  DrawTexturedFaces(gl, mesh);
}
void DrawPolygonFacesToGl(const PolygonFaceSource& source, bool bindEmptySlot) {
  GlSink gl;
  DrawPolygonFaces(gl, source, bindEmptySlot);
}

std::string Join(const std::vector<std::string>& calls) {
  std::string s;
  for (const std::string& c : calls) s += (s.empty() ? "" : ", ") + c;
  return s;
}

// A front-facing triangle (clockwise on screen once z is negated, as the
// mesh kinds draw it) and, as vertex 3..5, the same corners the other way
// round, which culling drops.
MeshData Triangles() {
  MeshData m;
  m.vertices = {{-0.5f, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  return m;
}
Face Front(int32_t slot, uint32_t twoSided = 0) {
  Face f = MakeFace(0, 1, 2, 0, 1, 2, slot);
  f.twoSided = twoSided;
  return f;
}
Face Back(int32_t slot) {
  return MakeFace(0, 2, 1, 0, 2, 1, slot);
}
Face OutOfRange(int32_t slot, uint32_t twoSided = 0) {
  Face f = MakeFace(0, 1, 3, 0, 1, 2, slot);  // vertex 3 of 3
  f.twoSided = twoSided;
  return f;
}

template <class Kind>
void LoadMesh(Kind& mesh, const MeshData& data) {
  ByteWriter w;
  WriteMeshRecord(w, data);
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  ASSERT_EQ(mesh.Load(cursor, 0), 0);
}

class FaceLoopCalls : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseIdentityView();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glGenTextures(2, g_names);
    g_scene->textureCount = 3;  // slots 0 and 1 hold A and B, slot 2 is empty
    g_scene->textures[0].glName = g_names[0];
    g_scene->textures[1].glName = g_names[1];
  }
  void TearDown() override {
    g_trace = nullptr;
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }
  template <class F>
  std::string Trace(F draw) {
    std::vector<std::string> calls;
    g_trace = &calls;
    draw();
    g_trace = nullptr;
    return Join(calls);
  }
  // The primitives the draw sends to the screen (after culling).
  template <class F>
  size_t Drawn(F draw) {
    return Feedback(draw).size();
  }
  Camera camera;
};

TEST_F(FaceLoopCalls, MeshBindsOncePerTextureChangeAndBeginsOncePerRun) {
  MeshData data = Triangles();
  data.faces = {Front(0), Front(0), Front(1), Front(1), Front(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }),
            "bind A, tris, end, bind B, tris, end, bind A, tris, end, cull on");
  EXPECT_EQ(Drawn([&] { mesh.Draw(camera); }), 5u);  // every face still drawn
}

TEST_F(FaceLoopCalls, EmptySlotStillBindsMinusOne) {
  MeshData data = Triangles();
  data.faces = {Front(2), Front(2), Front(0), Front(7), Front(2)};  // 7: past the table
  MeshObject mesh;
  LoadMesh(mesh, data);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }),
            "bind -1, tris, end, bind A, tris, end, bind -1, tris, end, cull on");
}

// The first bind of a loop is issued whatever is bound before it: the kind
// before may have bound anything on any unit.
TEST_F(FaceLoopCalls, FirstBindOfEveryDrawIsIssued) {
  MeshData data = Triangles();
  data.faces = {Front(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  glBindTexture(GL_TEXTURE_2D, g_names[0]);
  const std::string once = "bind A, tris, end, cull on";
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }), once);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }), once);
}

// Name 0 (GL's default texture) is a texture like any other: a loop that
// starts on it still binds it over what the object before left bound.
TEST_F(FaceLoopCalls, FirstBindIsIssuedForTheDefaultTextureToo) {
  g_scene->textures[2].glName = 0;
  MeshData data = Triangles();
  data.faces = {Front(2), Front(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  glBindTexture(GL_TEXTURE_2D, g_names[0]);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }), "bind 0, tris, end, bind A, tris, end, cull on");
}

// Culling goes off at the first two-sided face and stays off; only that
// change ends the run. The two-sided face counts even when its corners are
// out of range and it is not drawn.
TEST_F(FaceLoopCalls, MeshTwoSidedFaceEndsTheRunOnce) {
  MeshData data = Triangles();
  data.faces = {Front(0), Front(0, 1), Back(0), Front(0, 1), Front(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }), "bind A, tris, end, cull off, tris, end, cull on");
}

TEST_F(FaceLoopCalls, MeshTwoSidedFaceOutOfRangeStillTurnsCullingOff) {
  MeshData data = Triangles();
  data.faces = {Front(0), OutOfRange(0, 1), Back(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  glEnable(GL_CULL_FACE);
  EXPECT_EQ(Drawn([&] { mesh.Draw(camera); }), 2u);  // the back face after it is drawn
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }), "bind A, tris, end, cull off, tris, end, cull on");
}

TEST_F(FaceLoopCalls, TexturedFacesBindOncePerTextureChange) {
  MeshData data = Triangles();
  data.faces = {Front(1), Front(1), OutOfRange(0), Front(1), Front(0), Front(0)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  EXPECT_EQ(Trace([&] { DrawTexturedFacesToGl(mesh); }), "bind B, tris, end, bind A, tris, end");
}

// Without a scene no face binds anything, and the faces still go out as one run.
TEST_F(FaceLoopCalls, NoSceneNoBind) {
  MeshData data = Triangles();
  data.faces = {Front(0), Front(1)};
  MeshObject mesh;
  LoadMesh(mesh, data);
  Scene* scene = g_scene;
  g_scene = nullptr;
  const std::string trace = Trace([&] { DrawTexturedFacesToGl(mesh); });
  g_scene = scene;
  EXPECT_EQ(trace, "tris, end");
}

// Polygon faces: culling decided per face drawn, quads kept as quads, and
// the empty slot bound or passed over as the profile says.
struct PolygonCase {
  const char* name;
  bool bindEmptySlot;
  std::vector<PolygonFace> faces;
  const char* trace;
};

PolygonFace Poly(uint32_t corners, int32_t slot, uint32_t twoSided = 0) {
  PolygonFace f = corners == 4 ? MakePolygonFace(4, {0, 1, 2, 3}, {0, 1, 2, 3}, slot)
                               : MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, slot);
  f.twoSided = twoSided;
  return f;
}
PolygonFace PolyOutOfRange(int32_t slot, uint32_t twoSided) {
  PolygonFace f = MakePolygonFace(3, {0, 1, 9}, {0, 1, 2}, slot);  // vertex 9 of 4
  f.twoSided = twoSided;
  return f;
}

TEST_F(FaceLoopCalls, PolygonFacesRunByTextureCullingAndPrimitive) {
  const PolygonCase cases[] = {
      {"one run",
       true,
       {Poly(3, 0), Poly(3, 0), Poly(3, 0)},
       "cull on, bind A, tris, end, cull on"},
      {"quads stay quads",
       true,
       {Poly(3, 0), Poly(4, 0), Poly(4, 0), Poly(3, 0)},
       "cull on, bind A, tris, end, quads, end, tris, end, cull on"},
      {"culling per face",
       true,
       {Poly(3, 0), Poly(3, 0, 1), Poly(3, 0, 1), Poly(3, 0)},
       "cull on, bind A, tris, end, cull off, tris, end, cull on, tris, end, cull on"},
      {"texture changes",
       true,
       {Poly(3, 0), Poly(3, 1), Poly(3, 1), Poly(3, 0)},
       "cull on, bind A, tris, end, bind B, tris, end, bind A, tris, end, cull on"},
      {"empty slot bound",
       true,
       {Poly(3, 0), Poly(3, 2), Poly(3, 2)},
       "cull on, bind A, tris, end, bind -1, tris, end, cull on"},
      {"a face not drawn decides nothing",
       true,
       {Poly(3, 0), PolyOutOfRange(1, 1), Poly(3, 0)},
       "cull on, bind A, tris, end, cull on"},
      {"empty slot passed over",
       false,
       {Poly(3, 0), Poly(3, 2), Poly(3, 0)},
       "cull on, bind A, tris, end, cull on"},
  };
  const std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<TexCoord> texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const PolygonCase& c : cases) {
    const PolygonFaceSource source{c.faces.data(),
                                   static_cast<uint32_t>(c.faces.size()),
                                   positions.data(),
                                   nullptr,
                                   4,
                                   texCoords.data(),
                                   4};
    const std::string trace = Trace([&] { DrawPolygonFacesToGl(source, c.bindEmptySlot); });
    EXPECT_EQ(trace, std::string("lighting on, ") + c.trace) << c.name;
  }
}

// Octree leaves: one tracking for the whole tree, lighting disabled at the
// first leaf with faces, culling decided per face drawn and on after every
// leaf.
TEST_F(FaceLoopCalls, OctreeRunsSpanLeavesThatShareState) {
  auto leaf = [](std::vector<Face> faces) {
    OctreeNodeData n;
    n.isLeaf = 1;
    n.halfSize = 1;
    n.faces = std::move(faces);
    return n;
  };
  OctreeMeshData m;
  m.name = "Seats";
  m.root.isLeaf = 0;
  m.root.halfSize = 2;
  m.root.AddChild(0, leaf({Front(0), Front(0)}));
  m.root.AddChild(1, leaf({Front(0), Front(1, 1)}));
  m.root.AddChild(2, leaf({}));
  m.root.AddChild(3, leaf({Front(1, 1), Front(1), OutOfRange(1, 1), Front(1)}));
  m.vertices = {{-0.5f, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.texCoords = {{0, 0}, {0, 1}, {1, 0}};
  ByteWriter w;
  WriteOctreeRecord(w, m);
  OctreeMesh mesh;
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  ASSERT_EQ(mesh.Load(cursor, 0), 0);
  // Every node visible: each is marked so by a cull with a frustum around all of it.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-10, 10, -10, 10, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  Frustum frustum;
  frustum.Extract();
  mesh.Cull(frustum);
  ASSERT_EQ(mesh.root->visible, 1u);
  EXPECT_EQ(Trace([&] { mesh.Draw(camera); }),
            "lighting off, cull on, bind A, tris, end, cull off, bind B, tris, end, cull on, "
            "cull off, tris, end, cull on, tris, end");
}

}  // namespace
