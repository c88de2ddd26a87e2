/*
 * Gives each test a hidden window, a new g_scene and a way to read back drawn primitives.
 * BeginFeedback points GL at buffer_, the caller draws, and EndFeedback turns the recorded floats
 * into primitives, so the two calls must pair up around the drawing.
 */
#include "support/gl_test_context.h"

#include "scene/scene.h"
#include "tools/common/headless_gl.h"

void GLTest::SetUp() {
  window = headless_gl::OpenWindow("test");
  ASSERT_NE(window, nullptr) << "no hidden window with a GL context and the ARB entry points";
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  g_scene = new Scene();
}

void GLTest::TearDown() {
  delete g_scene;
  g_scene = nullptr;
  platform::DestroyWindow(window);
  window = nullptr;
}

void GLTest::UseIdentityView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GLTest::BeginFeedback() {
  buffer_.assign(1 << 20, 0.0f);
  // GL needs the buffer before it enters feedback mode, and buffer_ must not be resized until
  // EndFeedback.
  glFeedbackBuffer(static_cast<GLsizei>(buffer_.size()), GL_3D_COLOR_TEXTURE, buffer_.data());
  glRenderMode(GL_FEEDBACK);
}

std::vector<GLTest::FeedbackPrimitive> GLTest::EndFeedback() {
  // An overflowed buffer gives a negative count, so the loop is skipped and the result is empty.
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<FeedbackPrimitive> out;
  const int stride = 11;
  auto vertexAt = [&](int i) {
    FeedbackVertex v;
    float* f = &v.x;
    for (int k = 0; k < stride; ++k) f[k] = buffer_[i + k];
    return v;
  };
  for (int i = 0; i < n;) {
    const GLenum token = static_cast<GLenum>(buffer_[i++]);
    FeedbackPrimitive prim{token, {}};
    int count = 0;
    if (token == GL_POLYGON_TOKEN) {
      count = static_cast<int>(buffer_[i++]);
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      count = 2;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
               token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      count = 1;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      // A pass-through token carries one value and no vertices.
      i += 1;
      continue;
    }
    for (int k = 0; k < count; ++k, i += stride) prim.vertices.push_back(vertexAt(i));
    out.push_back(prim);
  }
  return out;
}
