/*
 * Follows a stream of GL-style calls in memory and turns the primitives they describe into
 * triangles and lines. State calls change state_ and transform_; Begin fixes the draw state's
 * index, Vertex3f builds a corner from the current values, and Emit passes each finished triangle
 * or line to the geometry set with Into. DrawArrays feeds client arrays through that same path.
 * Start resets the followed state and the stacks but keeps the output pointer, so the two are set
 * independently. FromContext and its helpers are the part that calls GL, to read back a state to
 * start from.
 */
#include "render/gl_recorder.h"

#include <cstring>

bool GlDrawState::Unit::operator==(const Unit& o) const {
  return texturing == o.texturing && texture == o.texture && envMode == o.envMode &&
         rgbScale == o.rgbScale;
}

bool GlDrawState::operator==(const GlDrawState& o) const {
  return lighting == o.lighting && blend == o.blend && cullFace == o.cullFace &&
         depthTest == o.depthTest && cullMode == o.cullMode && depthFunc == o.depthFunc &&
         blendSrc == o.blendSrc && blendDst == o.blendDst && unit[0] == o.unit[0] &&
         unit[1] == o.unit[1];
}

bool GlCurrentValues::operator==(const GlCurrentValues& o) const {
  return std::memcmp(colour, o.colour, sizeof colour) == 0 && normal.x == o.normal.x &&
         normal.y == o.normal.y && normal.z == o.normal.z &&
         std::memcmp(texCoord, o.texCoord, sizeof texCoord) == 0;
}

bool GlFollowedState::SameDrawing(const GlFollowedState& o) const {
  return draw == o.draw && current == o.current && activeUnit == o.activeUnit &&
         clientActiveUnit == o.clientActiveUnit;
}

namespace {

bool Enabled(GLenum cap) {
  return glIsEnabled(cap) == GL_TRUE;
}

GLint Integer(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

// For the texture coordinate array GL answers for the client active unit, so the caller selects
// that unit first.
GlFollowedState::Array ArrayOf(GLenum array, GLenum size, GLenum type, GLenum stride,
                               GLenum pointer) {
  GlFollowedState::Array a;
  a.enabled = Enabled(array);
  a.size = Integer(size);
  a.type = static_cast<GLenum>(Integer(type));
  a.stride = Integer(stride);
  void* p = nullptr;
  glGetPointerv(pointer, &p);
  a.pointer = p;
  return a;
}

}  // namespace

GlFollowedState GlFollowedState::FromContext() {
  GlFollowedState s;
  GlDrawState& d = s.draw;
  d.lighting = Enabled(GL_LIGHTING);
  d.blend = Enabled(GL_BLEND);
  d.cullFace = Enabled(GL_CULL_FACE);
  d.depthTest = Enabled(GL_DEPTH_TEST);
  d.cullMode = static_cast<GLenum>(Integer(GL_CULL_FACE_MODE));
  d.depthFunc = static_cast<GLenum>(Integer(GL_DEPTH_FUNC));
  d.blendSrc = static_cast<GLenum>(Integer(GL_BLEND_SRC));
  d.blendDst = static_cast<GLenum>(Integer(GL_BLEND_DST));
  glGetFloatv(GL_CURRENT_COLOR, s.current.colour);
  float n[3];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  s.current.normal = Vec3(n[0], n[1], n[2]);
  // Selecting a unit needs both pointers. Without them one pass reads unit 0, and unit 1 keeps the
  // defaults of GlDrawState and GlCurrentValues.
  const bool units = arb::glActiveTextureARB && arb::glClientActiveTextureARB;
  const GLint active = units ? Integer(GL_ACTIVE_TEXTURE_ARB) : GL_TEXTURE0_ARB;
  const GLint clientActive = units ? Integer(GL_CLIENT_ACTIVE_TEXTURE_ARB) : GL_TEXTURE0_ARB;
  s.activeUnit = static_cast<uint8_t>(active == GL_TEXTURE1_ARB ? 1 : 0);
  s.clientActiveUnit = static_cast<uint8_t>(clientActive == GL_TEXTURE1_ARB ? 1 : 0);
  for (int u = 0; u < (units ? 2 : 1); ++u) {
    // The active unit decides which switch, binding, environment and current coordinate are read;
    // the client active unit decides which coordinate array. Both have to move together here.
    if (units) {
      arb::glActiveTextureARB(GL_TEXTURE0_ARB + u);
      arb::glClientActiveTextureARB(GL_TEXTURE0_ARB + u);
    }
    GlDrawState::Unit& unit = d.unit[u];
    unit.texturing = Enabled(GL_TEXTURE_2D);
    unit.texture = static_cast<uint32_t>(Integer(GL_TEXTURE_BINDING_2D));
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &unit.envMode);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, &unit.rgbScale);
    float t[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    s.current.texCoord[u][0] = t[0];
    s.current.texCoord[u][1] = t[1];
    s.texCoordArray[u] =
        ArrayOf(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER);
  }
  // The loop leaves unit 1 selected, so the units found at the start are put back and the context
  // stays as it was.
  if (units) {
    arb::glActiveTextureARB(static_cast<GLenum>(active));
    arb::glClientActiveTextureARB(static_cast<GLenum>(clientActive));
  }
  s.vertexArray = ArrayOf(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                          GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER);
  return s;
}

Vec3 GlRecorder::Transform::Point(const Vec3& p) const {
  // The 3 x 3 part applies first and the translation is added to the result, as in a column-major
  // matrix times a column vector.
  const Vec3 turned = linearIdentity ? p : Direction(p);
  if (noTranslation) return turned;
  return Vec3(turned.x + m[12], turned.y + m[13], turned.z + m[14]);
}

// Leaves the translation out, which suits normals and offsets. Normals get neither an inverse
// transpose nor a new length, so they stay right for rotations but not for scaling.
Vec3 GlRecorder::Transform::Direction(const Vec3& d) const {
  if (linearIdentity) return d;
  return Vec3(m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
              m[2] * d.x + m[6] * d.y + m[10] * d.z);
}

// out_ and options_ survive a Start. The normal source and the primitive mode are not reset here
// because Begin sets them.
void GlRecorder::Start(const GlFollowedState& state) {
  state_ = state;
  attribStack_.clear();
  matrixStack_.clear();
  transform_ = Transform();
  slot_[0] = slot_[1] = -1;
  group_ = nullptr;
  inside_ = false;
  corners_.clear();
}

// Call it between primitives, not inside one: stateIndex_ is taken at Begin and indexes the states
// of the geometry that was set then.
void GlRecorder::Into(DrawnGeometry* out) {
  out_ = out;
  group_ = nullptr;
}

void GlRecorder::Switch(GLenum cap, bool on) {
  GlDrawState& d = state_.draw;
  switch (cap) {
    case GL_LIGHTING: d.lighting = on; break;
    case GL_BLEND: d.blend = on; break;
    case GL_CULL_FACE: d.cullFace = on; break;
    case GL_DEPTH_TEST: d.depthTest = on; break;
    // Texturing is a switch of each unit, so this changes the one ActiveTexture chose last.
    case GL_TEXTURE_2D: d.unit[state_.activeUnit].texturing = on; break;
    default: break;  // not followed: no draw turns anything else on or off
  }
}

void GlRecorder::BlendFunc(GLenum src, GLenum dst) {
  state_.draw.blendSrc = src;
  state_.draw.blendDst = dst;
}

void GlRecorder::Color4f(float r, float g, float b, float a) {
  float* c = state_.current.colour;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

// A push keeps the whole state; a pop gives back the groups its push named.
void GlRecorder::PushAttrib(GLbitfield mask) {
  attribStack_.push_back(Saved{mask, state_});
}

// A pop without a matching push changes nothing. The entry is copied out before pop_back destroys
// it.
void GlRecorder::PopAttrib() {
  if (attribStack_.empty()) return;
  const Saved saved = attribStack_.back();
  attribStack_.pop_back();
  const GlFollowedState& s = saved.state;
  GlDrawState& d = state_.draw;
  // An enable switch belongs to GL_ENABLE_BIT and to its own group, so either bit restores it.
  // After a push of GL_ENABLE_BIT alone, the blend switch comes back but the blend function keeps
  // its newer value.
  if (saved.mask & (GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT)) d.blend = s.draw.blend;
  if (saved.mask & GL_COLOR_BUFFER_BIT) {
    d.blendSrc = s.draw.blendSrc;
    d.blendDst = s.draw.blendDst;
  }
  if (saved.mask & GL_CURRENT_BIT) state_.current = s.current;
  if (saved.mask & (GL_ENABLE_BIT | GL_LIGHTING_BIT)) d.lighting = s.draw.lighting;
  if (saved.mask & (GL_ENABLE_BIT | GL_POLYGON_BIT)) d.cullFace = s.draw.cullFace;
  if (saved.mask & GL_POLYGON_BIT) d.cullMode = s.draw.cullMode;
  if (saved.mask & (GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT)) d.depthTest = s.draw.depthTest;
  if (saved.mask & GL_DEPTH_BUFFER_BIT) d.depthFunc = s.draw.depthFunc;
  // Both units are restored, whichever is active at the pop.
  for (int u = 0; u < 2; ++u) {
    if (saved.mask & (GL_ENABLE_BIT | GL_TEXTURE_BIT))
      d.unit[u].texturing = s.draw.unit[u].texturing;
    if (saved.mask & GL_TEXTURE_BIT) {
      d.unit[u].texture = s.draw.unit[u].texture;
      d.unit[u].envMode = s.draw.unit[u].envMode;
      d.unit[u].rgbScale = s.draw.unit[u].rgbScale;
    }
  }
  // The client active unit is client state in GL, outside the attribute stack, so it is not
  // restored.
  if (saved.mask & GL_TEXTURE_BIT) state_.activeUnit = s.activeUnit;
}

void GlRecorder::PushMatrix() {
  matrixStack_.push_back(transform_);
}

void GlRecorder::PopMatrix() {
  if (matrixStack_.empty()) return;
  transform_ = matrixStack_.back();
  matrixStack_.pop_back();
}

// The current matrix times a translation: the translation turned by the
// 3 x 3 part and added to the current one.
void GlRecorder::Translatef(float x, float y, float z) {
  // Turning the offset first makes it act in the local frame: after a quarter turn that takes x to
  // y, Translatef(2, 0, 0) moves by (0, 2, 0).
  const Vec3 moved = transform_.Direction(Vec3(x, y, z));
  float* m = transform_.m;
  // The first offset is assigned rather than added to zero, which would turn -0.0 into 0.0.
  if (transform_.noTranslation) {
    m[12] = moved.x, m[13] = moved.y, m[14] = moved.z;
  } else {
    m[12] += moved.x, m[13] += moved.y, m[14] += moved.z;
  }
  transform_.noTranslation = false;
}

// The current matrix times an affine one (the draws multiply rotations).
void GlRecorder::MultMatrixf(const float b[16]) {
  // The product is built in a copy because every element of the old 3 x 3 part is read for several
  // results; transform_ must stay unchanged until the end.
  Transform next = transform_;
  float* m = next.m;
  const float* a = transform_.m;
  // With nothing turned so far, b's 3 x 3 part is the product and is copied without rounding.
  if (transform_.linearIdentity) {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) m[c * 4 + r] = b[c * 4 + r];
  } else {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        m[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2];
  }
  next.linearIdentity = false;
  // b's offset is turned by the old 3 x 3 part, not the new one. When it is zero, the current
  // translation and its flag carry over untouched.
  if (b[12] != 0 || b[13] != 0 || b[14] != 0) {
    const Vec3 moved = transform_.Direction(Vec3(b[12], b[13], b[14]));
    if (transform_.noTranslation) {
      m[12] = moved.x, m[13] = moved.y, m[14] = moved.z;
    } else {
      m[12] += moved.x, m[13] += moved.y, m[14] += moved.z;
    }
    next.noTranslation = false;
  }
  transform_ = next;
}

void GlRecorder::BindTexture(GLenum target, GLuint name) {
  if (target != GL_TEXTURE_2D) return;
  uint32_t& bound = state_.draw.unit[state_.activeUnit].texture;
  // Compared before the name is overwritten. On a unit holding 0, binding 5, 5, 7 counts three
  // binds and two texture changes.
  if (out_) {
    ++out_->binds;
    if (bound != name) ++out_->textureChanges;
  }
  bound = name;
}

void GlRecorder::TexEnvi(GLenum target, GLenum name, GLint value) {
  if (target != GL_TEXTURE_ENV) return;
  GlDrawState::Unit& unit = state_.draw.unit[state_.activeUnit];
  if (name == GL_TEXTURE_ENV_MODE) unit.envMode = value;
  if (name == GL_RGB_SCALE_ARB) unit.rgbScale = value;
}

void GlRecorder::ActiveTexture(GLenum unit) {
  // Two units are followed; any name but GL_TEXTURE1_ARB selects unit 0, which keeps the index
  // within the two-element arrays.
  state_.activeUnit = static_cast<uint8_t>(unit == GL_TEXTURE1_ARB ? 1 : 0);
}

void GlRecorder::ClientActiveTexture(GLenum unit) {
  state_.clientActiveUnit = static_cast<uint8_t>(unit == GL_TEXTURE1_ARB ? 1 : 0);
}

// Gives the place of the current draw state in the output's list, adding it if it is new. Entries
// are appended and not moved here, so indices already stored in triangles stay valid. Batches
// drawn under states A, B, A get 0, 1, 0.
uint32_t GlRecorder::StateIndex() {
  if (!out_) return 0;
  std::vector<GlDrawState>& states = out_->states;
  // The last entry is tried first, which spares the search when a batch repeats the state before
  // it. A match falls through to the return below, as does a newly added state.
  if (states.empty() || states.back() != state_.draw) {
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i] == state_.draw) return static_cast<uint32_t>(i);
    states.push_back(state_.draw);
  }
  return static_cast<uint32_t>(states.size() - 1);
}

void GlRecorder::Begin(GLenum mode) {
  if (out_) ++out_->batches;
  inside_ = true;
  mode_ = mode;
  corners_.clear();
  // Normals count per primitive: one sent before Begin stays the current normal, but the corners
  // record (0, 0, 0) until Normal3f or UnsentNormal is called inside.
  normalSource_ = Normal::kNone;
  // The state is taken once for the whole primitive, so switches changed before End do not show in
  // its triangles.
  stateIndex_ = StateIndex();
}

void GlRecorder::End() {
  // Emit has joined neighbouring corners already; the line from the last corner to the first is
  // still open. Corners left over from an incomplete triangle or quad are dropped.
  if (inside_ && mode_ == GL_LINE_LOOP && corners_.size() > 1) AddLine(corners_.size() - 1, 0);
  inside_ = false;
  corners_.clear();
}

void GlRecorder::Normal3f(float x, float y, float z) {
  state_.current.normal = Vec3(x, y, z);
  normalSource_ = Normal::kSent;
}

// Kept apart from the current normal, which GL would not have changed either, so a note has no
// effect on SameDrawing. Of a sent and a noted normal, the later call wins.
void GlRecorder::UnsentNormal(float x, float y, float z) {
  notedNormal_ = Vec3(x, y, z);
  normalSource_ = Normal::kNoted;
}

// Sets unit 0 whichever unit is active, as glTexCoord does; unit 1 is reached through
// MultiTexCoord2f.
void GlRecorder::TexCoord2f(float s, float t) {
  state_.current.texCoord[0][0] = s;
  state_.current.texCoord[0][1] = t;
}

void GlRecorder::MultiTexCoord2f(GLenum unit, float s, float t) {
  const int u = unit == GL_TEXTURE1_ARB ? 1 : 0;
  state_.current.texCoord[u][0] = s;
  state_.current.texCoord[u][1] = t;
}

// Takes a copy of the current values, so colour, normal and coordinates have to be set before the
// vertex they belong to. Outside Begin and End the call is ignored.
void GlRecorder::Vertex3f(float x, float y, float z) {
  if (!inside_) return;
  DrawnCorner c;
  c.position = transform_.Point(Vec3(x, y, z));
  if (normalSource_ != Normal::kNone)
    c.normal =
        transform_.Direction(normalSource_ == Normal::kSent ? state_.current.normal : notedNormal_);
  const GlCurrentValues& v = state_.current;
  c.s = v.texCoord[0][0], c.t = v.texCoord[0][1];
  c.s1 = v.texCoord[1][0], c.t1 = v.texCoord[1][1];
  std::memcpy(c.colour, v.colour, sizeof c.colour);
  Emit(c);
}

// The corner joins the primitive; each triangle or line is kept as soon as
// its last corner is there, with the slots noted for it.
void GlRecorder::Emit(const DrawnCorner& corner) {
  // Corners stay until End: a fan returns to corner 0 with each triangle, and a line loop needs it
  // to close.
  corners_.push_back(corner);
  const std::size_t n = corners_.size();
  switch (mode_) {
    case GL_TRIANGLES:
      if (n % 3 == 0) AddTriangle(n - 3, n - 2, n - 1);
      break;
    case GL_QUADS:
      if (n % 4 == 0) {
        // Corners 0, 1, 2, 3 become (0, 1, 2) and (0, 2, 3), both with the quad's winding.
        AddTriangle(n - 4, n - 3, n - 2);
        AddTriangle(n - 4, n - 2, n - 1);
      }
      break;
    case GL_TRIANGLE_STRIP:
      // Triangle k is (k, k + 1, k + 2), the first two swapped for odd k, so
      // that every triangle keeps the first one's winding.
      if (n >= 3) {
        const std::size_t k = n - 3;
        // The fourth corner gives k = 1 and the triangle (2, 1, 3).
        if (k % 2 == 0)
          AddTriangle(k, k + 1, k + 2);
        else
          AddTriangle(k + 1, k, k + 2);
      }
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      if (n >= 3) AddTriangle(0, n - 2, n - 1);
      break;
    case GL_QUAD_STRIP:
      // Quad k is (2k, 2k + 1, 2k + 3, 2k + 2).
      if (n >= 4 && n % 2 == 0) {
        // The first four corners give (0, 1, 3) and (0, 3, 2): the strip sends its corners in
        // zigzag, so the last two trade places to go round the quad.
        AddTriangle(n - 4, n - 3, n - 1);
        AddTriangle(n - 4, n - 1, n - 2);
      }
      break;
    case GL_LINES:
      if (n % 2 == 0) AddLine(n - 2, n - 1);
      break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      // For a loop this leaves the closing line to End.
      if (n >= 2) AddLine(n - 2, n - 1);
      break;
    default: break;  // points
  }
}

// Slots and group are read when the triangle's last corner arrives, so they must be noted before
// that; the state is the one Begin took.
void GlRecorder::AddTriangle(std::size_t a, std::size_t b, std::size_t c) {
  if (!out_) return;
  DrawnTriangle t;
  t.corner[0] = corners_[a];
  t.corner[1] = corners_[b];
  t.corner[2] = corners_[c];
  t.textureSlot = slot_[0];
  t.secondSlot = slot_[1];
  t.state = stateIndex_;
  t.twoSided = !out_->states[stateIndex_].cullFace;
  t.group = group_;
  out_->triangles.push_back(t);
}

void GlRecorder::AddLine(std::size_t a, std::size_t b) {
  if (!out_) return;
  DrawnLine l;
  l.end[0] = corners_[a];
  l.end[1] = corners_[b];
  l.state = stateIndex_;
  // Lines and triangles go to separate lists; this count keeps their order. A line sent after ten
  // triangles stores 10 and belongs before triangle index 10.
  l.beforeTriangle = static_cast<uint32_t>(out_->triangles.size());
  out_->lines.push_back(l);
}

void GlRecorder::EnableClientState(GLenum array) {
  if (array == GL_VERTEX_ARRAY) state_.vertexArray.enabled = true;
  // The client active unit chooses the array here, not the active unit that Switch and BindTexture
  // use.
  if (array == GL_TEXTURE_COORD_ARRAY) state_.texCoordArray[state_.clientActiveUnit].enabled = true;
}

void GlRecorder::VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  // Setting a pointer leaves the enabled flag alone. The address is stored, not the data, so the
  // array must still exist when DrawArrays reads it.
  state_.vertexArray = {state_.vertexArray.enabled, size, type, stride, p};
}

void GlRecorder::TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  GlFollowedState::Array& a = state_.texCoordArray[state_.clientActiveUnit];
  a = {a.enabled, size, type, stride, p};
}

namespace {

// Element i of a float array of `size` components (at least `want` of them
// read), or false when the array cannot be read that way.
bool ReadFloats(const GlFollowedState::Array& a, GLint i, int want, float* out) {
  // The array's length is not known here; the caller must keep i within it.
  if (!a.enabled || !a.pointer || a.type != GL_FLOAT || a.size < want) return false;
  // A stride of 0 means tightly packed: with two floats per element the step is 8 bytes, and
  // element 3 starts at byte 24.
  const std::size_t stride = a.stride ? static_cast<std::size_t>(a.stride)
                                      : sizeof(float) * static_cast<std::size_t>(a.size);
  // Copying bytes works for any stride, even one that leaves the floats unaligned.
  std::memcpy(out, static_cast<const char*>(a.pointer) + stride * static_cast<std::size_t>(i),
              sizeof(float) * static_cast<std::size_t>(want));
  return true;
}

}  // namespace

// The elements as Begin(mode), the enabled arrays' values, Vertex, End. The
// current texture coordinates of the units with an array are left as they
// were (GL leaves them undefined).
void GlRecorder::DrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (first < 0 || count <= 0 || !state_.vertexArray.enabled) {
    if (out_) ++out_->batches;  // a call GL takes, drawing nothing
    return;
  }
  const GlCurrentValues saved = state_.current;
  // Begin clears the normal source and no normal array is followed, so these corners carry a zero
  // normal.
  Begin(mode);
  for (GLint i = first; i < first + count; ++i) {
    for (int u = 0; u < 2; ++u) {
      float st[2];
      // A unit without a readable array gives each corner its current coordinate instead.
      if (ReadFloats(state_.texCoordArray[u], i, 2, st)) {
        state_.current.texCoord[u][0] = st[0];
        state_.current.texCoord[u][1] = st[1];
      }
    }
    float p[3];
    // An array that is not float, or has fewer than three components, yields no corners; the batch
    // still counts.
    if (ReadFloats(state_.vertexArray, i, 3, p)) Vertex3f(p[0], p[1], p[2]);
  }
  End();
  state_.current.texCoord[0][0] = saved.texCoord[0][0];
  state_.current.texCoord[0][1] = saved.texCoord[0][1];
  state_.current.texCoord[1][0] = saved.texCoord[1][0];
  state_.current.texCoord[1][1] = saved.texCoord[1][1];
}

// The slot belongs to the active unit, so it is noted after ActiveTexture has chosen one. The list
// drops direct repeats only: 3, 3, 5, 3 is kept as 3, 5, 3.
void GlRecorder::TextureSlot(int32_t slot) {
  slot_[state_.activeUnit] = slot;
  if (out_ && (out_->slots.empty() || out_->slots.back() != slot)) out_->slots.push_back(slot);
}

void GlRecorder::Point(const Vec3& p) {
  // Goes through the current transform like a vertex, so noted points share the frame of the
  // corners.
  if (out_) out_->points.push_back(transform_.Point(p));
}

// Hands out the eye and marks the geometry as having asked for it; with no output set, the eye is
// still returned.
Vec3 GlRecorder::Eye(const Camera& camera) {
  if (out_) out_->readsEye = true;
  Vec3 eye;
  camera.GetEye(eye);
  return eye;
}
