// Turns modelled meshes into the records of the object kinds, in the writer's
// structs. Every face is written unlit (lit flag 0): no GL light unit is ever
// switched on, so lit faces would get the global ambient term alone.
//
// A ModelMesh holds the drawn positions; the records come from the writer's
// composer (MeshRecordFromDrawn, PolygonRecordFromDrawn in
// writer/scene_writer.h). The octree mesh stores like the mesh-record kinds,
// but its faces carry absolute texture slots and its node cubes are in drawn
// coordinates, since the frustum test sees the cube as stored.
#pragma once

#include <vector>

#include "tools/venue_builder/model_mesh.h"
#include "writer/scene_writer.h"

// Mesh record for the kinds that draw z negated. `frame` is the origin the
// vertices are stored relative to (the panel's position for a fading panel,
// the start eye for a backdrop, (0, 0, 0) for meshes in world units);
// `position` is the object's position (for fading kinds the z its fade is
// measured from).
MeshData MeshRecordOf(const ModelMesh& mesh, const Vec3& position, const Vec3& frame);

// The same geometry for the polygon-face kinds: vertices as drawn.
MeshData PolygonRecordOf(const ModelMesh& mesh, std::vector<PolygonFace>& faces);

// An octree over the mesh's triangles (OctreeRecordFromDrawn); a node
// holding more than `leafTriangles` is split at its centre into eight.
// `slotBase` is added to the faces' texture indices.
OctreeMeshData OctreeOf(const ModelMesh& mesh, int slotBase, size_t leafTriangles);
// The stands' leaves: large enough that a leaf holds whole runs of
// seats of one image (after venue_optimize a leaf costs a texture change per
// image it holds), small enough that the cull still leaves most of the bowl
// out of a view along the floor.
constexpr size_t kStandsLeafTriangles = 256;
void AddOctree(SceneFileWriter& file, const OctreeMeshData& octree);

// Bounding box and sphere of a record from a box in its stored frame.
void SetBounds(MeshData& m, const Box3& box);
