// The Win32 side of the platform seam, looked at with the system's own calls:
// the window class and styles, the client area, the window procedure's
// answers to the messages the program handles itself, the routing of the
// rest to the seam's procedure, the cursor's display count, the pixel format,
// the message queue and the named event.
#include <gtest/gtest.h>

#include "app/platform.h"
#include "render/gl_api.h"
// clang-format off
#include <windows.h>
// clang-format on
// The seam's functions of the same names.
#undef CreateWindow
#undef CreateEvent
#undef PeekMessage
#undef DispatchMessage
#undef DefWindowProc

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<uint32_t, uintptr_t>> g_seen;

intptr_t Recorder(platform::Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_seen.emplace_back(message, wParam);
  return platform::DefWindowProc(w, message, wParam, lParam);
}

bool Saw(uint32_t message, uintptr_t wParam) {
  for (const auto& m : g_seen)
    if (m.first == message && m.second == wParam) return true;
  return false;
}

bool SawMessage(uint32_t message) {
  for (const auto& m : g_seen)
    if (m.first == message) return true;
  return false;
}

class Win32Platform : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    title = "win32 platform test " + std::to_string(GetCurrentProcessId()) + " " +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    window = platform::CreateWindow(title.c_str(), 800, 600, true, &Recorder);
    ASSERT_NE(window, nullptr);
    hwnd = FindWindowA("OpenGL", title.c_str());
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    platform::DestroyWindow(window, false);
    platform::ShowCursor(true);
  }
  std::string title;
  platform::Window* window = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(Win32Platform, ClassAndStylesGiveAnOverlappedWindowWith800x600ClientPixelsAtTheOrigin) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "OpenGL", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_OWNDC));
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);

  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & WS_VISIBLE, 0) << "shown before ShowAndRaise";
  EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE), WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  RECT client, outer;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right - client.left, 800);
  EXPECT_EQ(client.bottom - client.top, 600);
  ASSERT_TRUE(GetWindowRect(hwnd, &outer));
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(platform::GetWindowTitle(window), title);
  platform::SetWindowTitle(window, "Frame Per Second: 60");
  char text[64] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Frame Per Second: 60");
}

TEST_F(Win32Platform, TheProcedureAnswersEraseScreenSaverAndCursorItself) {
  HDC dc = GetDC(hwnd);
  EXPECT_EQ(SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(hwnd, dc);
  // Only the top 12 bits name the command.
  EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE | 0x3, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
  EXPECT_FALSE(SawMessage(WM_SYSCOMMAND)) << "system commands do not reach the seam";
  EXPECT_FALSE(SawMessage(WM_CLOSE));

  const HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  platform::ShowCursor(false);
  EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCAPTION), TRUE);
  EXPECT_EQ(GetCursor(), nullptr);
  platform::ShowCursor(true);
  EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT), TRUE);
  EXPECT_EQ(GetCursor(), arrow);
}

// The seam's ShowCursor sets the visibility: however often it is called, the
// display count ends at 0 (shown) or -1 (hidden), so one toggle always shows
// or hides the pointer.
TEST_F(Win32Platform, ShowCursorLeavesTheCountAtZeroOrMinusOne) {
  const auto countNow = [] {
    const int count = ShowCursor(FALSE) + 1;  // one step down and back up
    ShowCursor(TRUE);
    return count;
  };
  platform::ShowCursor(true);
  platform::ShowCursor(true);
  platform::ShowCursor(true);
  EXPECT_EQ(countNow(), 0);
  EXPECT_TRUE(platform::CursorShown());
  platform::ShowCursor(false);
  EXPECT_EQ(countNow(), -1);
  platform::ShowCursor(false);
  EXPECT_EQ(countNow(), -1);
  EXPECT_FALSE(platform::CursorShown());
  // Someone else moved the count: the next call still lands on the mark.
  ShowCursor(FALSE);
  ShowCursor(FALSE);
  platform::ShowCursor(true);
  EXPECT_EQ(countNow(), 0);
}

TEST_F(Win32Platform, MessagesReachTheSeamsProcedureWithTheirNumbers) {
  SendMessageA(hwnd, WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_TRUE(Saw(WM_KEYDOWN, VK_LEFT));
  SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Saw(WM_ACTIVATEAPP, 1));
  SendMessageA(hwnd, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_TRUE(Saw(WM_ACTIVATEAPP, 0));

  // Posted messages come out of the seam's queue for the seam's window.
  ASSERT_TRUE(PostMessageA(hwnd, WM_KEYDOWN, VK_UP, 1 | (1 << 30)));
  platform::Message m;
  bool found = false;
  while (platform::PeekMessage(m)) {
    if (m.message == WM_KEYDOWN) {
      found = true;
      EXPECT_EQ(m.window, window);
      EXPECT_EQ(m.wParam, static_cast<uintptr_t>(VK_UP));
      EXPECT_EQ(m.lParam, 1 | (1 << 30));
    }
    platform::DispatchMessage(m);
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(Saw(WM_KEYDOWN, VK_UP));

  platform::PostQuitMessage(3);
  ASSERT_TRUE(platform::PeekMessage(m));
  EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.window, nullptr);
}

TEST_F(Win32Platform, CloseDestroysThroughTheProcedureAndDestroyCanSkipIt) {
  // Close in the system menu: the other system commands go on to the
  // system's handling, which asks the window to close.
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(SawMessage(WM_CLOSE));
  EXPECT_TRUE(SawMessage(WM_DESTROY));
  EXPECT_FALSE(IsWindow(hwnd));
  window = nullptr;  // gone; TearDown's call does nothing

  g_seen.clear();
  platform::Window* other = platform::CreateWindow("skip destroy", 100, 100, true, &Recorder);
  ASSERT_NE(other, nullptr);
  const HWND otherHwnd = FindWindowA("OpenGL", "skip destroy");
  platform::DestroyWindow(other, false);
  EXPECT_FALSE(SawMessage(WM_DESTROY));
  EXPECT_FALSE(IsWindow(otherHwnd));
}

TEST_F(Win32Platform, TheContextIsDoubleBufferedRgbaWithA16BitDepthBuffer) {
  ASSERT_TRUE(platform::CreateGLContext(window));
  HDC dc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR pfd;
  const int format = GetPixelFormat(dc);
  ASSERT_NE(format, 0);
  ASSERT_NE(DescribePixelFormat(dc, format, sizeof pfd, &pfd), 0);
  ReleaseDC(hwnd, dc);
  const DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  EXPECT_EQ(pfd.dwFlags & wanted, wanted);
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  // ChoosePixelFormat takes the depth asked for when the driver has it, as
  // Wine's llvmpipe formats do.
  EXPECT_EQ(pfd.cDepthBits, 16);
  GLint depth = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  EXPECT_EQ(depth, 16);
  EXPECT_NE(platform::GetProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_NE(platform::GetProcAddress("glClear"), nullptr) << "OpenGL 1.1 comes from opengl32";
  EXPECT_EQ(platform::GetProcAddress("glNoSuchFunctionARB"), nullptr);
  ASSERT_TRUE(platform::ReleaseGLContext(window));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

// A second event of the same name (another program running, or another
// test) is an event of its own, in the state asked for.
TEST(Win32Event, ASecondEventOfTheSameNameIsItsOwn) {
  platform::Event* first = platform::CreateEvent("AnimateEvent", true);
  platform::Event* second = platform::CreateEvent("AnimateEvent", false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(platform::WaitForEvent(first, 0), platform::WaitResult::kSignalled);
  EXPECT_EQ(platform::WaitForEvent(second, 0), platform::WaitResult::kTimedOut);
  platform::SetEvent(second);
  platform::ResetEvent(first);
  EXPECT_EQ(platform::WaitForEvent(second, 0), platform::WaitResult::kSignalled);
  EXPECT_EQ(platform::WaitForEvent(first, 0), platform::WaitResult::kTimedOut);
  platform::CloseEvent(first);
  platform::CloseEvent(second);
}

}  // namespace
