/*
 * Copies a modelled mesh into the writer's shape struct and has the writer's composer turn that
 * into a mesh, polygon or octree record. Mesh and polygon records then get a box and a sphere,
 * both measured from the object's position; the octree path sets neither here. SetBounds takes
 * that position from the record, so it has to be filled in beforehand.
 */
#include "tools/venue_builder/emit.h"

namespace {

void FillBounds(MeshData& m, const Box3& box, const Vec3& position) {
  // An empty box leaves the record's bounds as they were.
  if (box.Empty()) return;
  m.boundsMin = box.min - position;
  m.boundsMax = box.max - position;
  m.sphereCentre = box.Centre() - position;
  // Half the diagonal, so the sphere reaches the corners: a 2 by 2 by 1 box gives 1.5.
  m.sphereRadius = 0.5f * (box.max - box.min).Length();
}

// The mesh as it is to be drawn, its faces unlit and naming slotBase plus
// their texture's index.
DrawnShape ShapeOf(const ModelMesh& mesh, int slotBase) {
  DrawnShape shape;
  shape.positions = mesh.positions;
  shape.normals = mesh.normals;
  shape.texCoords = mesh.texCoords;
  for (const ModelFace& f : mesh.faces) {
    ShapeFace face;
    face.corners = static_cast<uint32_t>(f.corners);
    for (int k = 0; k < 4; ++k) face.v[k] = f.v[k];
    // Base 10 and texture 2 give slot 12.
    face.textureSlot = slotBase + f.texture;
    face.twoSided = f.twoSided;
    shape.faces.push_back(face);
  }
  return shape;
}

}  // namespace

MeshData MeshRecordOf(const ModelMesh& mesh, const Vec3& position, const Vec3& frame) {
  MeshData m;
  m.name = mesh.name;
  m.position = position;
  DrawPlacement placement;
  placement.offset = frame;
  MeshRecordFromDrawn(ShapeOf(mesh, 0), placement, m);
  Box3 box;
  // Boxes the composed vertices, not mesh.Bounds(), because these bounds belong to the stored
  // frame.
  for (const Vec3& v : m.vertices) box.Add(v);
  FillBounds(m, box, position);
  return m;
}

MeshData PolygonRecordOf(const ModelMesh& mesh, std::vector<PolygonFace>& faces) {
  MeshData m;
  m.name = mesh.name;
  faces.clear();
  PolygonRecordFromDrawn(ShapeOf(mesh, 0), m, faces);
  FillBounds(m, mesh.Bounds(), Vec3());
  return m;
}

void AddOctree(SceneFileWriter& file, const OctreeMeshData& octree) {
  ByteWriter w;
  WriteOctreeRecord(w, octree);
  file.AddObject(ObjectKind::kOctreeMesh, w.bytes);
}

void SetBounds(MeshData& m, const Box3& box) {
  FillBounds(m, box, m.position);
}

OctreeMeshData OctreeOf(const ModelMesh& mesh, int slotBase, size_t leafTriangles) {
  OctreeMeshData o = OctreeRecordFromDrawn(ShapeOf(mesh, slotBase), leafTriangles);
  o.name = mesh.name;
  return o;
}
