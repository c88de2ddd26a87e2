// The tools' sink for the kinds' draws (see render/gl_sink.h): it takes the
// same calls as GL and follows what they would do to the GL state (the
// switches, the bound textures, the blend and cull settings, the current
// colour, normal and texture coordinates, the attribute and model-view
// stacks, the client arrays), and turns what is drawn into triangles and
// lines with the state each is drawn under. It calls no GL function while
// recording, so it also works without a context.
//
// Positions and normals come out in the frame the draw was called in (the
// scene's world, as Scene::Draw's objects draw relative to the view the
// camera loaded): the recorder's model-view starts as the identity. Its
// transforms are the translations and rotations the draws use; a normal turns
// with the vertices. A matrix that is only a translation (or nothing) moves
// the corners by plain additions, so a corner comes out as the draw computed
// it, to the bit.
//
// Primitives are assembled as GL assembles them: strips keep the winding of
// their first triangle, quads and polygons become fans from their first
// corner, GL_LINES and line strips and loops become lines; points are not
// kept.
#pragma once

#include <cstdint>
#include <vector>

#include "render/camera.h"
#include "render/gl_api.h"
#include "render/vector_math.h"

// The state the fixed pipeline draws a primitive with, as far as the draws
// change it. The defaults are the state GLDevice::Initialize leaves.
struct GlDrawState {
  struct Unit {
    bool texturing = false;  // GL_TEXTURE_2D enabled on the unit
    uint32_t texture = 0;    // the bound GL_TEXTURE_2D name
    GLint envMode = GL_MODULATE;
    GLint rgbScale = 1;
    bool operator==(const Unit& o) const;
  };
  bool lighting = true;
  bool blend = false;
  bool cullFace = true;
  bool depthTest = true;
  GLenum cullMode = GL_BACK;
  GLenum depthFunc = GL_LEQUAL;
  GLenum blendSrc = GL_SRC_ALPHA;
  GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
  Unit unit[2] = {{true, 0, GL_MODULATE, 1}, {}};

  bool operator==(const GlDrawState& o) const;
  bool operator!=(const GlDrawState& o) const { return !(*this == o); }
};

// The current values a vertex takes when its call gives none.
struct GlCurrentValues {
  float colour[4] = {1, 1, 1, 1};
  Vec3 normal{0, 0, 1};
  float texCoord[2][2] = {{0, 0}, {0, 0}};  // per texture unit
  bool operator==(const GlCurrentValues& o) const;
};

// Everything of the GL state the recorder follows that a draw can leave for
// the next one, besides the stacks (which each draw empties again).
struct GlFollowedState {
  GlDrawState draw;
  GlCurrentValues current;
  uint8_t activeUnit = 0, clientActiveUnit = 0;
  struct Array {
    bool enabled = false;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
  };
  Array vertexArray;
  Array texCoordArray[2];  // per client texture unit

  // The state of the current GL context, read back (GL calls).
  static GlFollowedState FromContext();
  // The state to compare from frame to frame: all but the client arrays.
  bool SameDrawing(const GlFollowedState& o) const;
};

struct DrawnCorner {
  Vec3 position{0, 0, 0};
  // The normal sent with the corner, or noted for it by a draw that sends
  // none; (0, 0, 0) when neither.
  Vec3 normal{0, 0, 0};
  float s = 0, t = 0;              // texture unit 0's coordinate
  float s1 = 0, t1 = 0;            // texture unit 1's
  float colour[4] = {1, 1, 1, 1};  // the current colour, as given (GL clamps it)
};

struct DrawnTriangle {
  DrawnCorner corner[3];        // in the order sent: clockwise on screen faces the viewer
  int32_t textureSlot = -1;     // the slot the draw named for unit 0's texture (-1: none)
  int32_t secondSlot = -1;      // for unit 1's
  uint32_t state = 0;           // index into its geometry's states
  bool twoSided = false;        // drawn with culling off
  const void* group = nullptr;  // the part of its object it belongs to (an octree leaf)
};

struct DrawnLine {
  DrawnCorner end[2];
  uint32_t state = 0;
  uint32_t beforeTriangle = 0;  // sent after this many of its geometry's triangles
};

// What draws sent, in the order they sent it.
struct DrawnGeometry {
  std::vector<DrawnTriangle> triangles;
  std::vector<DrawnLine> lines;
  std::vector<Vec3> points;         // points noted for the tools (drawing nothing)
  std::vector<GlDrawState> states;  // each distinct state once, in order of first use
  std::vector<int32_t> slots;       // the texture slots noted, in order (repeats left out)
  bool readsEye = false;            // a draw asked for the camera's eye
  // What the draws cost GL: their glBindTexture calls, the binds among them
  // that put another texture on the unit than it held, and their batches
  // (glBegin/glEnd pairs and glDrawArrays calls).
  uint32_t binds = 0, textureChanges = 0, batches = 0;
};

class GlRecorder {
 public:
  struct Options {
    bool drawsCulled = false;  // draw what the last cull left out (every octree leaf)
    bool drawsFaded = false;   // draw the fading kinds wherever the eye is
  };

  GlRecorder() = default;
  explicit GlRecorder(const Options& options) : options_(options) {}

  // The state the next calls start from, the stacks emptied.
  void Start(const GlFollowedState& state);
  const GlFollowedState& state() const { return state_; }
  // Where primitives go from here on (null: nowhere; the state is still
  // followed). Also forgets the octree leaf noted last.
  void Into(DrawnGeometry* out);

  // The GL calls of render/gl_sink.h.
  void Enable(GLenum cap) { Switch(cap, true); }
  void Disable(GLenum cap) { Switch(cap, false); }
  void BlendFunc(GLenum src, GLenum dst);
  void CullFace(GLenum face) { state_.draw.cullMode = face; }
  void DepthFunc(GLenum func) { state_.draw.depthFunc = func; }
  void Color4f(float r, float g, float b, float a);
  void PushAttrib(GLbitfield mask);
  void PopAttrib();
  void PushMatrix();
  void PopMatrix();
  void Translatef(float x, float y, float z);
  void MultMatrixf(const float m[16]);
  void BindTexture(GLenum target, GLuint name);
  void TexEnvi(GLenum target, GLenum name, GLint value);
  void ActiveTexture(GLenum unit);
  void ClientActiveTexture(GLenum unit);
  void Begin(GLenum mode);
  void End();
  void Vertex3f(float x, float y, float z);
  void Normal3f(float x, float y, float z);
  void TexCoord2f(float s, float t);
  void MultiTexCoord2f(GLenum unit, float s, float t);
  void EnableClientState(GLenum array);
  void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p);
  void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p);
  void DrawArrays(GLenum mode, GLint first, GLsizei count);

  // The notes.
  void TextureSlot(int32_t slot);
  void Group(const void* group) { group_ = group; }
  void Point(const Vec3& p);
  void UnsentNormal(float x, float y, float z);
  Vec3 Eye(const Camera& camera);
  static bool HasClientUnits() { return true; }
  bool DrawsCulled() const { return options_.drawsCulled; }
  bool DrawsFaded() const { return options_.drawsFaded; }

 private:
  // A transform of the translations and rotations the draws use, with the
  // exact cases kept apart (see the top of the file).
  struct Transform {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    bool linearIdentity = true;  // the 3 x 3 part is the identity
    bool noTranslation = true;
    Vec3 Point(const Vec3& p) const;
    Vec3 Direction(const Vec3& d) const;
  };
  struct Saved {
    GLbitfield mask;
    GlFollowedState state;
  };
  enum class Normal : uint8_t { kNone, kSent, kNoted };

  void Switch(GLenum cap, bool on);
  void Emit(const DrawnCorner& corner);
  void AddTriangle(std::size_t a, std::size_t b, std::size_t c);
  void AddLine(std::size_t a, std::size_t b);
  uint32_t StateIndex();

  Options options_;
  GlFollowedState state_;
  std::vector<Saved> attribStack_;
  Transform transform_;
  std::vector<Transform> matrixStack_;
  DrawnGeometry* out_ = nullptr;
  int32_t slot_[2] = {-1, -1};
  const void* group_ = nullptr;

  // The primitive being assembled between Begin and End.
  bool inside_ = false;
  GLenum mode_ = GL_TRIANGLES;
  std::vector<DrawnCorner> corners_;
  Normal normalSource_ = Normal::kNone;
  Vec3 notedNormal_{0, 0, 0};
  uint32_t stateIndex_ = 0;
};
