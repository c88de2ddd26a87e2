#include "tools/venue_bench/gathered_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>

#include "render/gl_api.h"
#include "scene/scene.h"
#include "venues/venue_profile.h"

namespace {

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

void SetColour(float out[4], float r, float g, float b, float a) {
  out[0] = r, out[1] = g, out[2] = b, out[3] = a;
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

}  // namespace

bool GatheredScene::DrawState::operator==(const DrawState& o) const {
  return lighting == o.lighting && bound == o.bound &&
         std::memcmp(colour, o.colour, sizeof colour) == 0;
}

// The faces of objects that do not follow the eye are drawn without blending,
// so the alpha of the colour they start with changes nothing they draw.
bool GatheredScene::DrawState::SameWithoutBlending(const DrawState& o) const {
  return lighting == o.lighting && bound == o.bound &&
         std::memcmp(colour, o.colour, 3 * sizeof colour[0]) == 0;
}

bool GatheredScene::RunKey::operator==(const RunKey& o) const {
  return section == o.section && outline == o.outline && blend == o.blend && cullOff == o.cullOff &&
         texture == o.texture;
}

bool GatheredScene::BatchKey::operator<(const BatchKey& o) const {
  return std::tie(section, outline, blend, cullOff, dynamic, texture) <
         std::tie(o.section, o.outline, o.blend, o.cullOff, o.dynamic, o.texture);
}

GatheredScene::~GatheredScene() {
  if (!api_.Available()) return;
  if (staticBuffer_) api_.deleteBuffers(1, &staticBuffer_);
  if (streamBuffer_) api_.deleteBuffers(1, &streamBuffer_);
  if (orderedStaticBuffer_) api_.deleteBuffers(1, &orderedStaticBuffer_);
  if (orderedStreamBuffer_) api_.deleteBuffers(1, &orderedStreamBuffer_);
}

void GatheredScene::Note(const char* kind) {
  if (std::find(notGathered_.begin(), notGathered_.end(), kind) == notGathered_.end())
    notGathered_.push_back(kind);
}

// The vertices of the key the state gives. Static ones are kept in segments
// by octree leaf, so that a frame draws only the leaves the last cull left
// visible.
std::vector<LimitVertex>& GatheredScene::Sink(bool outline, bool cullOff, const void* leaf) {
  const BatchKey key{section_,
                     static_cast<uint8_t>(outline ? 1 : 0),
                     static_cast<uint8_t>(blend_ && !outline ? 1 : 0),
                     static_cast<uint8_t>(cullOff && !outline ? 1 : 0),
                     static_cast<uint8_t>(dynamic_ ? 1 : 0),
                     outline ? 0u : state_.bound};
  auto it = keyIndex_.find(key);
  if (it == keyIndex_.end()) {
    it = keyIndex_.emplace(key, static_cast<int>(order_.size())).first;
    order_.push_back(key);
    staticVertices_.emplace_back();
    staticSegments_.emplace_back();
    dynamicVertices_.emplace_back();
  }
  const auto k = static_cast<std::size_t>(it->second);
  if (dynamic_) return dynamicVertices_[k];
  std::vector<Segment>& segments = staticSegments_[k];
  if (segments.empty() || segments.back().leaf != leaf)
    segments.push_back(Segment{leaf, staticVertices_[k].size(), 0});
  ++segments.back().count;
  return staticVertices_[k];
}

// The colour the fixed pipeline gives the vertex: with lighting on and no
// light unit enabled, the global ambient term on the front material; with
// lighting off, the current colour. GL clamps both.
LimitVertex GatheredScene::Vertex(const Vec3& p, float u, float v, bool outline) const {
  LimitVertex out{p.x, p.y, p.z, u, v, 0, 0, 0, 0};
  const float* c = outline ? nullptr : (state_.lighting ? litColour_ : state_.colour);
  const float red[4] = {1, 0, 0, 1};
  if (!c) c = red;
  out.r = Clamp01(c[0]), out.g = Clamp01(c[1]), out.b = Clamp01(c[2]), out.a = Clamp01(c[3]);
  return out;
}

void GatheredScene::Emit(const Vec3& p, float u, float v, bool cullOff, bool outline,
                         const void* leaf) {
  if (!collect_) return;
  Sink(outline, cullOff, leaf).push_back(Vertex(p, u, v, outline));
  if (outline) EmitOrdered(p, u, v, true, false);
}

// Extends the last run of the current object when the key is the same,
// else starts a run.
void GatheredScene::EmitOrdered(const Vec3& p, float u, float v, bool outline, bool cullOff) {
  if (!collect_) return;
  const RunKey key{section_, static_cast<uint8_t>(outline ? 1 : 0),
                   static_cast<uint8_t>(blend_ && !outline ? 1 : 0),
                   static_cast<uint8_t>(cullOff && !outline ? 1 : 0), outline ? 0u : state_.bound};
  std::vector<LimitVertex>& vertices = dynamic_ ? orderedDynamic_ : orderedStatic_;
  std::vector<Run>& runs = dynamic_ ? dynamicRuns_ : staticRuns_;
  if (runs.size() <= objectFirstRun_ || !(runs.back().key == key))
    runs.push_back(Run{key, static_cast<uint8_t>(dynamic_ ? 1 : 0), vertices.size(), 0});
  vertices.push_back(Vertex(p, u, v, outline));
  ++runs.back().count;
}

// A two-sided face is sent once, in a batch (and a run) with culling off, as
// the real draw sends it.
void GatheredScene::EmitTriangle(const Vec3 p[3], const float uv[3][2], bool twoSided,
                                 const void* leaf) {
  for (int k = 0; k < 3; ++k) Emit(p[k], uv[k][0], uv[k][1], twoSided, false, leaf);
  for (int k = 0; k < 3; ++k) EmitOrdered(p[k], uv[k][0], uv[k][1], false, twoSided);
}

// One object's draw as the gatherer reports it, followed through the state
// it sets: the colour and blending of its faces, its bounds outline (which
// turns lighting and blending off and leaves the colour red), the lighting
// before and after its faces, and for each face the texture it binds.
void GatheredScene::GatherObject(const DrawnObject& d) {
  if (d.notGathered) Note(d.notGathered);
  if (!d.drawn) return;
  const DrawState saved = state_;
  blend_ = d.blended;
  if (d.setsColour) std::memcpy(state_.colour, d.colour, sizeof state_.colour);
  if (!d.outline.empty()) {
    state_.lighting = false;
    blend_ = false;
    for (const Vec3& p : d.outline) Emit(p, 0, 0, false, true);
    SetColour(state_.colour, 1, 0, 0, 1);
  }
  if (d.lightingAtFaces != DrawnSwitch::kKept)
    state_.lighting = d.lightingAtFaces == DrawnSwitch::kOn;
  const void* leaf = nullptr;
  for (const DrawnTriangle& t : d.triangles) {
    if (t.leaf != leaf) {
      // Each octree leaf's runs of their own, so that the order-keeping
      // limit can draw the leaves the last cull left visible, as the real
      // draw does.
      if (leaf && collect_) leafRuns_[leaf] = {objectFirstRun_, staticRuns_.size()};
      leaf = t.leaf;
      objectFirstRun_ = staticRuns_.size();
    }
    const uint32_t name = scene_->GetTexture(t.textureSlot);
    if (t.bindsEmptySlot || name != Scene::kNoTexture) state_.bound = name;
    Vec3 p[3];
    float uv[3][2];
    for (int k = 0; k < 3; ++k) {
      p[k] = t.corner[k].position;
      uv[k][0] = t.corner[k].s, uv[k][1] = t.corner[k].t;
    }
    EmitTriangle(p, uv, t.twoSided, t.leaf);
  }
  if (leaf && collect_) leafRuns_[leaf] = {objectFirstRun_, staticRuns_.size()};
  blend_ = false;
  if (d.restoresColour) std::memcpy(state_.colour, saved.colour, sizeof state_.colour);
  if (d.lightingAfter != DrawnSwitch::kKept) state_.lighting = d.lightingAfter == DrawnSwitch::kOn;
  if (d.cullsFrontAfter) cullFront_ = true;
  if (d.bindsSlotAfter >= 0) state_.bound = scene_->GetTexture(d.bindsSlotAfter);
}

// Objects in draw order: the leading group by its fixed slot range, then the
// rest. A build gathers every object; a frame gathers the objects that
// follow the eye and checks that each other object starts from the state it
// was gathered with.
void GatheredScene::Walk(const Vec3& eye, Pass pass) {
  const uint32_t lead = static_cast<uint32_t>(profile_->leadingGroupSize);
  const std::size_t slots = static_cast<std::size_t>(Scene::kObjectSlots);
  state_ = frameStart_;
  if (pass == Pass::kBuild) {
    entry_.assign(slots, DrawState());
    exit_.assign(slots, DrawState());
    followsEye_.assign(slots, false);
    orderedStatic_.clear();
    staticRuns_.clear();
    leafRuns_.clear();
    objectRuns_.assign(slots, {0, 0});
  }
  orderedDynamic_.clear();
  dynamicRuns_.clear();
  frameRuns_.clear();
  visibleLeaves_.clear();
  // The whole octree is gathered and each frame draws its visible leaves.
  DrawRule rule;
  rule.fade = true;
  rule.polygonBindsEmptySlot = profile_->polygonBindsEmptySlot;
  for (uint32_t i : DrawnScene::DrawOrder(*scene_, *profile_)) {
    SceneObject* object = scene_->objects[i];
    section_ = i < lead ? 0 : 1;
    DrawnObject drawn;
    const bool gather = pass == Pass::kBuild || followsEye_[i];
    if (gather) {
      if (!DrawnScene::CollectObject(*object, eye, rule, drawn)) continue;
      followsEye_[i] = drawn.followsEye;
    }
    dynamic_ = followsEye_[i];
    if (gather) {
      if (!dynamic_) entry_[i] = state_;
      collect_ = true;
      std::vector<Run>& runs = dynamic_ ? dynamicRuns_ : staticRuns_;
      objectFirstRun_ = runs.size();
      const std::size_t first = objectFirstRun_;
      GatherObject(drawn);
      if (!dynamic_) {
        exit_[i] = state_;
        objectRuns_[i] = {first, runs.size()};
        AppendStaticRuns(i, object);
      } else {
        frameRuns_.insert(frameRuns_.end(), runs.begin() + static_cast<std::ptrdiff_t>(first),
                          runs.end());
      }
    } else if (state_.SameWithoutBlending(entry_[i])) {
      AppendStaticRuns(i, object);
      // A colour the object passes on unchanged keeps the alpha it came with.
      const float alpha = state_.colour[3];
      const bool passesColour =
          std::memcmp(exit_[i].colour, entry_[i].colour, sizeof state_.colour) == 0;
      state_ = exit_[i];
      if (passesColour) state_.colour[3] = alpha;
    } else {
      rebuild_ = true;  // follow the object's state without keeping its faces
      collect_ = false;
      if (DrawnScene::CollectObject(*object, eye, rule, drawn)) GatherObject(drawn);
      collect_ = true;
    }
  }
  dynamic_ = false;
}

// A static object's runs for this frame: all of them, or for an octree the
// runs of the leaves that the last cull left visible, in draw order (which
// the per-texture limit draws too).
void GatheredScene::AppendStaticRuns(uint32_t slot, const SceneObject* object) {
  auto append = [&](std::pair<std::size_t, std::size_t> r) {
    frameRuns_.insert(frameRuns_.end(), staticRuns_.begin() + static_cast<std::ptrdiff_t>(r.first),
                      staticRuns_.begin() + static_cast<std::ptrdiff_t>(r.second));
  };
  if (!DrawnScene::VisibleLeaves(*object, leaves_)) {
    append(objectRuns_[slot]);
    return;
  }
  for (const void* leaf : leaves_) {
    visibleLeaves_.insert(leaf);
    const auto it = leafRuns_.find(leaf);
    if (it != leafRuns_.end()) append(it->second);
  }
}

void GatheredScene::UploadStatic() {
  staticData_.clear();
  staticRanges_.assign(order_.size(), {0, 0});
  for (std::size_t k = 0; k < order_.size(); ++k) {
    staticRanges_[k] = {staticData_.size(), staticVertices_[k].size()};
    staticData_.insert(staticData_.end(), staticVertices_[k].begin(), staticVertices_[k].end());
  }
  staticVertexCount_ = 0;
  for (std::size_t k = 0; k < order_.size(); ++k)
    if (!order_[k].outline) staticVertexCount_ += staticVertices_[k].size();
  if (!api_.Available()) return;
  if (!staticBuffer_) api_.genBuffers(1, &staticBuffer_);
  api_.bindBuffer(GL_ARRAY_BUFFER, staticBuffer_);
  api_.bufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(staticData_.size() * sizeof(LimitVertex)),
                  staticData_.data(), GL_STATIC_DRAW);
  if (!orderedStaticBuffer_) api_.genBuffers(1, &orderedStaticBuffer_);
  api_.bindBuffer(GL_ARRAY_BUFFER, orderedStaticBuffer_);
  api_.bufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(orderedStatic_.size() * sizeof(LimitVertex)),
                  orderedStatic_.data(), GL_STATIC_DRAW);
  api_.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void GatheredScene::Build(const Scene& scene, const VenueProfile& profile, const Vec3& eye) {
  scene_ = &scene;
  profile_ = &profile;
  if (!api_.Available()) api_.Load();
  keyIndex_.clear();
  order_.clear();
  staticVertices_.clear();
  staticSegments_.clear();
  dynamicVertices_.clear();
  notGathered_.clear();
  cullFront_ = false;

  // Lit faces: emission + global ambient x material ambient, alpha from the
  // diffuse material (no light unit is ever enabled).
  float ambient[4], materialAmbient[4], emission[4], diffuse[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  for (int i = 0; i < 3; ++i) litColour_[i] = emission[i] + ambient[i] * materialAmbient[i];
  litColour_[3] = diffuse[3];

  // The state the last real frame left is the state the next one starts with.
  DrawState start;
  start.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  glGetFloatv(GL_CURRENT_COLOR, start.colour);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  start.bound = static_cast<uint32_t>(bound);
  frameStart_ = start;
  Walk(eye, Pass::kBuild);
  if (state_ != start) {  // not yet in step with the real frames: go round once more
    frameStart_ = state_;
    for (auto& v : staticVertices_) v.clear();
    for (auto& v : staticSegments_) v.clear();
    for (auto& v : dynamicVertices_) v.clear();
    Walk(eye, Pass::kBuild);
  }
  for (auto& v : dynamicVertices_) v.clear();
  UploadStatic();
}

// The walk of one frame: the objects that follow the eye gathered again, the
// static part gathered again when a state it was gathered under changed.
void GatheredScene::Prepare(const Vec3& eye) {
  for (auto& v : dynamicVertices_) v.clear();
  rebuild_ = false;
  const DrawState start = frameStart_;
  Walk(eye, Pass::kFrame);
  if (rebuild_) {  // a state that static faces were gathered under has changed
    ++rebuilds_;
    for (auto& v : staticVertices_) v.clear();
    for (auto& v : staticSegments_) v.clear();
    for (auto& v : dynamicVertices_) v.clear();
    frameStart_ = start;
    Walk(eye, Pass::kBuild);
    UploadStatic();
  }
  frameStart_ = state_;
}

// Both limits draw unlit from colour arrays on texture unit 0, depth-tested,
// culling the faces the real frame culls; the real frame's state comes back
// afterwards.
void GatheredScene::BeginLimitState() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  if (arb::glActiveTextureARB) {
    arb::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    arb::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    arb::glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glDisable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glCullFace(cullFront_ ? GL_FRONT : GL_BACK);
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

void GatheredScene::Draw(const Vec3& eye) {
  Prepare(eye);
  streamData_.clear();
  std::vector<std::pair<uint64_t, uint64_t>> dynamicRanges(order_.size(), {0, 0});
  for (std::size_t k = 0; k < order_.size(); ++k) {
    dynamicRanges[k] = {streamData_.size(), dynamicVertices_[k].size()};
    streamData_.insert(streamData_.end(), dynamicVertices_[k].begin(), dynamicVertices_[k].end());
  }
  BeginLimitState();
  UploadStream(api_, streamBuffer_, streamData_);
  VertexSource source(api_, staticBuffer_, streamBuffer_, staticData_, streamData_);

  const GLenum leading =
      profile_->leadingDepthFunc ? profile_->leadingDepthFunc : profile_->restDepthFunc;
  int section = -1;
  int blend = -1;
  int cullOff = 0;  // culling is on from BeginLimitState
  uint32_t bound = 0xFFFFFFFEu;
  frameTriangles_ = frameDrawCalls_ = frameBinds_ = 0;
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const BatchKey& key = order_[k];
    // The key's vertices this frame: its stream range, or the segments of
    // its static range outside octree leaves or in the visible ones, next
    // ones joined. Keys first seen after the last build have no static faces.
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
      add(dynamicRanges[k].first, dynamicRanges[k].second);
    else if (k < staticRanges_.size())
      for (const Segment& segment : staticSegments_[k])
        if (!segment.leaf || visibleLeaves_.count(segment.leaf))
          add(staticRanges_[k].first + segment.first, segment.count);
    if (vertices == 0) continue;
    source.Use(key.dynamic);
    if (key.section != section) {
      section = key.section;
      glDepthFunc(section == 0 ? leading : profile_->restDepthFunc);
    }
    if (key.blend != blend) {
      blend = key.blend;
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    // One call per key: glMultiDrawArrays over its ranges where there is.
    auto send = [&](GLenum mode) {
      if (api_.multiDrawArrays && firsts_.size() > 1) {
        api_.multiDrawArrays(mode, firsts_.data(), counts_.data(),
                             static_cast<GLsizei>(firsts_.size()));
        ++frameDrawCalls_;
        return;
      }
      for (std::size_t r = 0; r < firsts_.size(); ++r) glDrawArrays(mode, firsts_[r], counts_[r]);
      frameDrawCalls_ += firsts_.size();
    };
    if (key.outline) {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_DEPTH_TEST);
      send(GL_LINES);
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_TEXTURE_2D);
    } else {
      if (key.cullOff != cullOff) {
        cullOff = key.cullOff;
        if (cullOff)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
      }
      if (key.texture != bound) {
        bound = key.texture;
        glBindTexture(GL_TEXTURE_2D, bound);
        ++frameBinds_;
      }
      send(GL_TRIANGLES);
      frameTriangles_ += vertices / 3;
    }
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

void GatheredScene::DrawOrdered(const Vec3& eye, Submission how) {
  Prepare(eye);
  BeginLimitState();
  if (how == Submission::kArrays) UploadStream(api_, orderedStreamBuffer_, orderedDynamic_);
  VertexSource source(api_, orderedStaticBuffer_, orderedStreamBuffer_, orderedStatic_,
                      orderedDynamic_);

  const GLenum leading =
      profile_->leadingDepthFunc ? profile_->leadingDepthFunc : profile_->restDepthFunc;
  int section = -1, blend = -1, cullOff = 0;  // culling is on from BeginLimitState
  uint32_t bound = 0xFFFFFFFEu;
  frameTriangles_ = frameDrawCalls_ = frameBinds_ = frameStateChanges_ = 0;
  for (std::size_t k = 0; k < frameRuns_.size();) {
    // Runs next to each other with one key and in one buffer are one draw:
    // the static runs of neighbouring objects follow each other in the buffer.
    const Run& run = frameRuns_[k];
    uint64_t count = run.count;
    std::size_t next = k + 1;
    while (next < frameRuns_.size() && frameRuns_[next].key == run.key &&
           frameRuns_[next].dynamic == run.dynamic && frameRuns_[next].first == run.first + count)
      count += frameRuns_[next++].count;
    k = next;
    if (count == 0) continue;
    if (how == Submission::kArrays) source.Use(run.dynamic != 0);
    if (run.key.section != section) {
      if (section != -1) ++frameStateChanges_;
      section = run.key.section;
      glDepthFunc(section == 0 ? leading : profile_->restDepthFunc);
    }
    if (run.key.blend != blend) {
      if (blend != -1) ++frameStateChanges_;
      blend = run.key.blend;
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    const GLint first = static_cast<GLint>(run.first);
    const GLsizei n = static_cast<GLsizei>(count);
    const LimitVertex* data =
        (run.dynamic ? orderedDynamic_.data() : orderedStatic_.data()) + first;
    auto send = [&](GLenum mode) {
      if (how == Submission::kImmediate)
        SendImmediate(mode, data, n);
      else
        glDrawArrays(mode, first, n);
    };
    if (run.key.outline) {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_DEPTH_TEST);
      send(GL_LINES);
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_TEXTURE_2D);
    } else {
      if (run.key.cullOff != cullOff) {
        ++frameStateChanges_;
        cullOff = run.key.cullOff;
        if (cullOff)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
      }
      if (run.key.texture != bound) {
        bound = run.key.texture;
        glBindTexture(GL_TEXTURE_2D, bound);
        ++frameBinds_;
      }
      send(GL_TRIANGLES);
      frameTriangles_ += count / 3;
    }
    ++frameDrawCalls_;
  }
  EndLimitState();
}
