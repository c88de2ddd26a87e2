#include "tools/venue_bench/frame_counts.h"

#include <cmath>

#include "objects/articulated_mesh.h"
#include "objects/camera_backdrop.h"
#include "objects/fade.h"
#include "objects/fading_mesh.h"
#include "objects/fading_panel.h"
#include "objects/height_field.h"
#include "objects/outlined_mesh.h"
#include "objects/polygon_mesh.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"
#include "venues/venue_profile.h"

FrameCounts& FrameCounts::operator+=(const FrameCounts& o) {
  triangles += o.triangles;
  beginEnd += o.beginEnd;
  binds += o.binds;
  drawCalls += o.drawCalls;
  objectsDrawn += o.objectsDrawn;
  return *this;
}

namespace {

// One begin/end pair, one bind and one triangle per face that the draw sends
// (faces with indices outside the arrays are skipped by every kind).
void CountMeshFaces(const MeshObject& m, FrameCounts& c) {
  for (uint32_t i = 0; i < m.faceCount; ++i)
    if (m.FaceInRange(m.faces[i])) {
      c.triangles += 1;
      c.beginEnd += 1;
      c.binds += 1;
      c.drawCalls += 1;
    }
}

void CountPolygonFaces(const PolygonFace* faces, uint32_t faceCount, uint32_t vertexCount,
                       uint32_t texCoordCount, bool bindEmptySlot, const Scene& scene,
                       FrameCounts& c) {
  for (uint32_t i = 0; i < faceCount; ++i) {
    const PolygonFace& f = faces[i];
    if (!PolygonFaceInRange(f, vertexCount, texCoordCount)) continue;
    c.triangles += f.Corners() == 4 ? 2 : 1;
    c.beginEnd += 1;
    c.drawCalls += 1;
    if (bindEmptySlot || scene.GetTexture(f.textureSlot) != Scene::kNoTexture) c.binds += 1;
  }
}

void CountOctreeNode(const OctreeMesh& o, const OctreeNode* node, FrameCounts& c) {
  if (!node || node->visible == 0) return;
  if (node->isLeaf != 1) {
    for (const OctreeNode* child : node->children) CountOctreeNode(o, child, c);
    return;
  }
  for (uint32_t i = 0; i < node->faceCount; ++i)
    if (o.FaceInRange(node->faces[i])) {
      c.triangles += 1;
      c.beginEnd += 1;
      c.binds += 1;
      c.drawCalls += 1;
    }
}

uint64_t TrianglesOf(uint32_t mode, int32_t count) {
  const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
  switch (mode) {
    case GL_TRIANGLES: return n / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: return n >= 3 ? n - 2 : 0;
    case GL_QUADS: return n / 4 * 2;
    case GL_QUAD_STRIP: return n >= 4 ? (n - 2) / 2 * 2 : 0;
    default: return 0;  // points and lines
  }
}

bool WithinFade(const SceneObject& o, const Vec3& eye) {
  float alpha;
  return FadeAlpha(eye.z, o.position.z, alpha);
}

FrameCounts CountObject(const SceneObject* object, const Scene& scene, const VenueProfile& profile,
                        const Vec3& eye, std::vector<std::string>* uncounted) {
  FrameCounts c;
  if (auto* m = dynamic_cast<const FadingPanel*>(object)) {
    if (WithinFade(*m, eye)) CountMeshFaces(*m, c);
  } else if (auto* m = dynamic_cast<const FadingMesh*>(object)) {
    if (!WithinFade(*m, eye)) return c;
    CountMeshFaces(*m, c);
    if (m->showBounds == 1) c.beginEnd += 1, c.drawCalls += 1;
  } else if (auto* m = dynamic_cast<const OutlinedMesh*>(object)) {
    CountMeshFaces(*m, c);
    c.beginEnd += 1;  // the red outline of the bounding box, one GL_LINES pair
    c.drawCalls += 1;
  } else if (auto* m = dynamic_cast<const PolygonMesh*>(object)) {
    CountPolygonFaces(m->polygonFaces, m->faceCount, m->vertexCount, m->texCoordCount,
                      profile.polygonBindsEmptySlot, scene, c);
  } else if (auto* m = dynamic_cast<const ArticulatedMesh*>(object)) {
    CountPolygonFaces(m->polygonFaces, m->faceCount, m->posedVertices ? m->vertexCount : 0,
                      m->texCoordCount, true, scene, c);
  } else if (auto* m = dynamic_cast<const HeightField*>(object)) {
    c.binds += 2;  // both texture units are set up even for an empty grid
    if (m->columns != 0 && m->rows != 0 && uncounted) uncounted->push_back("HeightField grid");
  } else if (auto* m = dynamic_cast<const WaveSurface*>(object)) {
    if (m->configured != 1) return c;
    c.binds += 1;
    if (uncounted) uncounted->push_back("WaveSurface grid");
  } else if (auto* m = dynamic_cast<const MeshObject*>(object)) {
    CountMeshFaces(*m, c);  // the backdrops and any other plain mesh draw
  } else if (auto* o = dynamic_cast<const OctreeMesh*>(object)) {
    CountOctreeNode(*o, o->root, c);
  } else if (auto* v = dynamic_cast<const VertexArrayMesh*>(object)) {
    for (uint32_t i = 0; i < v->batchCount; ++i) {
      const DrawBatch& b = v->batches[i];
      if (!v->BatchInRange(b)) continue;
      c.triangles += TrianglesOf(b.mode, b.count);
      c.binds += 2;
      c.drawCalls += 1;
    }
  }
  if (c.triangles > 0 || c.drawCalls > 0) c.objectsDrawn = 1;
  return c;
}

}  // namespace

FrameCounts CountFrame(const Scene& scene, const VenueProfile& profile, const Vec3& eye,
                       std::vector<std::string>* uncounted) {
  FrameCounts total;
  const uint32_t lead = static_cast<uint32_t>(profile.leadingGroupSize);
  const uint32_t n = scene.objectCount < static_cast<uint32_t>(Scene::kObjectSlots)
                         ? scene.objectCount
                         : static_cast<uint32_t>(Scene::kObjectSlots);
  const uint32_t end = n > lead ? n : lead;
  for (uint32_t i = 0; i < end && i < static_cast<uint32_t>(Scene::kObjectSlots); ++i)
    if (scene.objects[i]) total += CountObject(scene.objects[i], scene, profile, eye, uncounted);
  return total;
}
