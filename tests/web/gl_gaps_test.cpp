// The gaps of the browser's GL emulation, each checked on the page's real
// WebGL context against the desktop GL rule, worked by hand: matrices read
// back, pixels read back from the drawing buffer. The page shows one line
// per check and "N passed, N failed" (web_page_e2e reads it).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/platform.h"
#include "render/gl_api.h"

namespace {

int g_passed = 0, g_failed = 0;
std::string g_lines;

void Check(const char* name, bool ok, const std::string& detail = std::string()) {
  (ok ? g_passed : g_failed) += 1;
  g_lines +=
      std::string(ok ? "ok     " : "FAILED ") + name + (detail.empty() ? "" : ": " + detail) + "\n";
}

struct Rgb {
  int r, g, b;
};

// The pixel at (x, y), y counted from the bottom as GL does.
Rgb Pixel(int x, int y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

std::string Text(const Rgb& c) {
  char text[48];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

bool Near(const Rgb& c, int r, int g, int b) {
  return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
}

// A clean slate: identity matrices, black, nothing enabled that changes a
// plain coloured quad.
void Reset() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
    arb::glActiveTextureARB(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// A quad over (x0, y0)-(x1, y1) in normalised device coordinates, counter-
// clockwise, with no colour of its own.
void Quad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, 0);
  glVertex3f(x1, y0, 0);
  glVertex3f(x1, y1, 0);
  glVertex3f(x0, y1, 0);
  glEnd();
}

// The whole viewport, every corner with texture coordinate (u, v) on unit 0.
void TexturedQuad(float u, float v) {
  glBegin(GL_QUADS);
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : corners) {
    glTexCoord2f(u, v);
    glVertex3f(c[0], c[1], 0);
  }
  glEnd();
}

GLuint Texture(int width, const unsigned char* rgb) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return name;
}

// Current (a scale by 2 along x) times the view from the origin towards +x
// with +y up. The view's rows are s = (0, 0, 1), u = (0, 1, 0), -f = (-1, 0,
// 0); times diag(2, 1, 1) on the left doubles its first row: rows (0, 0, 2),
// (0, 1, 0), (-1, 0, 0). Column-major below.
void LookAtMultipliesOntoTheCurrentMatrix() {
  Reset();
  glScalef(2, 1, 1);
  gluLookAt(0, 0, 0, 1, 0, 0, 0, 1, 0);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1};
  bool same = true;
  std::string got;
  for (int i = 0; i < 16; ++i) {
    same = same && std::fabs(m[i] - expected[i]) < 1e-5f;
    got += std::to_string(static_cast<int>(std::lround(m[i]))) + (i < 15 ? " " : "");
  }
  Check("gluLookAt multiplies onto the current matrix", same, got);
}

// Unit 1 alone textured, with a texture red | blue: the left texel's
// coordinate gives red, the right one's blue.
void MultiTexCoordFeedsTheSecondUnit() {
  Reset();
  const unsigned char texels[] = {255, 0, 0, 0, 0, 255};
  arb::glActiveTextureARB(GL_TEXTURE1_ARB);
  const GLuint name = Texture(2, texels);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (float u : {0.25f, 0.75f}) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      arb::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, u, 0.5f);
      glVertex3f(c[0], c[1], 0);
    }
    glEnd();
    const Rgb p = Pixel(400, 300);
    Check(u < 0.5f ? "glMultiTexCoord2fARB on unit 1: left texel"
                   : "glMultiTexCoord2fARB on unit 1: right texel",
          u < 0.5f ? Near(p, 255, 0, 0) : Near(p, 0, 0, 255), Text(p));
  }
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &name);
  arb::glActiveTextureARB(GL_TEXTURE0_ARB);
}

// What a push of the colour-buffer and current groups saves comes back at
// the pop: blending off with (ONE, ZERO) and the colour (0.25, 0.5, 0.75).
void PopAttribRestoresBlendingAndColour() {
  Reset();
  glBlendFunc(GL_ONE, GL_ZERO);
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 0.5f);
  glPopAttrib();
  Check("glPopAttrib: blending off again", glIsEnabled(GL_BLEND) == GL_FALSE);
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  Check("glPopAttrib: blend function back", src == GL_ONE && dst == GL_ZERO,
        std::to_string(src) + " " + std::to_string(dst));
  Quad(-1, -1, 1, 1);
  const Rgb p = Pixel(400, 300);
  Check("glPopAttrib: current colour back", Near(p, 64, 128, 191), Text(p));
}

void TexEnvfSetsTheMode() {
  Reset();
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  Check("glTexEnvf sets the texture environment mode", mode == GL_REPLACE, std::to_string(mode));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Two triangles in separate vertex and colour arrays: the first off to the
// left (red), the second over the middle (green). Drawn from vertex 3, the
// middle is green.
void DrawArraysStartsAtFirst() {
  Reset();
  static const float vertices[] = {-1, -1, 0, -0.9f, -1, 0, -1, -0.9f, 0,
                                   -1, -1, 0, 3,     -1, 0, -1, 3,     0};
  static const float colours[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1,
                                  0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_FLOAT, 0, colours);
  glDrawArrays(GL_TRIANGLES, 3, 3);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  const Rgb p = Pixel(400, 300);
  Check("glDrawArrays from vertex 3 of separate arrays", Near(p, 0, 255, 0), Text(p));
}

void QuadStripFills() {
  Reset();
  glColor4f(0, 0, 1, 1);
  glBegin(GL_QUAD_STRIP);
  glVertex3f(-1, -1, 0);
  glVertex3f(-1, 1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glEnd();
  const Rgb p = Pixel(400, 300);
  Check("GL_QUAD_STRIP fills its quads", Near(p, 0, 0, 255), Text(p));
}

// Whether any pixel of row y between x0 and x1 is lit.
bool AnyLit(int x0, int x1, int y) {
  for (int x = x0; x <= x1; ++x) {
    const Rgb p = Pixel(x, y);
    if (p.r + p.g + p.b > 0) return true;
  }
  return false;
}

// In outline mode the quad (-0.5..0.5, i.e. x 200..600 and y 150..450) shows
// its edges and not its inside; with culling of back faces a quad wound the
// other way shows nothing.
void PolygonModeLineOutlines() {
  Reset();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  Quad(-0.5f, -0.5f, 0.5f, 0.5f);
  Check("glPolygonMode(GL_LINE): the inside stays clear", !AnyLit(390, 410, 300));
  Check("glPolygonMode(GL_LINE): the left edge is drawn", AnyLit(195, 205, 300));
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // the counter-clockwise quad is a back face
  glCullFace(GL_BACK);
  Quad(-0.5f, -0.5f, 0.5f, 0.5f);
  Check("glPolygonMode(GL_LINE): back faces are culled", !AnyLit(195, 205, 300));
  glFrontFace(GL_CCW);
  glClear(GL_COLOR_BUFFER_BIT);
  Quad(-0.5f, -0.5f, 0.5f, 0.5f);
  Check("glPolygonMode(GL_LINE): front faces are drawn", AnyLit(195, 205, 300));
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// The last glColor inside glBegin / glEnd stays the current colour.
void ColourInsideBeginIsCurrentAfterEnd() {
  Reset();
  glBegin(GL_TRIANGLES);
  glColor4f(1, 0, 0, 1);
  glVertex3f(-1, -1, 0);
  glColor4f(1, 0, 0, 1);
  glVertex3f(-0.9f, -1, 0);
  glColor4f(1, 0, 0, 1);
  glVertex3f(-1, -0.9f, 0);
  glEnd();
  Quad(-0.5f, -0.5f, 0.5f, 0.5f);
  const Rgb p = Pixel(400, 300);
  Check("glColor inside glBegin is the current colour after glEnd", Near(p, 255, 0, 0), Text(p));
}

// Texturing on with texture name 0 bound: drawn untextured, in the colour.
void TextureNameZeroDrawsUntextured() {
  Reset();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(0, 1, 0, 1);
  TexturedQuad(0.5f, 0.5f);
  glDisable(GL_TEXTURE_2D);
  const Rgb p = Pixel(400, 300);
  Check("texture name 0 draws untextured", Near(p, 0, 255, 0), Text(p));
}

// A name no texture was made for (the empty slot's -1) draws untextured too,
// on unit 0 and on unit 1: over unit 0's red texel, unit 1 bound to -1
// leaves red (modulated by white), as if unit 1 were off.
void NameWithoutImageDrawsUntextured() {
  Reset();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(-1));
  glColor4f(0, 1, 0, 1);
  TexturedQuad(0.5f, 0.5f);
  glDisable(GL_TEXTURE_2D);
  Rgb p = Pixel(400, 300);
  Check("texture name -1 on unit 0 draws untextured", Near(p, 0, 255, 0), Text(p));

  Reset();
  const unsigned char red[] = {255, 0, 0};
  const GLuint name = Texture(1, red);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  arb::glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(-1));
  TexturedQuad(0.5f, 0.5f);
  glDisable(GL_TEXTURE_2D);
  arb::glActiveTextureARB(GL_TEXTURE0_ARB);
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &name);
  p = Pixel(400, 300);
  Check("texture name -1 on unit 1 leaves unit 0's texel", Near(p, 255, 0, 0), Text(p));
}

// Vertices 0-3 a quad over the left half (red), 4-7 one over the right half
// (blue), in separate vertex and colour arrays; drawn as two calls, first 0
// then first 4, each half shows its own colour; and again in the same order
// (the second round reads the arrays afresh too).
void DrawArraysCallsEachFromTheirOwnVertices() {
  Reset();
  static const float vertices[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0,
                                   0,  -1, 0, 1, -1, 0, 1, 1, 0, 0,  1, 0};
  static const float colours[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1,
                                  0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_FLOAT, 0, colours);
  for (int round = 0; round < 2; ++round) {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_QUADS, 0, 4);
    glDrawArrays(GL_QUADS, 4, 4);
    const Rgb left = Pixel(200, 300), right = Pixel(600, 300);
    Check(round == 0 ? "two glDrawArrays calls: each from its own vertices"
                     : "two glDrawArrays calls again: each from its own vertices",
          Near(left, 255, 0, 0) && Near(right, 0, 0, 255), Text(left) + " " + Text(right));
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// glDrawArrays with the primitives WebGL lacks: a quad strip of two quads
// over the whole view, a polygon (a square drawn as five corners) over the
// whole view; a mode GL does not know draws nothing.
void DrawArraysTakesEveryPrimitive() {
  struct Case {
    const char* name;
    GLenum mode;
    int count;
    bool fills;
  };
  static const float strip[] = {-1, -1, 0, -1, 1, 0, 0, -1, 0, 0, 1, 0, 1, -1, 0, 1, 1, 0};
  static const float polygon[] = {-1, -1, 0, 0, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const Case cases[] = {
      {"glDrawArrays(GL_QUAD_STRIP) fills its quads", GL_QUAD_STRIP, 6, true},
      {"glDrawArrays(GL_POLYGON) fills the polygon", GL_POLYGON, 5, true},
      {"glDrawArrays with an unknown mode draws nothing", 10, 6, false},
  };
  for (const Case& c : cases) {
    Reset();
    glColor4f(0, 0, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, c.mode == GL_POLYGON ? polygon : strip);
    glDrawArrays(c.mode, 0, c.count);
    glDisableClientState(GL_VERTEX_ARRAY);
    const Rgb a = Pixel(100, 100), b = Pixel(700, 500);
    const bool filled = Near(a, 0, 0, 255) && Near(b, 0, 0, 255);
    const bool empty = Near(a, 0, 0, 0) && Near(b, 0, 0, 0);
    Check(c.name, c.fills ? filled : empty, Text(a) + " " + Text(b));
  }
}

// REPLACE on an RGB texture takes the colour from the texture and alpha from
// the fragment: with alpha 0.5 and blending, a white texel over black gives
// half grey.
void ReplaceOnRgbKeepsTheFragmentsAlpha() {
  Reset();
  const unsigned char white[] = {255, 255, 255};
  const GLuint name = Texture(1, white);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 0.5f);
  TexturedQuad(0.5f, 0.5f);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDeleteTextures(1, &name);
  const Rgb p = Pixel(400, 300);
  Check("REPLACE on an RGB texture keeps the fragment's alpha", Near(p, 128, 128, 128), Text(p));
}

// A 3 x 1 image goes up as 4 x 1 (the nearest power of two): each new texel
// the mean of the 3/4 of the old row it covers, so red 0, 90, 180 becomes
// 0, (0 + 2 * 90) / 3 = 60, (2 * 90 + 180) / 3 = 120, 180.
void Build2DMipmapsScalesToPowersOfTwo() {
  Reset();
  const unsigned char image[] = {0, 0, 0, 90, 0, 0, 180, 0, 0};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint status = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 3, 1, GL_RGB, GL_UNSIGNED_BYTE, image);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0.5f);
  glVertex3f(-1, -1, 0);
  glTexCoord2f(1, 0.5f);
  glVertex3f(1, -1, 0);
  glTexCoord2f(1, 0.5f);
  glVertex3f(1, 1, 0);
  glTexCoord2f(0, 0.5f);
  glVertex3f(-1, 1, 0);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &name);
  std::string got;
  bool same = status == 0;
  const int expected[] = {0, 60, 120, 180};
  for (int i = 0; i < 4; ++i) {
    const Rgb p = Pixel(100 + 200 * i, 300);
    got += std::to_string(p.r) + " ";
    same = same && std::abs(p.r - expected[i]) <= 1;
  }
  Check("gluBuild2DMipmaps scales 3 x 1 to 4 x 1", same, got);
}

// The frame's depth buffer has the 16 bits the desktop asks for.
void DepthBufferHas16Bits() {
  GLint bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  Check("the depth buffer has 16 bits", bits == 16, std::to_string(bits));
}

}  // namespace

int main() {
  platform::Window* window = platform::CreateWindow("GL gaps", 800, 600, false);
  if (!window || !platform::CreateGLContext(window) ||
      !arb::LookUpEntryPoints(&platform::GetProcAddress)) {
    Check("a WebGL context with the emulation and the ARB entry points", false);
  } else {
    DepthBufferHas16Bits();
    LookAtMultipliesOntoTheCurrentMatrix();
    MultiTexCoordFeedsTheSecondUnit();
    PopAttribRestoresBlendingAndColour();
    TexEnvfSetsTheMode();
    DrawArraysStartsAtFirst();
    QuadStripFills();
    PolygonModeLineOutlines();
    ColourInsideBeginIsCurrentAfterEnd();
    TextureNameZeroDrawsUntextured();
    NameWithoutImageDrawsUntextured();
    DrawArraysCallsEachFromTheirOwnVertices();
    DrawArraysTakesEveryPrimitive();
    ReplaceOnRgbKeepsTheFragmentsAlpha();
    Build2DMipmapsScalesToPowersOfTwo();
  }
  g_lines += std::to_string(g_passed) + " passed, " + std::to_string(g_failed) + " failed\n";
  EM_ASM(
      {
        var report = document.createElement('pre');
        report.id = 'report';
        report.textContent = UTF8ToString($0);
        document.body.appendChild(report);
      },
      g_lines.c_str());
  std::fputs(g_lines.c_str(), stdout);
  return 0;
}
