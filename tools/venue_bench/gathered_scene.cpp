#include "tools/venue_bench/gathered_scene.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/drawn_scene.h"
#include "scene/scene.h"

namespace {

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The stream buffer's vertices for this frame (nothing to upload without
// buffer objects: the client copy is drawn from directly).
void UploadStream(const BufferApi& api, GLuint& buffer, const std::vector<LimitVertex>& data) {
  if (!api.Available()) return;
  if (!buffer) api.genBuffers(1, &buffer);
  if (data.empty()) return;
  api.bindBuffer(GL_ARRAY_BUFFER, buffer);
  api.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(LimitVertex)),
                 data.data(), GL_STREAM_DRAW);
}

// The vertex arrays of a limit frame, from its static or its stream
// vertices (buffer objects where there are, else the client copies), set
// again only when the source changes.
class VertexSource {
 public:
  VertexSource(const BufferApi& api, GLuint staticBuffer, GLuint streamBuffer,
               const std::vector<LimitVertex>& staticData,
               const std::vector<LimitVertex>& streamData)
      : api_(api),
        buffers_{staticBuffer, streamBuffer},
        data_{staticData.data(), streamData.data()} {}

  void Use(bool stream) {
    const int which = stream ? 1 : 0;
    if (which == current_) return;
    current_ = which;
    const LimitVertex* base = nullptr;
    if (api_.Available())
      api_.bindBuffer(GL_ARRAY_BUFFER, buffers_[which]);
    else
      base = data_[which];
    const char* b = reinterpret_cast<const char*>(base);
    glVertexPointer(3, GL_FLOAT, sizeof(LimitVertex), b + offsetof(LimitVertex, x));
    glTexCoordPointer(2, GL_FLOAT, sizeof(LimitVertex), b + offsetof(LimitVertex, u));
    glColorPointer(4, GL_FLOAT, sizeof(LimitVertex), b + offsetof(LimitVertex, r));
  }

 private:
  const BufferApi& api_;
  GLuint buffers_[2];
  const LimitVertex* data_[2];
  int current_ = -1;
};

// The draw state of one limit frame, each setting made only where it
// changes; the first depth function and blending are always set. Lines
// leave culling as it is.
class LimitState {
 public:
  explicit LimitState(uint64_t* changes = nullptr) : changes_(changes) {}

  // The group's depth function, blending and culling count as state changes.
  template <class Key>
  void Set(const Key& k) {
    if (Change(section_, k.section, true)) glDepthFunc(k.depthFunc);
    if (Change(depthTest_, k.depthTest, false)) Switch(GL_DEPTH_TEST, k.depthTest);
    if (Change(texturing_, k.texturing, false)) Switch(GL_TEXTURE_2D, k.texturing);
    if (Change(blend_, k.blend, true)) Switch(GL_BLEND, k.blend);
    if (k.lines) return;
    if (Change(cullOff_, k.cullOff, true)) Switch(GL_CULL_FACE, !k.cullOff);
    if (Change(cullMode_, k.cullMode, false)) glCullFace(k.cullMode);
  }

 private:
  static void Switch(GLenum cap, bool on) {
    if (on)
      glEnable(cap);
    else
      glDisable(cap);
  }
  bool Change(int64_t& now, int64_t want, bool counted) {
    if (now == want) return false;
    if (counted && changes_ && now != -1) ++*changes_;
    now = want;
    return true;
  }
  uint64_t* changes_;
  // -1: not set yet. Culling, depth testing and texturing are on from
  // BeginLimitState, culling back faces.
  int64_t section_ = -1, depthTest_ = 1, texturing_ = 1, blend_ = -1, cullOff_ = 0,
          cullMode_ = GL_BACK;
};

}  // namespace

bool GatheredScene::Key::operator<(const Key& o) const {
  return std::tie(section, lines, blend, cullOff, dynamic, texture, depthFunc, cullMode, depthTest,
                  texturing) < std::tie(o.section, o.lines, o.blend, o.cullOff, o.dynamic,
                                        o.texture, o.depthFunc, o.cullMode, o.depthTest,
                                        o.texturing);
}

bool GatheredScene::Key::operator==(const Key& o) const {
  return !(*this < o) && !(o < *this);
}

bool GatheredScene::Primitive::SameAs(const Primitive& o) const {
  if (!(key == o.key) || corners != o.corners) return false;
  for (int k = 0; k < corners; ++k) {
    const LimitVertex &a = v[k], &b = o.v[k];
    if (a.x != b.x || a.y != b.y || a.z != b.z || a.u != b.u || a.v != b.v || a.r != b.r ||
        a.g != b.g || a.b != b.b || (key.blend && a.a != b.a))
      return false;
  }
  return true;
}

GatheredScene::~GatheredScene() {
  if (!api_.Available()) return;
  for (unsigned* b : {&staticBuffer_, &streamBuffer_, &orderedStaticBuffer_, &orderedStreamBuffer_})
    if (*b) api_.deleteBuffers(1, b);
}

// An object's triangles and lines in the order sent, each as the limit draws
// it, split where the octree leaf changes. What is drawn with a second
// texture unit is left out and its kind named.
std::vector<GatheredScene::Piece> GatheredScene::Pieces(const DrawnObject& o, bool dynamic) {
  std::vector<Piece> pieces;
  auto add = [&](const GlDrawState& s, bool lines, const DrawnCorner* corners, int n,
                 const void* group) {
    if (s.unit[1].texturing) {
      const char* name = KindName(o.kind);
      if (std::find(notGathered_.begin(), notGathered_.end(), name) == notGathered_.end())
        notGathered_.push_back(name);
      return;
    }
    Primitive p;
    Key& k = p.key;
    k.section = o.leading ? 0 : 1;
    k.lines = lines ? 1 : 0;
    k.blend = s.blend ? 1 : 0;
    k.cullOff = !lines && !s.cullFace ? 1 : 0;
    k.dynamic = dynamic ? 1 : 0;
    k.texturing = s.unit[0].texturing ? 1 : 0;
    k.texture = k.texturing ? s.unit[0].texture : 0;
    k.depthFunc = s.depthFunc;
    k.cullMode = lines ? GL_BACK : s.cullMode;
    k.depthTest = s.depthTest ? 1 : 0;
    p.corners = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
      const DrawnCorner& c = corners[i];
      // With lighting on and no light unit enabled, the global ambient term
      // on the front material; with lighting off, the current colour. GL
      // clamps both.
      const float* colour = s.lighting ? litColour_ : c.colour;
      p.v[i] = LimitVertex{c.position.x,          c.position.y,          c.position.z,
                           k.texturing ? c.s : 0, k.texturing ? c.t : 0, Clamp01(colour[0]),
                           Clamp01(colour[1]),    Clamp01(colour[2]),    Clamp01(colour[3])};
    }
    KeyIndex(k);
    if (pieces.empty() || pieces.back().group != group) pieces.push_back(Piece{o.slot, group, {}});
    pieces.back().primitives.push_back(p);
  };
  std::size_t line = 0;
  for (std::size_t t = 0; t <= o.triangles.size(); ++t) {
    for (; line < o.lines.size() && o.lines[line].beforeTriangle == t; ++line)
      add(o.states[o.lines[line].state], true, o.lines[line].end, 2, nullptr);
    if (t == o.triangles.size()) break;
    const DrawnTriangle& tri = o.triangles[t];
    add(o.states[tri.state], false, tri.corner, 3, tri.group);
  }
  return pieces;
}

std::size_t GatheredScene::KeyIndex(const Key& key) {
  const auto found = keyIndex_.find(key);
  if (found != keyIndex_.end()) return found->second;
  keyIndex_[key] = keys_.size();
  keys_.push_back(key);
  staticRanges_.emplace_back();
  dynamic_.emplace_back();
  return keys_.size() - 1;
}

// The static part from the frame the engine draws from `camera` with every
// octree leaf, and the state that frame ends in; the objects that follow
// the eye are only noted (their keys too).
GlFollowedState GatheredScene::Gather(const Camera& camera) {
  GlRecorder::Options whole;
  whole.drawsCulled = true;
  static_.clear();
  pieceOf_.clear();
  followsEye_.clear();
  const std::vector<DrawnObject> frame = DrawnScene::Frame(*scene_, camera, frameStart_, whole);
  for (const DrawnObject& o : frame) {
    if (o.readsEye) followsEye_.insert(o.slot);
    for (Piece& p : Pieces(o, o.readsEye)) {
      if (o.readsEye) continue;
      pieceOf_[{p.slot, p.group}] = static_.size();
      static_.push_back(std::move(p));
    }
  }
  return frame.empty() ? frameStart_ : frame.back().exit;
}

// The static part's vertices by key, each piece's range among them, and the
// same in draw order with their runs.
void GatheredScene::UploadStatic() {
  for (auto& r : staticRanges_) r.clear();
  std::vector<std::vector<LimitVertex>> byKey(keys_.size());
  orderedStatic_.clear();
  staticRuns_.clear();
  pieceRuns_.assign(static_.size(), {0, 0});
  staticTriangles_ = 0;
  for (std::size_t i = 0; i < static_.size(); ++i) {
    pieceRuns_[i].first = staticRuns_.size();
    for (const Primitive& p : static_[i].primitives) {
      const std::size_t k = KeyIndex(p.key);
      std::vector<LimitVertex>& v = byKey[k];
      std::vector<Range>& ranges = staticRanges_[k];
      if (ranges.empty() || ranges.back().piece != i) ranges.push_back({i, v.size(), 0});
      ranges.back().count += p.corners;
      v.insert(v.end(), p.v, p.v + p.corners);
      if (staticRuns_.size() == pieceRuns_[i].first || !(staticRuns_.back().key == p.key))
        staticRuns_.push_back(Run{p.key, orderedStatic_.size(), 0});
      orderedStatic_.insert(orderedStatic_.end(), p.v, p.v + p.corners);
      staticRuns_.back().count += p.corners;
      if (!p.key.lines) ++staticTriangles_;
    }
    pieceRuns_[i].second = staticRuns_.size();
  }
  staticData_.clear();
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const uint64_t base = staticData_.size();
    for (Range& r : staticRanges_[k]) r.first += base;
    staticData_.insert(staticData_.end(), byKey[k].begin(), byKey[k].end());
  }
  if (!api_.Available()) return;
  for (auto [buffer, data] :
       {std::pair<unsigned*, const std::vector<LimitVertex>*>{&staticBuffer_, &staticData_},
        {&orderedStaticBuffer_, &orderedStatic_}}) {
    if (!*buffer) api_.genBuffers(1, buffer);
    api_.bindBuffer(GL_ARRAY_BUFFER, *buffer);
    api_.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->size() * sizeof(LimitVertex)),
                    data->data(), GL_STATIC_DRAW);
  }
  api_.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void GatheredScene::Build(const Scene& scene, const Camera& camera) {
  scene_ = &scene;
  if (!api_.Available()) api_.Load();
  notGathered_.clear();
  keys_.clear();
  keyIndex_.clear();
  staticRanges_.clear();
  dynamic_.clear();

  // Lit faces: emission + global ambient x material ambient, alpha from the
  // diffuse material (no light unit is ever enabled).
  float ambient[4], materialAmbient[4], emission[4], diffuse[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  for (int i = 0; i < 3; ++i) litColour_[i] = emission[i] + ambient[i] * materialAmbient[i];
  litColour_[3] = diffuse[3];

  // The state the last real frame left is the state the next one starts
  // with; when a frame from it does not end in it, the frames are not yet in
  // step: once round again from where it ends.
  frameStart_ = GlFollowedState::FromContext();
  const GlFollowedState end = Gather(camera);
  if (!end.SameDrawing(frameStart_)) {
    frameStart_ = end;
    Gather(camera);
  }
  UploadStatic();
}

// This frame's own draw: the objects that follow the eye into the stream
// part, the static pieces it drew marked, and the runs in its order. A
// static piece drawn otherwise than it was gathered gathers the static part
// again.
void GatheredScene::Prepare(const Camera& camera) {
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<DrawnObject> frame = DrawnScene::Frame(*scene_, camera, frameStart_);
    drawn_.assign(static_.size(), false);
    for (auto& v : dynamic_) v.clear();
    orderedDynamic_.clear();
    frameRuns_.clear();
    frameRunsDynamic_.clear();
    bool same = true;
    for (const DrawnObject& o : frame) {
      const bool follows = followsEye_.count(o.slot) != 0;
      for (const Piece& piece : Pieces(o, follows)) {
        if (follows) {
          for (const Primitive& p : piece.primitives) {
            std::vector<LimitVertex>& v = dynamic_[KeyIndex(p.key)];
            v.insert(v.end(), p.v, p.v + p.corners);
            if (frameRuns_.empty() || !frameRunsDynamic_.back() ||
                !(frameRuns_.back().key == p.key))
              frameRuns_.push_back(Run{p.key, orderedDynamic_.size(), 0}),
                  frameRunsDynamic_.push_back(1);
            orderedDynamic_.insert(orderedDynamic_.end(), p.v, p.v + p.corners);
            frameRuns_.back().count += p.corners;
          }
          continue;
        }
        const auto at = pieceOf_.find({piece.slot, piece.group});
        const Piece* built = at == pieceOf_.end() ? nullptr : &static_[at->second];
        bool alike = built && built->primitives.size() == piece.primitives.size();
        for (std::size_t i = 0; alike && i < piece.primitives.size(); ++i)
          alike = piece.primitives[i].SameAs(built->primitives[i]);
        if (!alike) {
          same = false;
          continue;
        }
        drawn_[at->second] = true;
        for (std::size_t r = pieceRuns_[at->second].first; r < pieceRuns_[at->second].second; ++r)
          frameRuns_.push_back(staticRuns_[r]), frameRunsDynamic_.push_back(0);
      }
    }
    const GlFollowedState end = frame.empty() ? frameStart_ : frame.back().exit;
    if (same || pass == 1) {
      frameStart_ = end;
      return;
    }
    ++rebuilds_;
    Gather(camera);
    UploadStatic();
  }
}

// Both limits draw unlit from colour arrays on texture unit 0, depth-tested
// and culling as the real frame does; the real frame's state comes back
// afterwards.
void GatheredScene::BeginLimitState() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  if (arb::glActiveTextureARB) {
    arb::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    arb::glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    arb::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    arb::glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
}

void GatheredScene::EndLimitState() {
  if (api_.Available()) api_.bindBuffer(GL_ARRAY_BUFFER, 0);
  glPopClientAttrib();
  glPopAttrib();
}

void GatheredScene::Draw() {
  streamData_.clear();
  std::vector<std::pair<uint64_t, uint64_t>> streamRanges(keys_.size(), {0, 0});
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    streamRanges[k] = {streamData_.size(), dynamic_[k].size()};
    streamData_.insert(streamData_.end(), dynamic_[k].begin(), dynamic_[k].end());
  }
  BeginLimitState();
  UploadStream(api_, streamBuffer_, streamData_);
  VertexSource source(api_, staticBuffer_, streamBuffer_, staticData_, streamData_);
  LimitState state;
  uint32_t bound = 0xFFFFFFFEu;
  frameTriangles_ = frameDrawCalls_ = frameBinds_ = 0;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const Key& key = keys_[k];
    // The key's vertices this frame: its stream range, or the ranges of the
    // static pieces this frame drew, next ones joined.
    firsts_.clear();
    counts_.clear();
    uint64_t vertices = 0;
    auto add = [&](uint64_t first, uint64_t count) {
      if (count == 0) return;
      vertices += count;
      if (!firsts_.empty() &&
          static_cast<uint64_t>(firsts_.back()) + static_cast<uint64_t>(counts_.back()) == first) {
        counts_.back() += static_cast<GLsizei>(count);
        return;
      }
      firsts_.push_back(static_cast<GLint>(first));
      counts_.push_back(static_cast<GLsizei>(count));
    };
    if (key.dynamic)
      add(streamRanges[k].first, streamRanges[k].second);
    else
      for (const Range& r : staticRanges_[k])
        if (drawn_[r.piece]) add(r.first, r.count);
    if (vertices == 0) continue;
    source.Use(key.dynamic);
    state.Set(key);
    if (!key.lines && key.texturing && key.texture != bound) {
      bound = key.texture;
      glBindTexture(GL_TEXTURE_2D, bound);
      ++frameBinds_;
    }
    // One call per key: glMultiDrawArrays over its ranges where there is.
    const GLenum mode = key.lines ? GL_LINES : GL_TRIANGLES;
    if (api_.multiDrawArrays && firsts_.size() > 1) {
      api_.multiDrawArrays(mode, firsts_.data(), counts_.data(),
                           static_cast<GLsizei>(firsts_.size()));
      ++frameDrawCalls_;
    } else {
      for (std::size_t r = 0; r < firsts_.size(); ++r) glDrawArrays(mode, firsts_[r], counts_[r]);
      frameDrawCalls_ += firsts_.size();
    }
    if (!key.lines) frameTriangles_ += vertices / 3;
  }
  EndLimitState();
}

namespace {

// A run of the order-keeping limit sent vertex by vertex between one
// glBegin/glEnd, as the real draws send theirs (colour, texture coordinate,
// vertex per corner).
void SendImmediate(GLenum mode, const LimitVertex* v, GLsizei count) {
  glBegin(mode);
  for (GLsizei i = 0; i < count; ++i, ++v) {
    glColor4f(v->r, v->g, v->b, v->a);
    glTexCoord2f(v->u, v->v);
    glVertex3f(v->x, v->y, v->z);
  }
  glEnd();
}

}  // namespace

void GatheredScene::DrawOrdered(Submission how) {
  BeginLimitState();
  if (how == Submission::kArrays) UploadStream(api_, orderedStreamBuffer_, orderedDynamic_);
  VertexSource source(api_, orderedStaticBuffer_, orderedStreamBuffer_, orderedStatic_,
                      orderedDynamic_);
  frameTriangles_ = frameDrawCalls_ = frameBinds_ = frameStateChanges_ = 0;
  LimitState state(&frameStateChanges_);
  uint32_t bound = 0xFFFFFFFEu;
  for (std::size_t k = 0; k < frameRuns_.size();) {
    // Runs next to each other with one key and in one buffer are one draw:
    // the static runs of neighbouring objects follow each other in the buffer.
    const Run& run = frameRuns_[k];
    const bool stream = frameRunsDynamic_[k] != 0;
    uint64_t count = run.count;
    std::size_t next = k + 1;
    while (next < frameRuns_.size() && frameRuns_[next].key == run.key &&
           frameRunsDynamic_[next] == frameRunsDynamic_[k] &&
           frameRuns_[next].first == run.first + count)
      count += frameRuns_[next++].count;
    k = next;
    if (count == 0) continue;
    if (how == Submission::kArrays) source.Use(stream);
    const Key& key = run.key;
    state.Set(key);
    if (!key.lines && key.texturing && key.texture != bound) {
      bound = key.texture;
      glBindTexture(GL_TEXTURE_2D, bound);
      ++frameBinds_;
    }
    const GLint first = static_cast<GLint>(run.first);
    const GLsizei n = static_cast<GLsizei>(count);
    const GLenum mode = key.lines ? GL_LINES : GL_TRIANGLES;
    if (how == Submission::kImmediate)
      SendImmediate(mode, (stream ? orderedDynamic_.data() : orderedStatic_.data()) + first, n);
    else
      glDrawArrays(mode, first, n);
    if (!key.lines) frameTriangles_ += count / 3;
    ++frameDrawCalls_;
  }
  EndLimitState();
}
