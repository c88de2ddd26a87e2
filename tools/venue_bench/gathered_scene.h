// The limit a frame is measured against: the triangles that Scene::Draw sends,
// as the shared gatherer (DrawnScene) reports them, with the colour, texture
// and blend state each one is drawn with, drawn from vertex buffers with one
// call per texture and state (glMultiDrawArrays over its ranges).
//
// The gatherer places the vertices and says what each draw does to the
// state; this class follows that state from object to object (lighting,
// current colour, bound texture), so a face gets the colour the fixed
// pipeline gives it: the global ambient term when lit, the current colour
// when not. The kinds that follow the eye (the backdrops, the fading kinds)
// are gathered again every frame into a stream buffer; the rest once. Of the
// octree only the leaves the last cull left visible are drawn, and two-sided
// faces are sent once, in batches with culling off: the limit draws the
// engine's triangles and no others.
//
// The order-keeping limit (DrawOrdered) draws the same gathered triangles in
// the order the real frame sends them: one glDrawArrays per run of faces that
// share texture, blending, depth function, culling and primitive, with the
// texture bound and each state set only where it differs from the run
// before. Two-sided faces are sent once, in a run with culling off, as the
// real draw sends them. It keeps the real frame's sequence of texture and
// state changes, and so the winner of every depth tie. Sent in immediate mode
// instead (Submission::kImmediate) it is the floor for draws that must send
// their vertices one by one: what is left between it and the vertex-buffer
// one is the cost of immediate mode itself.
//
// Not gathered: the height field and the configured wave surface (strip
// windows around the eye on two texture units) and the vertex-array mesh
// (two texture units; it also leaves unit 1 active and culls front faces for
// everything after it). Their names are in NotGathered().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/vector_math.h"
#include "tools/common/drawn_scene.h"
#include "tools/venue_bench/buffer_api.h"

class Scene;
class SceneObject;
struct VenueProfile;

struct LimitVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

class GatheredScene {
 public:
  GatheredScene() = default;
  ~GatheredScene();
  GatheredScene(const GatheredScene&) = delete;
  GatheredScene& operator=(const GatheredScene&) = delete;

  // Gathers the scene as the last real frame left it (the GL state at the end
  // of that frame is where the first object's state comes from).
  void Build(const Scene& scene, const VenueProfile& profile, const Vec3& eye);
  // One frame's drawing from the eye, with the view the camera loaded; no
  // clear, no swap. GL state is as it was afterwards.
  void Draw(const Vec3& eye);
  // How the order-keeping limit sends its runs: one glDrawArrays each, or
  // vertex by vertex in immediate mode, the way the real draws must.
  enum class Submission { kArrays, kImmediate };
  // The same frame in draw order (see above); the counts below then describe it.
  void DrawOrdered(const Vec3& eye, Submission how = Submission::kArrays);

  uint64_t StaticTriangles() const { return staticVertexCount_ / 3; }
  uint64_t FrameTriangles() const { return frameTriangles_; }  // of the last Draw
  uint64_t FrameDrawCalls() const { return frameDrawCalls_; }
  uint64_t FrameBinds() const { return frameBinds_; }
  uint64_t FrameStateChanges() const { return frameStateChanges_; }  // blend, depth, cull
  int Rebuilds() const { return rebuilds_; }  // state changes that re-gathered the static part
  bool UsesBuffers() const { return api_.Available(); }
  const std::vector<std::string>& NotGathered() const { return notGathered_; }

  // What the fixed pipeline works with while an object draws.
  struct DrawState {
    bool lighting = true;
    float colour[4] = {1, 1, 1, 1};
    uint32_t bound = 0;  // texture name bound on unit 0
    bool operator==(const DrawState& o) const;
    bool operator!=(const DrawState& o) const { return !(*this == o); }
    bool SameWithoutBlending(const DrawState& o) const;
  };

 private:
  struct BatchKey {
    uint8_t section;  // 0: the leading group, 1: the rest
    uint8_t outline;  // 1: bounds lines, drawn without texture and depth test
    uint8_t blend;
    uint8_t cullOff;  // two-sided faces, drawn with culling off
    uint8_t dynamic;
    uint32_t texture;
    bool operator<(const BatchKey& o) const;
  };
  enum class Pass { kBuild, kFrame };
  // A run of the order-keeping limit: vertices [first, first + count) of the
  // static or the stream data, all drawn with one key.
  struct RunKey {
    uint8_t section;
    uint8_t outline;
    uint8_t blend;
    uint8_t cullOff;
    uint32_t texture;
    bool operator==(const RunKey& o) const;
  };
  struct Run {
    RunKey key;
    uint8_t dynamic;
    uint64_t first, count;
  };

  // Vertices [first, first + count) of a key's static vertices, all of one
  // octree leaf (or of none).
  struct Segment {
    const void* leaf;
    uint64_t first, count;
  };

  void Walk(const Vec3& eye, Pass pass);
  void GatherObject(const DrawnObject& drawn);
  void Prepare(const Vec3& eye);
  void AppendStaticRuns(uint32_t slot, const SceneObject* object);
  void BeginLimitState();
  void EndLimitState();
  LimitVertex Vertex(const Vec3& p, float u, float v, bool outline) const;
  void Emit(const Vec3& p, float u, float v, bool cullOff, bool outline = false,
            const void* leaf = nullptr);
  void EmitOrdered(const Vec3& p, float u, float v, bool outline, bool cullOff);
  void EmitTriangle(const Vec3 p[3], const float uv[3][2], bool twoSided, const void* leaf);
  void Note(const char* kind);
  std::vector<LimitVertex>& Sink(bool outline, bool cullOff, const void* leaf);
  void UploadStatic();

  const Scene* scene_ = nullptr;
  const VenueProfile* profile_ = nullptr;
  BufferApi api_;
  unsigned staticBuffer_ = 0, streamBuffer_ = 0;

  std::map<BatchKey, int> keyIndex_;
  std::vector<BatchKey> order_;
  std::vector<std::vector<LimitVertex>> staticVertices_, dynamicVertices_;
  std::vector<std::vector<Segment>> staticSegments_;  // per key
  std::vector<GLint> firsts_;                         // one key's ranges this frame
  std::vector<GLsizei> counts_;
  std::vector<LimitVertex> staticData_, streamData_;
  std::vector<std::pair<uint64_t, uint64_t>> staticRanges_;  // first, count per key
  uint64_t staticVertexCount_ = 0;

  // The order-keeping limit's data: runs per object slot for the static
  // part, gathered again every frame for the objects that follow the eye.
  std::vector<LimitVertex> orderedStatic_, orderedDynamic_;
  std::vector<Run> staticRuns_, dynamicRuns_, frameRuns_;
  std::vector<std::pair<std::size_t, std::size_t>> objectRuns_;  // static runs [first, last)
  std::unordered_map<const void*, std::pair<std::size_t, std::size_t>> leafRuns_;
  std::unordered_set<const void*> visibleLeaves_;  // octree leaves the last cull left visible
  std::vector<const void*> leaves_;
  std::size_t objectFirstRun_ = 0;  // runs before it belong to earlier objects (or leaves)
  unsigned orderedStaticBuffer_ = 0, orderedStreamBuffer_ = 0;

  // Walk state.
  DrawState state_;
  DrawState frameStart_;
  std::vector<DrawState> entry_, exit_;  // per object slot, from the last build
  std::vector<bool> followsEye_;         // per object slot: gathered again every frame
  uint8_t section_ = 0;
  bool blend_ = false;
  bool dynamic_ = false;
  bool collect_ = true;
  bool rebuild_ = false;
  bool cullFront_ = false;
  float litColour_[4] = {0, 0, 0, 1};

  uint64_t frameTriangles_ = 0, frameDrawCalls_ = 0, frameBinds_ = 0, frameStateChanges_ = 0;
  int rebuilds_ = 0;
  std::vector<std::string> notGathered_;
};
