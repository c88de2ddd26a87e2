// A SceneObject carrying a triangle mesh read from the mesh record, the first
// part of most kinds' records. Drawn in immediate mode with z negated.
#pragma once

#include <cstdint>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "objects/scene_object.h"

struct TexCoord {
  float u, v;
};

struct Keyframe {
  Vec3 position{0, 0, 0};
  Quat rotation{0, 0, 0, 1};
};

// Face as stored in the file and in memory: eleven 32-bit words.
struct Face {
  uint32_t a, b, c;     // vertex (and normal) indices
  uint32_t ta, tb, tc;  // texture-coordinate indices
  uint32_t lit;         // read from face 0 only
  uint32_t twoSided;
  int32_t textureSlot;  // relative to the file's texture base until Load adds it
  float uScale, vScale;
};

static_assert(sizeof(TexCoord) == 8, "texture coordinate is 8 bytes");
static_assert(sizeof(Keyframe) == 28, "keyframe is 28 bytes");
static_assert(sizeof(Face) == 44, "face is 44 bytes");

// Mesh record layout (little-endian):
//   name[128] | boundsMin, boundsMax, position (3 floats each) | rotation (4 floats)
//   u32 nv | nv vertices | u32 normalCount | nv normals (whatever normalCount says)
//   u32 nt | nt tex coords | sphere centre + radius (4 floats)
//   u32 nf | nf faces | u32 nk | nk keyframes
// Total 216 + 24 nv + 8 nt + 44 nf + 28 nk bytes.
struct MeshRecordHead {
  char name[128];
  Vec3 boundsMin, boundsMax, position;
  Quat rotation;
};
static_assert(sizeof(MeshRecordHead) == 180, "mesh record head is 180 bytes");

class MeshObject : public SceneObject {
 public:
  MeshObject() { sphereRadius = 1.0f; }
  ~MeshObject() override { MeshObject::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  int Load(ByteCursor& cursor, int textureBase) override;

  // Draw's steps, sent to the sink `gl` (render/gl_sink.h).
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);

  // The pose a kind applies when it moves its mesh: keyframe currentFrame when
  // there are keyframes (clamped to the last one), else position and rotation.
  void CurrentPose(Vec3& p, Quat& q) const;

  // True when every index of the face lies inside the arrays. Faces that fail
  // are never drawn, so no draw reads outside the arrays.
  bool FaceInRange(const Face& f) const;

  Face* faces = nullptr;
  uint32_t faceCount = 0;
  Vec3* vertices = nullptr;
  uint32_t vertexCount = 0;
  Vec3* normals = nullptr;
  uint32_t normalCount = 0;
  TexCoord* texCoords = nullptr;
  uint32_t texCoordCount = 0;
  Keyframe* keyframes = nullptr;

 protected:
  // The pieces of the mesh record, shared with kinds whose own records keep
  // the same fields around a different face layout. Each returns kOk,
  // kFileRejected when the bytes run out, or kOutOfMemory.
  int ReadHead(ByteCursor& cursor);
  int ReadGeometry(ByteCursor& cursor);  // vertices, normals, tex coords, sphere
  int ReadFaces(ByteCursor& cursor, int textureBase);
  int ReadKeyframes(ByteCursor& cursor);

  // The red outline of the bounding box. Leaves lighting and blending off and
  // the colour red; texturing and depth testing are on again afterwards.
  template <class Gl>
  void DrawBoundsOutline(Gl& gl) const;
};

// The object as a MeshObject when its kind's record holds the mesh arrays
// (the mesh-record kinds, the polygon and articulated meshes, the lights);
// null for the other kinds.
const MeshObject* MeshObjectOf(const SceneObject& object);

// True when the face's vertex and texture-coordinate indices all lie inside
// arrays of the given sizes. Faces that fail are never drawn.
inline bool FaceIndicesInRange(const Face& f, uint32_t vertexCount, uint32_t texCoordCount) {
  return f.a < vertexCount && f.b < vertexCount && f.c < vertexCount && f.ta < texCoordCount &&
         f.tb < texCoordCount && f.tc < texCoordCount;
}

// The twelve edges of the box [lo, hi] as the line ends the red bounds
// outline sends, in its order: each edge once, from its lower corner.
constexpr int kBoundsOutlineEnds = 24;
void BoundsOutlineLines(const Vec3& lo, const Vec3& hi, Vec3 out[kBoundsOutlineEnds]);

// A corner of a mesh-record face as the mesh kinds send it to GL.
struct FaceCorner {
  Vec3 position;  // the stored vertex with z negated
  Vec3 normal;    // the stored normal with z negated
  float s, t;     // (uScale u, vScale (1 - v)): v flipped before scaling
};

// Corner k (0, 1, 2: a, b, c) of the face; `normals` holds one normal per
// vertex, as every mesh kind's does. The face's indices must already be
// known to lie inside the arrays. Callers pass k as a constant where speed
// matters: the corner's indices are then chosen at compile time.
inline FaceCorner FaceCornerOf(const Face& f, int k, const Vec3* vertices, const Vec3* normals,
                               const TexCoord* texCoords) {
  const uint32_t vi = k == 0 ? f.a : k == 1 ? f.b : f.c;
  const uint32_t ti = k == 0 ? f.ta : k == 1 ? f.tb : f.tc;
  const Vec3& p = vertices[vi];
  const Vec3& n = normals[vi];
  const TexCoord& t = texCoords[ti];
  return FaceCorner{Vec3(p.x, p.y, -p.z), Vec3(n.x, n.y, -n.z), f.uScale * t.u,
                    f.vScale * (1 - t.v)};
}

// Issues the three corners of a face (FaceCornerOf) to the sink, each as
// normal, texture coordinate and vertex. Corner by corner rather than in a
// loop: each call's corner number is a constant, so choosing the corner's
// indices costs nothing.
template <class Gl>
void EmitFaceCorners(Gl& gl, const Face& f, const Vec3* vertices, const Vec3* normals,
                     const TexCoord* texCoords) {
  auto send = [&gl](const FaceCorner& c) {
    gl.Normal3f(c.normal.x, c.normal.y, c.normal.z);
    gl.TexCoord2f(c.s, c.t);
    gl.Vertex3f(c.position.x, c.position.y, c.position.z);
  };
  send(FaceCornerOf(f, 0, vertices, normals, texCoords));
  send(FaceCornerOf(f, 1, vertices, normals, texCoords));
  send(FaceCornerOf(f, 2, vertices, normals, texCoords));
}

// Reads count records of T into a new array: checks the bytes first, then
// allocates, then copies. kOk / kFileRejected / kOutOfMemory. Defined here so
// that kinds with records of their own can read their arrays with it.
template <class T>
int ReadArray(ByteCursor& cursor, uint32_t count, T*& out) {
  if (!cursor.Holds(count, sizeof(T))) return kFileRejected;
  T* array = NewArray<T>(count);
  if (!array) return kOutOfMemory;
  cursor.Bytes(array, static_cast<std::size_t>(count) * sizeof(T));
  out = array;
  return kOk;
}
