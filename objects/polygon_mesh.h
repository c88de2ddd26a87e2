// Type code 16: a mesh of triangles and quads drawn exactly as stored (no
// sign change of z, texture coordinates as they are), culling decided face by
// face. Its record is the mesh record with 56-byte faces:
//   name[128] | boundsMin, boundsMax, position | rotation
//   u32 nv | nv vertices | u32 normalCount | nv normals | u32 nt | nt tex coords
//   sphere centre + radius | u32 nf | nf PolygonFace | u32 nk | nk keyframes
// Total 216 + 24 nv + 8 nt + 56 nf + 28 nk bytes.
#pragma once

#include "objects/mesh_object.h"
#include "objects/polygon_face.h"

class PolygonMesh : public MeshObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kPolygonMesh;

  PolygonMesh() { kind_ = kKind; }
  ~PolygonMesh() override { PolygonMesh::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  int Load(ByteCursor& cursor, int textureBase) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);

  // The faces; their number is faceCount. MeshObject's `faces` stays null.
  PolygonFace* polygonFaces = nullptr;
};
