// The limit a frame is measured against: the triangles and lines that
// Scene::Draw sends, as the engine's own draw steps give them to a recorder
// (scene/drawn_scene.h), each with the colour, texture and state it is drawn
// with, drawn from vertex buffers with one call per texture and state
// (glMultiDrawArrays over its ranges).
//
// The gathering is done before a limit frame (Prepare) and not timed with
// it: a limit frame is its GL calls alone.
//
// A face gets the colour the fixed pipeline gives it: the global ambient
// term when it is drawn lit, its current colour when not. The objects whose
// draw asks for the eye (the backdrops, the fading kinds) are gathered again
// every frame into a stream buffer; the rest once, with every octree leaf,
// into static buffers, of which a frame draws the parts its own draw drew
// (only the leaves the last cull left visible). Two-sided faces are sent
// once, in batches with culling off: the limit draws the engine's triangles
// and no others. When a static object's triangles come out otherwise than
// they were gathered (a state before it changed), the static part is
// gathered again.
//
// The order-keeping limit (DrawOrdered) draws the same gathered triangles in
// the order the real frame sends them: one glDrawArrays per run of faces that
// share texture, blending, depth function, culling and primitive, with the
// texture bound and each state set only where it differs from the run
// before. It keeps the real frame's sequence of texture and state changes,
// and so the winner of every depth tie. Sent in immediate mode instead
// (Submission::kImmediate) it is the floor for draws that must send their
// vertices one by one: what is left between it and the vertex-buffer one is
// the cost of immediate mode itself.
//
// Not gathered: what is drawn with a second texture unit (the height
// field's detail texture, the vertex-array mesh's batches), which the
// limit's single unit cannot show; their kinds are named in NotGathered().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/gl_recorder.h"
#include "tools/venue_bench/buffer_api.h"

class Camera;
class Scene;
struct DrawnObject;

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
  void Build(const Scene& scene, const Camera& camera);
  // What the next limit frame from `camera` draws, from the engine's own
  // draw of that frame: the gathering, which is not part of a limit frame.
  void Prepare(const Camera& camera);
  // The prepared frame's drawing, with the view the camera loaded; no clear,
  // no swap. GL state is as it was afterwards.
  void Draw();
  // How the order-keeping limit sends its runs: one glDrawArrays each, or
  // vertex by vertex in immediate mode, the way the real draws must.
  enum class Submission { kArrays, kImmediate };
  // The prepared frame in draw order (see above); the counts below then
  // describe it.
  void DrawOrdered(Submission how = Submission::kArrays);

  uint64_t StaticTriangles() const { return staticTriangles_; }
  uint64_t FrameTriangles() const { return frameTriangles_; }  // of the last Draw
  uint64_t FrameDrawCalls() const { return frameDrawCalls_; }
  uint64_t FrameBinds() const { return frameBinds_; }
  uint64_t FrameStateChanges() const { return frameStateChanges_; }  // blend, depth, cull
  int Rebuilds() const { return rebuilds_; }  // times the static part was gathered again
  bool UsesBuffers() const { return api_.Available(); }
  const std::vector<std::string>& NotGathered() const { return notGathered_; }

 private:
  // What one call of the limit draws with.
  struct Key {
    uint8_t section;  // 0: the leading group, 1: the rest
    uint8_t lines;    // 1: lines (the bounds outlines), else triangles
    uint8_t blend;
    uint8_t cullOff;  // two-sided faces, drawn with culling off
    uint8_t dynamic;  // from the stream buffer
    uint32_t texture;
    uint32_t depthFunc, cullMode;
    uint8_t depthTest, texturing;
    bool operator<(const Key& o) const;
    bool operator==(const Key& o) const;
  };
  // A triangle or line as the limit draws it.
  struct Primitive {
    Key key;
    uint8_t corners;  // 3 or 2
    LimitVertex v[3];
    // Alike but for the alpha of faces drawn without blending, which
    // changes nothing they draw.
    bool SameAs(const Primitive& o) const;
  };
  // An object's primitives, or one octree leaf's.
  struct Piece {
    uint32_t slot;
    const void* group;
    std::vector<Primitive> primitives;
  };
  // Vertices [first, first + count) of the static or the stream data of the
  // order-keeping limit, all drawn with one key.
  struct Run {
    Key key;
    uint64_t first, count;
  };

  std::vector<Piece> Pieces(const DrawnObject& object, bool dynamic);
  std::size_t KeyIndex(const Key& key);
  GlFollowedState Gather(const Camera& camera);
  void UploadStatic();
  void BeginLimitState();
  void EndLimitState();

  const Scene* scene_ = nullptr;
  BufferApi api_;
  unsigned staticBuffer_ = 0, streamBuffer_ = 0;
  unsigned orderedStaticBuffer_ = 0, orderedStreamBuffer_ = 0;
  float litColour_[4] = {0, 0, 0, 1};
  GlFollowedState frameStart_;  // the state the next frame's first object meets

  // The keys in the order they were first met: the order the per-texture
  // limit draws them in.
  std::vector<Key> keys_;
  std::map<Key, std::size_t> keyIndex_;

  // The static part: the pieces of the objects that do not follow the eye,
  // as gathered; their vertices by key (with each piece's range: piece,
  // first, count), and in draw order with their runs.
  std::vector<Piece> static_;
  std::map<std::pair<uint32_t, const void*>, std::size_t> pieceOf_;  // (slot, group)
  std::set<uint32_t> followsEye_;                                    // object slots
  struct Range {
    std::size_t piece;
    uint64_t first, count;
  };
  std::vector<std::vector<Range>> staticRanges_;  // per key
  std::vector<LimitVertex> staticData_, orderedStatic_;
  std::vector<std::pair<std::size_t, std::size_t>> pieceRuns_;  // per piece: [first, last) run
  std::vector<Run> staticRuns_;
  uint64_t staticTriangles_ = 0;

  // This frame: which static pieces its draw drew, the stream part, and the
  // runs in the real frame's order.
  std::vector<bool> drawn_;  // per static piece
  bool rebuild_ = false;
  std::vector<std::vector<LimitVertex>> dynamic_;  // per key
  std::vector<LimitVertex> streamData_, orderedDynamic_;
  std::vector<Run> frameRuns_;
  std::vector<uint8_t> frameRunsDynamic_;  // per frame run: from the stream

  std::vector<GLint> firsts_;  // one key's ranges this frame
  std::vector<GLsizei> counts_;
  uint64_t frameTriangles_ = 0, frameDrawCalls_ = 0, frameBinds_ = 0, frameStateChanges_ = 0;
  int rebuilds_ = 0;
  std::vector<std::string> notGathered_;
};
