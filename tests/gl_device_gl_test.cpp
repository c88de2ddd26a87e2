// GLDevice on the main window's own context (llvmpipe), for both programs'
// clip distances: the fixed state every frame relies on, read back from GL.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/platform.h"
#include "core/allocation.h"
#include "render/gl_api.h"
#include "render/gl_device.h"
#include "support/profile_param.h"
#include "venues/venue_profile.h"

namespace {

// Gives each test a fresh 800 x 600 window, published in g_window where GLDevice::Initialize
// expects it, and a device that the test initializes itself.
class GLDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = NewObject<AppWindow>();
    ASSERT_NE(window, nullptr);
    // A failure here skips the test body, but TearDown still runs, with a device that was never
    // initialized.
    ASSERT_EQ(window->Initialize(800, 600, 32, 0), 0) << "needs SDL_VIDEODRIVER=offscreen";
    g_window = window;
  }
  void TearDown() override {
    // The context goes before the window it was made on, and g_window is cleared before its object
    // is deleted.
    device.Release();
    g_window = nullptr;
    DeleteObject(window);
  }
  AppWindow* window = nullptr;
  GLDevice device;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base.
class GLDeviceState : public GLDeviceTest,
                      public ::testing::WithParamInterface<const VenueProfile*> {};

TEST_P(GLDeviceState, InitializeSetsTheFixedPipelineState) {
  const VenueProfile& profile = *GetParam();
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, profile.zNear, profile.zFar), 0);

  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.0f);
  EXPECT_EQ(clear[1], 1.0f);
  EXPECT_EQ(clear[2], 0.0f);
  EXPECT_EQ(clear[3], 1.0f);

  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 800);
  EXPECT_EQ(v[3], 600);

  // Fit only for state that is a single integer; a name with more values would write past i.
  auto integer = [](GLenum name) {
    GLint i = 0;
    glGetIntegerv(name, &i);
    return i;
  };
  EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  // Clockwise is the reverse of GL's default, so with back faces culled a counter-clockwise
  // polygon disappears.
  EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  // The blend factors are set while blending stays off, so a draw that wants transparency has to
  // enable it.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // LEQUAL lets geometry drawn again at the same depth pass, and the clear value 1.0 is the
  // farthest depth.
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  GLfloat depthClear = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
  EXPECT_EQ(depthClear, 1.0f);
  EXPECT_GE(integer(GL_DEPTH_BITS), 16);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  // Lighting is on but none of the eight lights GL guarantees is; each one has to be enabled
  // separately.
  for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) EXPECT_FALSE(glIsEnabled(light));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);

  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  // The diagonal of a 4 x 4 matrix lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;

  // The projection is exactly gluPerspective with the 4/3 aspect of 800 x 600.
  GLfloat projection[16], expected[16];
  // The device's matrix is read first, because building the expected one overwrites it on the same
  // stack.
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 800.0 / 600.0, profile.zNear, profile.zFar);
  glGetFloatv(GL_PROJECTION_MATRIX, expected);
  glMatrixMode(GL_MODELVIEW);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection[i], expected[i]) << i;

  EXPECT_NE(arb::glActiveTextureARB, nullptr);
  EXPECT_NE(arb::glMultiTexCoord2fARB, nullptr);
  EXPECT_NE(arb::glClientActiveTextureARB, nullptr);
  EXPECT_EQ(device.fovY, 45.0f);
}

TEST_P(GLDeviceState, ClearLeavesPureGreen) {
  const VenueProfile& profile = *GetParam();
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, profile.zNear, profile.zFar), 0);
  // Painting black first means that green in the pixel can only come from device.Clear.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // glClear uses the current colour, so the green that Initialize set has to be restored after the
  // black fill.
  glClearColor(0, 1, 0, 1);
  device.Clear();
  unsigned char pixel[4] = {};
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
}

// Clear resets depth too: a quad drawn at depth 0.25 before the clear does not
// hide one drawn behind it (depth 0.75) after it.
TEST_P(GLDeviceState, ClearResetsTheDepthBuffer) {
  const VenueProfile& profile = *GetParam();
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, profile.zNear, profile.zFar), 0);
  // With both matrices at identity, vertex coordinates are clip coordinates: z = -0.5 lands at
  // depth (-0.5 + 1) / 2 = 0.25.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // The quad below runs counter-clockwise, which the device's clockwise front face would cull.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
  // Spans the whole viewport, so the pixel read at the centre is covered.
  auto quad = [](float z, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, z);
    glVertex3f(1, -1, z);
    glVertex3f(1, 1, z);
    glVertex3f(-1, 1, z);
    glEnd();
  };
  quad(-0.5f, 1, 0, 0);  // window depth 0.25
  device.Clear();
  float depth = 0;
  glReadPixels(400, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
  quad(0.5f, 0, 0, 1);  // window depth 0.75: passes only against a cleared buffer
  unsigned char pixel[4] = {};
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 255);
}

INSTANTIATE_TEST_SUITE_P(Profiles, GLDeviceState, VANTOR_BOTH_PROFILES);

// The entry points are looked up in order and the first missing one fails
// the start-up; the ones after it are not asked for.
std::vector<std::string> g_asked;
const char* g_missing = nullptr;
// Stands in for the GL lookup. The name is recorded before the result is chosen, so the missing
// one also appears in g_asked. The address of dummy only serves as a non-null value and must not
// be called.
void* RecordingLookup(const char* name) {
  g_asked.push_back(name);
  static int dummy;
  return (g_missing && std::string(name) == g_missing) ? nullptr : &dummy;
}

TEST_F(GLDeviceTest, FirstMissingEntryPointFails) {
  const struct {
    const char* missing;
    int result;
    std::vector<std::string> asked;
  } cases[] = {
      {"glActiveTextureARB", 1, {"glActiveTextureARB"}},
      {"glMultiTexCoord2fARB", 1, {"glActiveTextureARB", "glMultiTexCoord2fARB"}},
      {"glClientActiveTextureARB",
       1,
       {"glActiveTextureARB", "glMultiTexCoord2fARB", "glClientActiveTextureARB"}},
      {nullptr, 0, {"glActiveTextureARB", "glMultiTexCoord2fARB", "glClientActiveTextureARB"}},
  };
  for (const auto& c : cases) {
    g_asked.clear();
    g_missing = c.missing;
    // The lookup has to be in place before Initialize, which fetches the entry points through it.
    device.procLookup = &RecordingLookup;
    EXPECT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), c.result)
        << (c.missing ? c.missing : "none missing");
    EXPECT_EQ(g_asked, c.asked);
    // Release must also succeed after a failed Initialize, and it clears the way for the next
    // case.
    EXPECT_EQ(device.Release(), 0);
  }
  // Put back real entry points for whatever runs next in this process.
  device.procLookup = &platform::GetProcAddress;
  // Changing procLookup alone leaves the dummy addresses in the arb pointers; running Initialize
  // again replaces them.
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), 0);
}

TEST_F(GLDeviceTest, FailsWithoutAWindow) {
  g_window = nullptr;
  EXPECT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), 1);
  // Never initialized, so the object exists but has no window behind it; that fails just as a null
  // g_window does.
  AppWindow noHandle;
  g_window = &noHandle;
  EXPECT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), 1);
  // noHandle dies at the end of this body, before TearDown, so g_window must not still point to
  // it.
  g_window = window;
}

TEST_F(GLDeviceTest, ReleaseDropsTheContext) {
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), 0);
  EXPECT_TRUE(device.hglrc);
  EXPECT_EQ(device.Release(), 0);
  EXPECT_FALSE(device.hglrc);
  EXPECT_EQ(device.Release(), 0);  // nothing left to release
}

#ifndef _WIN32
// On SDL's offscreen driver the swap waits for the frame it ends, as the
// swap of a window on a screen does: a fence set just before it is
// signalled when it returns. Without that wait the driver queues frame
// after frame, and a program's memory grows without bound.
TEST_F(GLDeviceTest, SwapOfAWindowNobodySeesWaitsForTheFrame) {
  ASSERT_EQ(device.Initialize(800, 600, 32, 45.0f, 10.0f, 4000.0f), 0);
  constexpr GLenum kCommandsComplete = 0x9117, kAlreadySignalled = 0x911A;
  using FenceSync = void* (*)(GLenum, GLbitfield);
  using ClientWaitSync = GLenum (*)(void*, GLbitfield, uint64_t);
  using DeleteSync = void (*)(void*);
  const auto fenceSync = reinterpret_cast<FenceSync>(platform::GetProcAddress("glFenceSync"));
  const auto clientWait =
      reinterpret_cast<ClientWaitSync>(platform::GetProcAddress("glClientWaitSync"));
  const auto deleteSync = reinterpret_cast<DeleteSync>(platform::GetProcAddress("glDeleteSync"));
  ASSERT_TRUE(fenceSync && clientWait && deleteSync) << "llvmpipe has ARB_sync";
  device.Clear();
  // A frame of some weight (the screen two thousand times over, blended), so
  // that a swap that only hands the frame on returns long before it is done.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1.0f, 0.0f, 0.0f, 0.1f);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 2000; ++i) {
    glVertex3f(-100.0f, -100.0f, -20.0f);
    glVertex3f(100.0f, -100.0f, -20.0f);
    glVertex3f(0.0f, 100.0f, -20.0f);
  }
  glEnd();
  glDisable(GL_BLEND);
  void* fence = fenceSync(kCommandsComplete, 0);
  ASSERT_NE(fence, nullptr);
  device.Swap();
  // No flush asked for, no time allowed: only a frame already done passes.
  EXPECT_EQ(clientWait(fence, 0, 0), kAlreadySignalled);
  deleteSync(fence);
}
#endif

}  // namespace
