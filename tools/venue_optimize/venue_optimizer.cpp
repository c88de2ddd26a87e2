#include "tools/venue_optimize/venue_optimizer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/window_proc.h"
#include "core/allocation.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "io/input_file.h"
#include "objects/backdrop.h"
#include "objects/polygon_mesh.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/drawn_scene.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "surfaces/octree_mesh.h"
#include "tools/common/engine_session.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_bench/camera_path.h"
#include "tools/venue_optimize/face_order.h"

namespace {

// Faces closer than this to one plane (world units) may meet the depth test
// with equal depths at the distances the venues are seen from.
constexpr float kPlaneTolerance = 0.05f;
// The largest scene file read.
constexpr uint64_t kMaxSceneFile = 1ull << 30;

// What each object's draw found about its faces over all the frames looked at.
struct Seen {
  bool drawn = false;
  std::string why;  // the first reason its order must stay, or ""
};

// One frame's record: every object's drawing and the state it left.
struct FrameRecord {
  std::vector<DrawnObject> objects;
};

FrameCost CostOf(const std::vector<DrawnObject>& frame) {
  FrameCost c;
  for (const DrawnObject& o : frame) {
    c.textureChanges += o.textureChanges;
    c.batches += o.batches;
  }
  return c;
}

// True when every texel of the texture in `slot` has full alpha (or the
// texture has none): read back from GL once per texture.
bool OpaqueTexture(int32_t slot) {
  static std::map<uint32_t, bool> known;
  const uint32_t name = g_scene->GetTexture(slot);
  if (name == 0xFFFFFFFFu) return false;
  auto it = known.find(name);
  if (it != known.end()) return it->second;
  glBindTexture(GL_TEXTURE_2D, name);
  GLint alphaBits = 0, width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  bool opaque = alphaBits == 0;
  if (!opaque && width > 0 && height > 0) {
    std::vector<uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    opaque = true;
    for (std::size_t i = 3; i < texels.size() && opaque; i += 4) opaque = texels[i] == 255;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  known[name] = opaque;
  return opaque;
}

// A blended triangle that paints exactly what an unblended one would: source
// alpha 1 everywhere (unlit, so the colour's alpha, which is 1, times a
// texture without a texel of less than full alpha) under the
// (source alpha, one minus source alpha) blend.
bool BlendsOpaque(const DrawnTriangle& t, const GlDrawState& state) {
  if (state.blendSrc != GL_SRC_ALPHA || state.blendDst != GL_ONE_MINUS_SRC_ALPHA) return false;
  if (state.lighting || state.unit[1].texturing) return false;
  for (const DrawnCorner& c : t.corner)
    if (!(c.colour[3] >= 1.0f)) return false;
  if (!state.unit[0].texturing) return true;
  if (state.unit[0].envMode != GL_MODULATE && state.unit[0].envMode != GL_REPLACE) return false;
  return t.textureSlot >= 0 && OpaqueTexture(t.textureSlot);
}

void Look(const std::vector<DrawnObject>& frame, std::map<uint32_t, Seen>& seen) {
  for (const DrawnObject& o : frame) {
    if (o.triangles.empty()) continue;
    Seen& s = seen[o.slot];
    s.drawn = true;
    if (!s.why.empty()) continue;
    for (const DrawnTriangle& t : o.triangles) {
      const GlDrawState& state = o.states[t.state];
      if (state.blend && !BlendsOpaque(t, state)) {
        s.why = "its faces are blended";
      } else if (!state.depthTest) {
        s.why = "its faces are drawn without the depth test";
      } else if (state.depthFunc != GL_LESS && state.depthFunc != GL_LEQUAL) {
        s.why = o.leading ? "drawn in the leading group, whose depth test always passes"
                          : "its faces are drawn under a depth function that does not compare";
      }
      if (!s.why.empty()) break;
    }
  }
}

// The frames the order is judged by and counted on: the start view, then
// each view of the camera path (one key before each). `each` gets every
// frame; the path's costs are summed into `path`.
template <class Each>
void WalkFrames(const VenueProfile& profile, FrameCost& start, FrameCost& path, int& pathFrames,
                Each&& each) {
  g_scene->SetCameraTarget(profile.startTarget);
  g_scene->SetCameraEye(profile.startEye);
  g_scene->Update();
  std::vector<DrawnObject> frame = DrawnScene::Frame(*g_scene, g_scene->View(), GlFollowedState());
  start = CostOf(frame);
  each(frame);
  GlRecorder::Options whole;
  whole.drawsCulled = true;
  whole.drawsFaded = true;
  each(DrawnScene::Frame(*g_scene, g_scene->View(), GlFollowedState(), whole));
  path = FrameCost();
  pathFrames = 0;
  for (uint32_t key : CameraPath()) {
    HandleKey(key);
    g_scene->Update();
    frame = DrawnScene::Frame(*g_scene, g_scene->View(), GlFollowedState());
    const FrameCost c = CostOf(frame);
    path.textureChanges += c.textureChanges;
    path.batches += c.batches;
    ++pathFrames;
    each(frame);
  }
  if (pathFrames > 0) {
    path.textureChanges /= pathFrames;
    path.batches /= pathFrames;
  }
  g_scene->SetCameraTarget(profile.startTarget);
  g_scene->SetCameraEye(profile.startEye);
}

// One run of faces that the tool may rearrange: where it lies in the scene
// file and in the loaded object.
struct FaceRange {
  std::size_t fileOffset = 0;  // of the first face's bytes
  std::size_t stride = 0;      // bytes per face
  uint32_t count = 0;
  uint8_t* loaded = nullptr;  // the loaded object's faces (same layout)
  std::vector<OrderedFace> order;
  // Octree leaves: the lit flag is not read, so the first face may move, and
  // a leaf can begin with the texture the leaf drawn before it ends with.
  bool leaf = false;
};

OrderedFace Ordered(const PolygonFace& f, const Vec3* vertices) {
  OrderedFace o;
  o.texture = f.textureSlot;
  o.cornerCount = static_cast<uint32_t>(f.Corners());
  for (uint32_t k = 0; k < o.cornerCount; ++k) o.corner[k] = vertices[f.vertexIndex[k]];
  return o;
}

OrderedFace Ordered(const Face& f, const Vec3* vertices) {
  OrderedFace o;
  o.texture = f.textureSlot;
  o.cornerCount = 3;
  o.corner[0] = vertices[f.a];
  o.corner[1] = vertices[f.b];
  o.corner[2] = vertices[f.c];
  return o;
}

// Why the object's faces may not be rearranged at all, or "".
std::string FacesProblem(const SceneObject& object) {
  const Scene& scene = *g_scene;
  if (const PolygonMesh* mesh = KindCast<PolygonMesh>(&object)) {
    for (uint32_t i = 0; i < mesh->faceCount; ++i) {
      const PolygonFace& f = mesh->polygonFaces[i];
      if (!PolygonFaceInRange(f, mesh->vertexCount, mesh->texCoordCount))
        return "a face indexes past its arrays";
      if (scene.GetTexture(f.textureSlot) == 0xFFFFFFFFu)
        return "a face names an empty texture slot (what it shows depends on the face before it)";
    }
    return "";
  }
  if (const Backdrop* mesh = KindCast<Backdrop>(&object)) {
    for (uint32_t i = 0; i < mesh->faceCount; ++i) {
      if (!mesh->FaceInRange(mesh->faces[i])) return "a face indexes past its arrays";
      if (scene.GetTexture(mesh->faces[i].textureSlot) == 0xFFFFFFFFu)
        return "a face names an empty texture slot";
    }
    return "";
  }
  if (const OctreeMesh* octree = KindCast<OctreeMesh>(&object)) {
    std::string problem;
    std::vector<const OctreeNode*> nodes{octree->root};
    while (!nodes.empty() && problem.empty()) {
      const OctreeNode* node = nodes.back();
      nodes.pop_back();
      if (!node) continue;
      for (uint32_t i = 0; i < node->faceCount && problem.empty(); ++i) {
        if (!octree->FaceInRange(node->faces[i])) problem = "a face indexes past its arrays";
        if (scene.GetTexture(node->faces[i].textureSlot) == 0xFFFFFFFFu)
          problem = "a face names an empty texture slot";
      }
      for (const OctreeNode* child : node->children) nodes.push_back(child);
    }
    return problem;
  }
  return "its kind draws more than faces one after the other";
}

// The octree's leaves in the file: walks the node records from `offset`
// beside the loaded tree, noting each leaf's faces. False when the bytes do
// not hold the loaded tree.
bool LeafRanges(const std::vector<uint8_t>& bytes, std::size_t& offset, OctreeNode* node,
                const OctreeMesh& mesh, std::vector<FaceRange>& out) {
  OctreeNodeHead head;
  if (offset + sizeof head > bytes.size()) return false;
  std::memcpy(&head, bytes.data() + offset, sizeof head);
  offset += sizeof head;
  if (head.faceCount != node->faceCount || head.isLeaf != node->isLeaf) return false;
  const std::size_t faceBytes = sizeof(Face) * head.faceCount;
  if (offset + faceBytes + 32 > bytes.size()) return false;
  if (faceBytes > 0 && std::memcmp(bytes.data() + offset, node->faces, faceBytes) != 0)
    return false;
  if (node->isLeaf == 1 && node->faceCount > 0) {
    FaceRange r;
    r.leaf = true;
    r.fileOffset = offset;
    r.stride = sizeof(Face);
    r.count = node->faceCount;
    r.loaded = reinterpret_cast<uint8_t*>(node->faces);
    for (uint32_t i = 0; i < node->faceCount; ++i)
      r.order.push_back(Ordered(node->faces[i], mesh.vertices));
    out.push_back(std::move(r));
  }
  offset += faceBytes;
  uint32_t flags[8];
  std::memcpy(flags, bytes.data() + offset, sizeof flags);
  offset += sizeof flags;
  for (int k = 0; k < 8; ++k) {
    if (flags[k] != 1) continue;
    if (!node->children[k] || !LeafRanges(bytes, offset, node->children[k], mesh, out))
      return false;
  }
  return true;
}

// Where the faces of a mesh record (or a polygon mesh record) start: after
// the name, box, position and rotation (180 bytes), the vertex, normal and
// texture-coordinate arrays with their counts, the sphere and the face count.
std::size_t MeshFacesOffset(std::size_t recordStart, const MeshObject& mesh) {
  return recordStart + 180 + 4 + 24 * std::size_t{mesh.vertexCount} + 4 + 4 +
         8 * std::size_t{mesh.texCoordCount} + 16 + 4;
}

// The runs of one object of the file, read at `recordStart` (just after its
// type code) into `parsed`; false when the bytes do not hold what the loaded
// object holds.
bool RangesOf(const std::vector<uint8_t>& bytes, std::size_t recordStart, SceneObject& parsed,
              std::vector<FaceRange>& out) {
  if (PolygonMesh* mesh = KindCast<PolygonMesh>(&parsed)) {
    // name, box, position, rotation (180 bytes); the vertex, normal and
    // texture-coordinate arrays with their counts; the sphere; the face count.
    const std::size_t offset = MeshFacesOffset(recordStart, *mesh);
    const std::size_t size = sizeof(PolygonFace) * mesh->faceCount;
    if (offset + size > bytes.size() || mesh->faceCount < 3) return mesh->faceCount < 3;
    if (std::memcmp(bytes.data() + offset, mesh->polygonFaces, size) != 0) return false;
    FaceRange r;
    r.fileOffset = offset;
    r.stride = sizeof(PolygonFace);
    r.count = mesh->faceCount;
    r.loaded = reinterpret_cast<uint8_t*>(mesh->polygonFaces);
    for (uint32_t i = 0; i < mesh->faceCount; ++i)
      r.order.push_back(Ordered(mesh->polygonFaces[i], mesh->vertices));
    out.push_back(std::move(r));
    return true;
  }
  if (Backdrop* mesh = KindCast<Backdrop>(&parsed)) {
    const std::size_t offset = MeshFacesOffset(recordStart, *mesh);
    const std::size_t size = sizeof(Face) * mesh->faceCount;
    if (offset + size > bytes.size() || mesh->faceCount < 3) return mesh->faceCount < 3;
    if (std::memcmp(bytes.data() + offset, mesh->faces, size) != 0) return false;
    FaceRange r;
    r.fileOffset = offset;
    r.stride = sizeof(Face);
    r.count = mesh->faceCount;
    r.loaded = reinterpret_cast<uint8_t*>(mesh->faces);
    for (uint32_t i = 0; i < mesh->faceCount; ++i)
      r.order.push_back(Ordered(mesh->faces[i], mesh->vertices));
    out.push_back(std::move(r));
    return true;
  }
  if (OctreeMesh* octree = KindCast<OctreeMesh>(&parsed)) {
    std::size_t offset = recordStart + 128;
    return !octree->root || LeafRanges(bytes, offset, octree->root, *octree, out);
  }
  return true;
}

// The loaded object's runs, in the order RangesOf gives the parsed one's.
void LoadedRuns(SceneObject& object, std::vector<uint8_t*>& runs) {
  if (PolygonMesh* mesh = KindCast<PolygonMesh>(&object)) {
    if (mesh->faceCount >= 3) runs.push_back(reinterpret_cast<uint8_t*>(mesh->polygonFaces));
    return;
  }
  if (Backdrop* mesh = KindCast<Backdrop>(&object)) {
    if (mesh->faceCount >= 3) runs.push_back(reinterpret_cast<uint8_t*>(mesh->faces));
    return;
  }
  if (OctreeMesh* octree = KindCast<OctreeMesh>(&object)) {
    std::function<void(OctreeNode*)> walk = [&](OctreeNode* node) {
      if (!node) return;
      if (node->isLeaf == 1 && node->faceCount > 0)
        runs.push_back(reinterpret_cast<uint8_t*>(node->faces));
      for (OctreeNode* child : node->children) walk(child);
    };
    walk(octree->root);
  }
}

void Permute(uint8_t* faces, std::size_t stride, const std::vector<uint32_t>& order) {
  std::vector<uint8_t> copy(faces, faces + stride * order.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    std::memcpy(faces + stride * k, copy.data() + stride * order[k], stride);
}

std::string Describe(uint32_t slot, const SceneObject& object, const std::string& file) {
  char head[64];
  std::snprintf(head, sizeof head, "slot %u ", slot);
  return head + std::string(KindName(object.kind())) + " \"" + object.name + "\" (" + file + ")";
}

bool SameStates(const std::vector<DrawnObject>& a, const std::vector<DrawnObject>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].slot != b[i].slot || a[i].triangles.size() != b[i].triangles.size()) return false;
    if (!a[i].exit.SameDrawing(b[i].exit)) return false;
  }
  return true;
}

}  // namespace

bool OptimizeVenue(const VenueProfile& profile, const std::string& dataDir,
                   const OptimizeOptions& options, OptimizeReport& report, std::string& error) {
  std::string folder = dataDir;
  if (folder.empty() || folder[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
      error = "cannot tell the working folder";
      return false;
    }
    folder = std::string(cwd) + "/" + folder;
  }
  // Locked from before the venue is read until its new files are in place.
  VenueTransaction change;
  if (options.write && !change.Begin(folder, error)) return false;
  if (!options.write && !SettleVenueFolders(folder, error)) return false;

  EngineSession session;
  if (!session.Start(profile, folder, error)) return false;

  // Before: what each object's draws allow, and the frames' costs and states.
  std::map<uint32_t, Seen> seen;
  std::vector<std::vector<DrawnObject>> before;
  WalkFrames(profile, report.startBefore, report.pathBefore, report.pathFrames,
             [&](const std::vector<DrawnObject>& frame) {
               Look(frame, seen);
               before.push_back(frame);
             });

  // The scene files in load order, each object beside the slot it took.
  struct FileChange {
    std::string path;
    std::vector<uint8_t> bytes;
    bool changed = false;
  };
  std::vector<FileChange> files;
  std::vector<uint32_t> changedSlots;  // beside report.changed
  uint32_t slot = 0;
  for (const VenueGroup& group : profile.loadList) {
    FileChange file;
    file.path = ResolveDataPath(group.sceneFile);
    std::string problem;
    if (!io::ReadRegular(file.path, kMaxSceneFile, file.bytes, problem)) {
      report.kept.push_back(std::string(group.sceneFile) + ": " + problem);
      // A file the program skips takes no slots.
      continue;
    }
    ByteCursor cursor(file.bytes.data(), file.bytes.size());
    uint32_t count = 0;
    if (!cursor.U32(count)) {
      report.kept.push_back(std::string(group.sceneFile) + ": holds no object count");
      continue;
    }
    bool lined = true;
    for (uint32_t i = 0; i < count && lined; ++i) {
      uint32_t code = 0;
      if (!cursor.U32(code)) break;
      std::unique_ptr<SceneObject, void (*)(SceneObject*)> parsed(
          CreateObjectOfKind(code), [](SceneObject* o) { DeleteObject(o); });
      if (!parsed) break;
      const std::size_t recordStart = static_cast<std::size_t>(cursor.Offset());
      parsed->Init();
      if (parsed->Load(cursor, 0) != 0 || !cursor.Ok()) break;
      SceneObject* loaded =
          slot < static_cast<uint32_t>(Scene::kObjectSlots) && slot < g_scene->objectCount
              ? g_scene->objects[slot]
              : nullptr;
      const uint32_t thisSlot = slot++;
      if (!loaded || loaded->kind() != parsed->kind() ||
          std::strcmp(loaded->name, parsed->name) != 0) {
        report.kept.push_back(std::string(group.sceneFile) +
                              ": its objects are not in the slots the load gave them");
        lined = false;
        break;
      }
      const ObjectKind kind = loaded->kind();
      if (kind != ObjectKind::kPolygonMesh && kind != ObjectKind::kOctreeMesh &&
          kind != ObjectKind::kBackdrop)
        continue;
      const std::string name = Describe(thisSlot, *loaded, group.sceneFile);
      const Seen& s = seen[thisSlot];
      std::string why = !s.drawn ? "not drawn from the start view or along the path" : s.why;
      if (why.empty()) why = FacesProblem(*loaded);
      std::vector<FaceRange> ranges;
      if (why.empty() && !RangesOf(file.bytes, recordStart, *parsed, ranges))
        why = "its record does not hold the faces it loads";
      std::vector<uint8_t*> runs;
      LoadedRuns(*loaded, runs);
      if (why.empty() && runs.size() != ranges.size())
        why = "its loaded faces differ from its record";
      if (!why.empty()) {
        report.kept.push_back(name + ": " + why);
        continue;
      }
      uint32_t oldChanges = 0, newChanges = 0;
      for (std::size_t r = 0; r < ranges.size(); ++r) {
        FaceRange& range = ranges[r];
        std::vector<uint32_t> identity(range.count);
        for (uint32_t k = 0; k < range.count; ++k) identity[k] = k;
        RunEnds ends;
        if (range.leaf) {
          ends.keepsFirst = false;
          if (r > 0 && ranges[r - 1].leaf) {
            ends.knowsBound = true;
            ends.bound = ranges[r - 1].order.back().texture;  // the last face stays last
          }
        }
        const std::vector<uint32_t> order = OrderByTexture(range.order, kPlaneTolerance, ends);
        const uint32_t was = TextureChanges(range.order, identity, ends);
        const uint32_t now = TextureChanges(range.order, order, ends);
        oldChanges += was;
        if (now >= was) {
          newChanges += was;
          continue;
        }
        newChanges += now;
        Permute(file.bytes.data() + range.fileOffset, range.stride, order);
        Permute(runs[r], range.stride, order);
        file.changed = true;
      }
      if (newChanges < oldChanges) changedSlots.push_back(thisSlot);
      if (newChanges < oldChanges)
        report.changed.push_back(name + ": faces in texture order, " + std::to_string(oldChanges) +
                                 " texture runs to " + std::to_string(newChanges));
      else
        report.kept.push_back(name + ": its faces are in texture order already");
    }
    if (!lined) break;
    files.push_back(std::move(file));
  }

  // After: the same frames from the rearranged scene; every object must
  // leave the state it left before.
  std::size_t frame = 0;
  bool same = true;
  std::vector<DrawnObject> startAfter;
  WalkFrames(profile, report.startAfter, report.pathAfter, report.pathFrames,
             [&](const std::vector<DrawnObject>& f) {
               if (frame >= before.size() || !SameStates(before[frame], f)) same = false;
               if (frame == 0) startAfter = f;
               ++frame;
             });
  for (std::size_t c = 0; c < report.changed.size(); ++c) {
    std::string& line = report.changed[c];
    const uint32_t changedSlot = changedSlots[c];
    uint32_t was = 0, now = 0;
    for (const DrawnObject& o : before[0])
      if (o.slot == changedSlot) was += o.textureChanges;
    for (const DrawnObject& o : startAfter)
      if (o.slot == changedSlot) now += o.textureChanges;
    line += "; from the start view " + std::to_string(was) + " texture changes to " +
            std::to_string(now);
  }
  if (!same) {
    error =
        "the rearranged venue leaves another state between objects than the venue did; "
        "nothing written";
    return false;
  }

  bool any = false;
  for (const FileChange& f : files)
    if (f.changed) {
      any = true;
      report.files.push_back(f.path);
      if (options.write && !change.Write(folder + "/" + f.path, f.bytes, error)) return false;
    }
  if (!any) {
    report.unchanged = "no object's faces could be put in an order of fewer texture changes safely";
    return true;
  }
  if (options.write && !change.Commit(error)) return false;
  return true;
}
