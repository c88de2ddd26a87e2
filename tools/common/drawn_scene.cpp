#include "tools/common/drawn_scene.h"

#include "objects/articulated_mesh.h"
#include "objects/backdrop.h"
#include "objects/camera_backdrop.h"
#include "objects/fading_mesh.h"
#include "objects/fading_panel.h"
#include "objects/height_field.h"
#include "objects/marker.h"
#include "objects/outlined_mesh.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "objects/translucent_backdrop.h"
#include "scene/scene.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"

namespace {

// A corner of a mesh-record face as EmitFaceCorners sends it.
DrawnCorner MeshCorner(const Face& f, int k, const Vec3* vertices, const Vec3* normals,
                       const TexCoord* texCoords) {
  const FaceCorner sent = FaceCornerOf(f, k, vertices, normals, texCoords);
  DrawnCorner c;
  c.position = sent.position;
  c.normal = sent.normal;
  c.s = sent.s;
  c.t = sent.t;
  return c;
}

void AddMeshFaces(const Face* faces, uint32_t faceCount, const Vec3* vertices, uint32_t vertexCount,
                  const Vec3* normals, const TexCoord* texCoords, uint32_t texCoordCount,
                  bool honourTwoSided, DrawnObject& out) {
  for (uint32_t i = 0; i < faceCount; ++i) {
    const Face& f = faces[i];
    if (!FaceIndicesInRange(f, vertexCount, texCoordCount)) continue;
    DrawnTriangle t;
    for (int k = 0; k < 3; ++k) t.corner[k] = MeshCorner(f, k, vertices, normals, texCoords);
    t.textureSlot = f.textureSlot;
    t.twoSided = honourTwoSided && f.twoSided == 1;
    out.triangles.push_back(t);
  }
}

// A mesh draw turns culling off at the first two-sided face and leaves it
// off for the rest of the mesh.
void MarkCullingOffAfterFirstTwoSided(DrawnObject& out) {
  bool off = false;
  for (DrawnTriangle& t : out.triangles) {
    off = off || t.twoSided;
    t.twoSided = off;
  }
}

// Quads go to GL as one GL_QUADS polygon; they are written as the fan from
// corner 1, which is the same surface for the flat quads models use.
void AddPolygonFaces(const PolygonFace* faces, uint32_t faceCount, const Vec3* positions,
                     const Vec3* normals, uint32_t vertexCount, const TexCoord* texCoords,
                     uint32_t texCoordCount, DrawnObject& out) {
  for (uint32_t i = 0; i < faceCount; ++i) {
    const PolygonFace& f = faces[i];
    if (!PolygonFaceInRange(f, vertexCount, texCoordCount)) continue;
    DrawnCorner c[4];
    for (int k = 0; k < f.Corners(); ++k) {
      c[k].position = positions[f.vertexIndex[k]];
      if (normals) c[k].normal = normals[f.vertexIndex[k]];
      c[k].s = texCoords[f.texCoordIndex[k]].u;
      c[k].t = texCoords[f.texCoordIndex[k]].v;
    }
    for (int fan = 0; fan + 2 < f.Corners(); ++fan) {
      DrawnTriangle t;
      t.corner[0] = c[0];
      t.corner[1] = c[fan + 1];
      t.corner[2] = c[fan + 2];
      t.textureSlot = f.textureSlot;
      t.twoSided = f.twoSided == 1;
      out.triangles.push_back(t);
    }
  }
}

void AddOctreeNode(const OctreeMesh& mesh, const OctreeNode* node, DrawnObject& out, int depth) {
  if (!node || depth > OctreeMesh::kMaxDepth) return;
  if (node->isLeaf == 1) {
    AddMeshFaces(node->faces, node->faceCount, mesh.vertices, mesh.vertexCount, mesh.normals,
                 mesh.texCoords, mesh.texCoordCount, true, out);
    return;
  }
  for (const OctreeNode* child : node->children) AddOctreeNode(mesh, child, out, depth + 1);
}

void Translate(DrawnObject& out, const Vec3& by) {
  for (DrawnTriangle& t : out.triangles)
    for (DrawnCorner& c : t.corner) c.position = c.position + by;
}

// p' = R p + offset with R the column-major rotation of the pose.
void RotateThenTranslate(DrawnObject& out, const float r[16], const Vec3& offset) {
  auto apply = [&](const Vec3& v) {
    return Vec3(r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z,
                r[2] * v.x + r[6] * v.y + r[10] * v.z);
  };
  for (DrawnTriangle& t : out.triangles)
    for (DrawnCorner& c : t.corner) {
      c.position = apply(c.position) + offset;
      c.normal = apply(c.normal);
    }
}

bool FirstFaceLit(const MeshObject& m) {
  return m.faceCount > 0 && m.faces && m.faces[0].lit == 1;
}

}  // namespace

bool DrawnScene::CollectObject(SceneObject& object, const Vec3& eye, DrawnObject& out) {
  out.name = object.name;
  if (auto* marker = dynamic_cast<Marker*>(&object)) {
    out.kindCode = 11;
    out.isPoint = true;
    out.point = marker->homePosition;  // where the record puts it
    return true;
  }
  if (auto* octree = dynamic_cast<OctreeMesh*>(&object)) {
    out.kindCode = 13;
    AddOctreeNode(*octree, octree->root, out, 1);
    return true;
  }
  if (dynamic_cast<PointListSet*>(&object)) {
    out.kindCode = 12;
    out.skipped = "point lists are not exported";
    return true;
  }
  if (dynamic_cast<VertexArrayMesh*>(&object)) {
    out.kindCode = 14;
    out.skipped = "vertex-array meshes are not exported";
    return true;
  }
  if (auto* articulated = dynamic_cast<ArticulatedMesh*>(&object)) {
    out.kindCode = 17;
    articulated->PoseVertices();  // the pose the draw shows
    if (articulated->posedVertices)
      AddPolygonFaces(articulated->polygonFaces, articulated->faceCount, articulated->posedVertices,
                      nullptr, articulated->vertexCount, articulated->texCoords,
                      articulated->texCoordCount, out);
    out.lit = articulated->faceCount > 0 && articulated->polygonFaces[0].lit == 1;
    return true;
  }
  if (auto* polygon = dynamic_cast<PolygonMesh*>(&object)) {
    out.kindCode = 16;
    AddPolygonFaces(polygon->polygonFaces, polygon->faceCount, polygon->vertices, polygon->normals,
                    polygon->vertexCount, polygon->texCoords, polygon->texCoordCount, out);
    out.lit = polygon->faceCount > 0 && polygon->polygonFaces[0].lit == 1;
    return true;
  }
  if (dynamic_cast<HeightField*>(&object) || dynamic_cast<WaveSurface*>(&object)) {
    out.kindCode = dynamic_cast<HeightField*>(&object) ? 4 : 5;
    out.skipped =
        "height fields and wave surfaces are drawn from grids built at run time; "
        "not exported";
    return true;
  }
  auto* mesh = dynamic_cast<MeshObject*>(&object);
  if (!mesh) return false;
  // The backdrops and the fading panel draw every face unlit, with the
  // culling their caller left (on); the other mesh kinds follow the flags.
  const bool plainFaces =
      dynamic_cast<CameraBackdrop*>(&object) || dynamic_cast<FadingPanel*>(&object);
  AddMeshFaces(mesh->faces, mesh->faceCount, mesh->vertices, mesh->vertexCount, mesh->normals,
               mesh->texCoords, mesh->texCoordCount, !plainFaces, out);
  if (!plainFaces) MarkCullingOffAfterFirstTwoSided(out);
  out.lit = !plainFaces && FirstFaceLit(*mesh);
  if (auto* backdrop = dynamic_cast<CameraBackdrop*>(&object)) {
    out.kindCode = dynamic_cast<TranslucentBackdrop*>(&object) ? 2 : 3;
    Vec3 p;
    Quat q;
    backdrop->CurrentPose(p, q);
    float r[16];
    QuatToMatrix(q, r);
    RotateThenTranslate(out, r, Vec3(eye.x + p.x, p.y, eye.z + p.z));
  } else if (dynamic_cast<FadingPanel*>(&object)) {
    out.kindCode = 6;
    Translate(out, mesh->position);
  } else if (dynamic_cast<OutlinedMesh*>(&object)) {
    out.kindCode = 0;
    out.lit = false;
  } else {
    out.kindCode = 1;  // fading mesh: drawn where stored
  }
  return true;
}

std::vector<DrawnObject> DrawnScene::Collect(const Scene& scene, const Vec3& eye) {
  std::vector<DrawnObject> objects;
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
       ++i) {
    if (!scene.objects[i]) continue;
    DrawnObject o;
    o.slot = i;
    if (DrawnScene::CollectObject(*scene.objects[i], eye, o)) objects.push_back(std::move(o));
  }
  return objects;
}
