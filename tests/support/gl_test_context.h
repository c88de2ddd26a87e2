// A real GL context for tests: headless_gl's hidden 800 x 600 window (SDL's
// offscreen driver, llvmpipe), with the ARB entry points looked up, a fresh
// Scene in g_scene and the model-view matrix current. One per test fixture.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/platform.h"
#include "render/gl_api.h"

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Vertices captured in feedback mode (GL_3D_COLOR_TEXTURE, window coordinates).
  struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
    float s, t, p, q;
  };
  struct FeedbackPrimitive {
    GLenum kind;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, ...
    std::vector<FeedbackVertex> vertices;
  };
  // Runs draw() in feedback mode and returns the primitives it produced.
  template <class F>
  std::vector<FeedbackPrimitive> Feedback(F draw) {
    BeginFeedback();
    draw();
    return EndFeedback();
  }

  // Identity projection and model-view: feedback window coordinates then map
  // eye-space x, y in [-1, 1] to [0, 800] x [0, 600].
  void UseIdentityView();

  platform::Window* window = nullptr;

 private:
  void BeginFeedback();
  std::vector<FeedbackPrimitive> EndFeedback();
  std::vector<float> buffer_;
};
