/*
 * Gathers from loaded scene objects the triangles and GL state changes that their draws would
 * produce. Collect and Frame walk the scene's slots and hand each object to CollectObject, which
 * finds its kind by dynamic_cast and fills a DrawnObject through the Add helpers. A DrawRule
 * decides whether everything an object holds is gathered, as Collect does, or just what one frame
 * would send, as Frame does. The helpers append triangles and set only the fields that differ from
 * the defaults, so each object needs a fresh DrawnObject.
 */
#include "tools/common/drawn_scene.h"

#include "objects/articulated_mesh.h"
#include "objects/backdrop.h"
#include "objects/camera_backdrop.h"
#include "objects/fade.h"
#include "objects/fading_mesh.h"
#include "objects/fading_panel.h"
#include "objects/height_field.h"
#include "objects/marker.h"
#include "objects/outlined_mesh.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "objects/translucent_backdrop.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"
#include "venues/venue_profile.h"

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

// Leaves twoSided, bindsEmptySlot and leaf at their defaults; a caller whose kind needs other
// values sets them on the returned triangle.
DrawnTriangle MeshTriangle(const Face& f, const Vec3* vertices, const Vec3* normals,
                           const TexCoord* texCoords) {
  DrawnTriangle t;
  for (int k = 0; k < 3; ++k) t.corner[k] = MeshCorner(f, k, vertices, normals, texCoords);
  t.textureSlot = f.textureSlot;
  return t;
}

// MeshObject::Draw's faces: culling off from the first two-sided face on
// (drawn or not) to the end of the mesh.
void AddMeshFaces(const MeshObject& m, DrawnObject& out) {
  bool cullOff = false;
  for (uint32_t i = 0; i < m.faceCount; ++i) {
    const Face& f = m.faces[i];
    // Updated before the range test so that a skipped face still counts. With four faces where
    // face 1 is two-sided but out of range, face 0 is culled, face 1 is dropped, and faces 2 and 3
    // come out two-sided.
    cullOff = cullOff || f.twoSided == 1;
    if (!m.FaceInRange(f)) continue;
    DrawnTriangle t = MeshTriangle(f, m.vertices, m.normals, m.texCoords);
    t.twoSided = cullOff;
    out.triangles.push_back(t);
  }
}

// DrawTexturedFaces: every face in range, culling as the caller left it. The
// stored normals are reported although the loop sends none: the exporters
// light the backdrops and the panel like any mesh.
void AddTexturedFaces(const MeshObject& m, DrawnObject& out) {
  for (uint32_t i = 0; i < m.faceCount; ++i)
    if (m.FaceInRange(m.faces[i]))
      out.triangles.push_back(MeshTriangle(m.faces[i], m.vertices, m.normals, m.texCoords));
}

// DrawPolygonFaces: quads go to GL as one GL_QUADS polygon; they are written
// as the fan from corner 1, which is the same surface for the flat quads
// models use.
void AddPolygonFaces(const PolygonFace* faces, uint32_t faceCount, const Vec3* positions,
                     const Vec3* normals, uint32_t vertexCount, const TexCoord* texCoords,
                     uint32_t texCoordCount, bool bindsEmptySlot, DrawnObject& out) {
  for (uint32_t i = 0; i < faceCount; ++i) {
    const PolygonFace& f = faces[i];
    // Must come before the corner loop, which uses the face's indices on the position, normal and
    // texture coordinate arrays without further checks.
    if (!PolygonFaceInRange(f, vertexCount, texCoordCount)) continue;
    DrawnCorner c[4];
    for (int k = 0; k < f.Corners(); ++k) {
      c[k].position = positions[f.vertexIndex[k]];
      // A caller may pass null normals, as the articulated kind does; the corners then keep the
      // (0, 0, 0) normal that means none was sent.
      if (normals) c[k].normal = normals[f.vertexIndex[k]];
      c[k].s = texCoords[f.texCoordIndex[k]].u;
      c[k].t = texCoords[f.texCoordIndex[k]].v;
    }
    // Four corners give (0, 1, 2) and (0, 2, 3), three give just (0, 1, 2). All triangles share
    // corner 0 and keep the winding of the face.
    for (int fan = 0; fan + 2 < f.Corners(); ++fan) {
      DrawnTriangle t;
      t.corner[0] = c[0];
      t.corner[1] = c[fan + 1];
      t.corner[2] = c[fan + 2];
      t.textureSlot = f.textureSlot;
      t.twoSided = f.twoSided == 1;
      t.bindsEmptySlot = bindsEmptySlot;
      out.triangles.push_back(t);
    }
  }
}

// OctreeMesh::DrawNode: the faces of the leaves (the visible ones only when
// the rule asks), culling decided by each face. The first leaf with faces
// turns lighting off.
void AddOctreeNode(const OctreeMesh& mesh, const OctreeNode* node, const DrawRule& rule,
                   DrawnObject& out, int depth) {
  // The caller passes the root as depth 1. A null child ends the walk here, and nodes deeper than
  // kMaxDepth are left out with everything below them.
  if (!node || depth > OctreeMesh::kMaxDepth) return;
  // Applies to inner nodes as well as leaves, so one hidden node cuts off its whole subtree.
  // Without the rule the visible flag is ignored.
  if (rule.visibleLeaves && node->visible == 0) return;
  if (node->isLeaf != 1) {
    for (const OctreeNode* child : node->children) AddOctreeNode(mesh, child, rule, out, depth + 1);
    return;
  }
  // Depends on the leaf's face count, not on what passes the range test below: a leaf whose faces
  // are all out of range still turns lighting off.
  if (node->faceCount > 0) out.lightingAtFaces = DrawnSwitch::kOff;
  for (uint32_t i = 0; i < node->faceCount; ++i) {
    const Face& f = node->faces[i];
    if (!mesh.FaceInRange(f)) continue;
    DrawnTriangle t = MeshTriangle(f, mesh.vertices, mesh.normals, mesh.texCoords);
    // Taken from this face alone, unlike AddMeshFaces, where one two-sided face affects those
    // after it.
    t.twoSided = f.twoSided == 1;
    // The same node address that CollectLeaves reports, so triangles can be matched to visible
    // leaves by pointer. It is valid only as long as the octree exists.
    t.leaf = node;
    out.triangles.push_back(t);
  }
}

// Visits children in the same order as AddOctreeNode, so leaves are listed in the order their
// triangles are gathered. Visible leaves without faces are listed too.
void CollectLeaves(const OctreeNode* node, std::vector<const void*>& leaves) {
  if (!node || node->visible == 0) return;
  if (node->isLeaf == 1) {
    leaves.push_back(node);
    return;
  }
  for (const OctreeNode* child : node->children) CollectLeaves(child, leaves);
}

// Normals are directions and stay as they are under a move.
void Translate(DrawnObject& out, const Vec3& by) {
  for (DrawnTriangle& t : out.triangles)
    for (DrawnCorner& c : t.corner) c.position = c.position + by;
}

// p' = R p + offset with R the column-major rotation of the pose.
void RotateThenTranslate(DrawnObject& out, const float r[16], const Vec3& offset) {
  // Columns of R start at r[0], r[4] and r[8]. The offset is left out here because the normals go
  // through the same function and must only be rotated.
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

// MeshObject::DrawBoundsOutline's line ends.
std::vector<Vec3> BoundsOutline(const MeshObject& m) {
  // Sized up front because BoundsOutlineLines gets a bare pointer to write the line ends through.
  std::vector<Vec3> lines(kBoundsOutlineEnds);
  BoundsOutlineLines(m.boundsMin, m.boundsMax, lines.data());
  return lines;
}

// The colour is white in every case; only the opacity differs between the kinds that call this.
void SetColour(DrawnObject& out, float alpha) {
  out.setsColour = true;
  out.colour[0] = out.colour[1] = out.colour[2] = 1;
  out.colour[3] = alpha;
}

// The polygon kinds switch lighting explicitly either way, whereas AddMeshDraw reports kKept for a
// lit first face and so inherits the lighting state.
DrawnSwitch LightingOfFirstFace(bool lit) {
  return lit ? DrawnSwitch::kOn : DrawnSwitch::kOff;
}

// MeshObject::Draw: the outline when asked for, lighting off unless face 0
// is lit, the faces.
void AddMeshDraw(const MeshObject& m, bool withBounds, DrawnObject& out) {
  if (withBounds) out.outline = BoundsOutline(m);
  // Face 0 decides for the whole mesh, even if it is itself out of range and never gathered.
  if (m.faceCount > 0 && m.faces[0].lit != 1) out.lightingAtFaces = DrawnSwitch::kOff;
  AddMeshFaces(m, out);
}

// A fading kind out of its range draws nothing; in range it fades by FadeAlpha.
bool Faded(const SceneObject& o, const Vec3& eye, const DrawRule& rule, DrawnObject& out) {
  float alpha = 1;
  const bool inRange = FadeAlpha(eye.z, o.position.z, alpha);
  // Set before the early return, since an object that is not drawn from this eye may be drawn from
  // another.
  out.followsEye = true;
  if (rule.fade && !inRange) {
    // The false result only tells CollectObject to stop gathering. The object is still reported,
    // with its kind, no triangles and drawn cleared.
    out.drawn = false;
    return false;
  }
  out.blended = true;
  SetColour(out, alpha);
  return true;
}

}  // namespace

bool DrawnScene::CollectObject(SceneObject& object, const Vec3& eye, DrawnObject& out) {
  return CollectObject(object, eye, DrawRule(), out);
}

// The first matching cast wins, so a kind that derives from another must be tested before it. The
// result is true for every recognised kind, even one that yields no triangles.
bool DrawnScene::CollectObject(SceneObject& object, const Vec3& eye, const DrawRule& rule,
                               DrawnObject& out) {
  out.name = object.name;
  if (auto* marker = dynamic_cast<Marker*>(&object)) {
    out.kindCode = 11;
    out.kindName = "Marker";
    out.isPoint = true;
    out.point = marker->homePosition;  // where the record puts it
    return true;
  }
  if (auto* octree = dynamic_cast<OctreeMesh*>(&object)) {
    out.kindCode = 13;
    out.kindName = "OctreeMesh";
    AddOctreeNode(*octree, octree->root, rule, out, 1);
    return true;
  }
  if (dynamic_cast<PointListSet*>(&object)) {
    out.kindCode = 12;
    out.kindName = "PointListSet";
    out.skipped = "point lists are not exported";
    return true;
  }
  if (auto* vertexArray = dynamic_cast<VertexArrayMesh*>(&object)) {
    out.kindCode = 14;
    out.kindName = "VertexArrayMesh";
    out.skipped = "vertex-array meshes are not exported";
    // Two texture units per batch; it leaves front faces culled.
    out.notGathered = out.kindName;
    out.lightingAfter = DrawnSwitch::kOff;
    out.cullsFrontAfter = true;
    for (uint32_t i = 0; i < vertexArray->batchCount; ++i) {
      const DrawBatch& b = vertexArray->batches[i];
      if (!vertexArray->BatchInRange(b)) continue;
      // Negative counts become 0 before the conversion; converted directly they would turn into
      // huge unsigned values.
      const uint64_t n = b.count > 0 ? static_cast<uint64_t>(b.count) : 0;
      switch (b.mode) {
        // For n = 7 the cases add 2 triangles for GL_TRIANGLES, 5 for strips, fans and polygons, 2
        // for GL_QUADS and 4 for GL_QUAD_STRIP, where the odd last vertex is dropped. The n >= 3
        // and n >= 4 tests keep the unsigned subtraction from wrapping.
        case GL_TRIANGLES: out.ungatheredTriangles += n / 3; break;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
        case GL_POLYGON: out.ungatheredTriangles += n >= 3 ? n - 2 : 0; break;
        case GL_QUADS: out.ungatheredTriangles += n / 4 * 2; break;
        case GL_QUAD_STRIP: out.ungatheredTriangles += n >= 4 ? (n - 2) / 2 * 2 : 0; break;
        default: break;  // points and lines
      }
    }
    return true;
  }
  if (auto* articulated = dynamic_cast<ArticulatedMesh*>(&object)) {
    out.kindCode = 17;
    out.kindName = "ArticulatedMesh";
    // Has to run before posedVertices is read. If that is still null afterwards, no triangles are
    // added, but the lighting is reported all the same.
    articulated->PoseVertices();  // the pose the draw shows
    if (articulated->posedVertices)
      AddPolygonFaces(articulated->polygonFaces, articulated->faceCount, articulated->posedVertices,
                      nullptr, articulated->vertexCount, articulated->texCoords,
                      articulated->texCoordCount, true, out);
    out.lit = articulated->faceCount > 0 && articulated->polygonFaces[0].lit == 1;
    if (articulated->faceCount > 0) out.lightingAtFaces = LightingOfFirstFace(out.lit);
    return true;
  }
  if (auto* polygon = dynamic_cast<PolygonMesh*>(&object)) {
    out.kindCode = 16;
    out.kindName = "PolygonMesh";
    AddPolygonFaces(polygon->polygonFaces, polygon->faceCount, polygon->vertices, polygon->normals,
                    polygon->vertexCount, polygon->texCoords, polygon->texCoordCount,
                    rule.polygonBindsEmptySlot, out);
    out.lit = polygon->faceCount > 0 && polygon->polygonFaces[0].lit == 1;
    if (polygon->faceCount > 0) out.lightingAtFaces = LightingOfFirstFace(out.lit);
    return true;
  }
  auto* height = dynamic_cast<HeightField*>(&object);
  auto* wave = dynamic_cast<WaveSurface*>(&object);
  if (height || wave) {
    out.kindCode = height ? 4 : 5;
    out.kindName = height ? "HeightField" : "WaveSurface";
    out.skipped =
        "height fields and wave surfaces are drawn from grids built at run time; "
        "not exported";
    // Strip windows around the eye on two texture units.
    if (wave && wave->configured != 1) return true;  // draws nothing
    // Reached by height fields and configured wave surfaces only, so an unconfigured wave surface
    // keeps notGathered null and reports no state change.
    out.notGathered = out.kindName;
    out.lightingAfter = DrawnSwitch::kOff;
    out.bindsSlotAfter = wave ? wave->textureSlot : height->baseTextureSlot;
    return true;
  }
  auto* mesh = dynamic_cast<MeshObject*>(&object);
  // The kinds left are all meshes; for anything else the false makes Collect and Frame drop the
  // object.
  if (!mesh) return false;
  if (auto* backdrop = dynamic_cast<CameraBackdrop*>(&object)) {
    // Unlit, blended at the kind's opacity, the colour given back afterwards.
    out.kindCode = dynamic_cast<TranslucentBackdrop*>(&object) ? 2 : 3;
    out.kindName = out.kindCode == 2 ? "TranslucentBackdrop" : "Backdrop";
    out.followsEye = true;
    out.blended = true;
    SetColour(out, backdrop->opacity());
    out.restoresColour = true;
    out.lightingAtFaces = DrawnSwitch::kOff;
    AddTexturedFaces(*mesh, out);
    Vec3 p;
    Quat q;
    backdrop->CurrentPose(p, q);
    float r[16];
    QuatToMatrix(q, r);
    // Runs after the faces are gathered because it changes the triangles already in out. The
    // backdrop follows the eye in x and z but keeps its own height: eye (10, 5, 20) with p (0, 2,
    // -3) gives the offset (10, 2, 17).
    RotateThenTranslate(out, r, Vec3(eye.x + p.x, p.y, eye.z + p.z));
  } else if (dynamic_cast<FadingPanel*>(&object)) {
    // Unlit while it draws, lighting on afterwards whatever it was.
    out.kindCode = 6;
    out.kindName = "FadingPanel";
    if (!Faded(object, eye, rule, out)) return true;
    out.lightingAtFaces = DrawnSwitch::kOff;
    out.lightingAfter = DrawnSwitch::kOn;
    AddTexturedFaces(*mesh, out);
    // The panel's vertices are relative to its position, while the fading mesh below gets no such
    // move.
    Translate(out, mesh->position);
  } else if (dynamic_cast<OutlinedMesh*>(&object)) {
    out.kindCode = 0;
    out.kindName = "OutlinedMesh";
    out.lightingAtFaces = DrawnSwitch::kOff;
    // The outline is requested whatever showBounds says; the last branch follows that flag.
    AddMeshDraw(*mesh, true, out);
  } else {
    out.kindCode = 1;  // fading mesh (or a plain mesh): drawn where stored
    out.kindName = dynamic_cast<FadingMesh*>(&object) ? "FadingMesh" : "other";
    if (dynamic_cast<FadingMesh*>(&object) && !Faded(object, eye, rule, out)) return true;
    AddMeshDraw(*mesh, mesh->showBounds == 1, out);
    out.lit = mesh->faceCount > 0 && mesh->faces[0].lit == 1;
  }
  return true;
}

// For other kinds the list is left untouched, not emptied.
bool DrawnScene::VisibleLeaves(const SceneObject& object, std::vector<const void*>& leaves) {
  const auto* octree = dynamic_cast<const OctreeMesh*>(&object);
  if (!octree) return false;
  leaves.clear();
  CollectLeaves(octree->root, leaves);
  return true;
}

std::vector<DrawnObject> DrawnScene::Collect(const Scene& scene, const Vec3& eye) {
  std::vector<DrawnObject> objects;
  // Bounded by the slot array as well as by objectCount. Empty slots are skipped, and o.slot keeps
  // the real index across such gaps.
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
       ++i) {
    if (!scene.objects[i]) continue;
    DrawnObject o;
    o.slot = i;
    if (DrawnScene::CollectObject(*scene.objects[i], eye, o)) objects.push_back(std::move(o));
  }
  return objects;
}

std::vector<uint32_t> DrawnScene::DrawOrder(const Scene& scene, const VenueProfile& profile) {
  const uint32_t slots = static_cast<uint32_t>(Scene::kObjectSlots);
  const uint32_t lead = static_cast<uint32_t>(profile.leadingGroupSize);
  const uint32_t n = scene.objectCount < slots ? scene.objectCount : slots;
  // The leading group is visited in full even when objectCount is smaller: 3 objects and a group
  // of 5 give an end of 5, so slots 3 and 4 are looked at too. The loop still stops at the slot
  // array's size and leaves out empty slots.
  const uint32_t end = n > lead ? n : lead;
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < end && i < slots; ++i)
    if (scene.objects[i]) order.push_back(i);
  return order;
}

std::vector<DrawnObject> DrawnScene::Frame(const Scene& scene, const VenueProfile& profile,
                                           const Vec3& eye) {
  DrawRule rule;
  rule.fade = true;
  rule.visibleLeaves = true;
  rule.polygonBindsEmptySlot = profile.polygonBindsEmptySlot;
  std::vector<DrawnObject> objects;
  for (uint32_t i : DrawOrder(scene, profile)) {
    DrawnObject o;
    o.slot = i;
    // DrawOrder returns only filled slots, so the pointer needs no null test here.
    if (CollectObject(*scene.objects[i], eye, rule, o)) objects.push_back(std::move(o));
  }
  return objects;
}
