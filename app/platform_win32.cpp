// The platform seam on Windows: Win32 windows and messages, GDI/WGL for the
// GL context, WinMM for the clock and the frame timer, kernel events and
// threads, the registry for the settings and DirectSound for the sound device.
// This is the only file that sees <windows.h>; its macros (CreateWindow,
// PeekMessage, WM_*, VK_*) stay here.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "app/keypad_keys.h"
#include "app/platform.h"
#include "app/timer_slots.h"

namespace {
// The seam's message and key numbers, taken before <windows.h> turns their
// names into macros; each must be the system's own.
constexpr uint32_t kSeamMessages[] = {platform::WM_DESTROY,     platform::WM_PAINT,
                                      platform::WM_CLOSE,       platform::WM_QUIT,
                                      platform::WM_ACTIVATEAPP, platform::WM_KEYDOWN};
constexpr uint32_t kSeamKeys[] = {
    platform::VK_BACK,    platform::VK_TAB,      platform::VK_RETURN, platform::VK_SHIFT,
    platform::VK_CONTROL, platform::VK_MENU,     platform::VK_PAUSE,  platform::VK_CAPITAL,
    platform::VK_ESCAPE,  platform::VK_SPACE,    platform::VK_PRIOR,  platform::VK_NEXT,
    platform::VK_END,     platform::VK_HOME,     platform::VK_LEFT,   platform::VK_UP,
    platform::VK_RIGHT,   platform::VK_DOWN,     platform::VK_INSERT, platform::VK_DELETE,
    platform::VK_NUMPAD0, platform::VK_MULTIPLY, platform::VK_ADD,    platform::VK_SUBTRACT,
    platform::VK_DECIMAL, platform::VK_DIVIDE,   platform::VK_F1,     platform::VK_OEM_MINUS};
}  // namespace

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After <windows.h>, in this order (DirectSound uses WinMM's wave format).
// clang-format off
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

// The seam's functions of the same names.
#undef CreateWindow
#undef CreateEvent
#undef PeekMessage
#undef DispatchMessage
#undef DefWindowProc

namespace {
constexpr uint32_t kSystemMessages[] = {WM_DESTROY, WM_PAINT,       WM_CLOSE,
                                        WM_QUIT,    WM_ACTIVATEAPP, WM_KEYDOWN};
constexpr uint32_t kSystemKeys[] = {
    VK_BACK,     VK_TAB,    VK_RETURN,   VK_SHIFT,   VK_CONTROL, VK_MENU,   VK_PAUSE,
    VK_CAPITAL,  VK_ESCAPE, VK_SPACE,    VK_PRIOR,   VK_NEXT,    VK_END,    VK_HOME,
    VK_LEFT,     VK_UP,     VK_RIGHT,    VK_DOWN,    VK_INSERT,  VK_DELETE, VK_NUMPAD0,
    VK_MULTIPLY, VK_ADD,    VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE,  VK_F1,     VK_OEM_MINUS};
constexpr bool SameNumbers(const uint32_t* a, const uint32_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
static_assert(sizeof kSeamMessages == sizeof kSystemMessages &&
                  SameNumbers(kSeamMessages, kSystemMessages, std::size(kSystemMessages)),
              "the seam's message numbers are the system's");
static_assert(sizeof kSeamKeys == sizeof kSystemKeys &&
                  SameNumbers(kSeamKeys, kSystemKeys, std::size(kSystemKeys)),
              "the seam's virtual-key codes are the system's");

constexpr char kClassName[] = "OpenGL";
}  // namespace

namespace platform {

struct Window {
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HGLRC gl = nullptr;
  WindowProcedure procedure = nullptr;
  bool fullscreen = false;
  bool destroying = false;  // inside DestroyWindow
  bool sendDestroy = true;  // WM_DESTROY goes to the procedure
  bool destroyed = false;   // WM_DESTROY has been handled
};

namespace {

std::vector<Window*>& LiveWindows() {
  static std::vector<Window*> windows;
  return windows;
}

bool IsLive(const Window* window) {
  const auto& live = LiveWindows();
  return window && std::find(live.begin(), live.end(), window) != live.end();
}

Window* FromHwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (Window* w : LiveWindows())
    if (w->hwnd == hwnd) return w;
  return nullptr;
}

void Forget(Window* window) {
  auto& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), window), live.end());
}

// The first window with a procedure: the application's main window, the one
// the sound device is bound to.
Window* MainWindow() {
  for (Window* w : LiveWindows())
    if (w->procedure) return w;
  return nullptr;
}

HINSTANCE Module() {
  return GetModuleHandleA(nullptr);
}

// --- cursor ----------------------------------------------------------------
// ShowCursor keeps a display count: the pointer shows while it is 0 or more.
// The seam's ShowCursor(shown) sets the visibility itself, so the count is
// walked to exactly 0 (shown) or -1 (hidden) whatever it was before; repeated
// calls with the same argument then change nothing.
bool g_cursorShown = true;
constexpr int kCursorSteps = 64;  // bound on the walk, whatever another part did

HCURSOR ArrowCursor() {
  return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
}

void SetCursorShape() {
  ::SetCursor(g_cursorShown ? ArrowCursor() : nullptr);
}

void DestroyGLContext(Window* w) {
  if (!w->gl) return;
  if (wglGetCurrentContext() == w->gl) wglMakeCurrent(w->hdc, nullptr);
  wglDeleteContext(w->gl);
  w->gl = nullptr;
}

void ReleaseWindowDC(Window* w) {
  if (w->hdc && w->hwnd) ReleaseDC(w->hwnd, w->hdc);
  w->hdc = nullptr;
}

void RestoreDisplay(Window* w) {
  if (!w->fullscreen) return;
  ReleaseCapture();
  ChangeDisplaySettingsA(nullptr, 0);
  w->fullscreen = false;
}

LRESULT CALLBACK SystemWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* w = static_cast<Window*>(create->lpCreateParams);
    if (w) w->hwnd = hwnd;
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  Window* w = FromHwnd(hwnd);
  if (!w) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  const auto pass = [&](uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
    return w->procedure ? w->procedure(w, m, wp, lp) : platform::DefWindowProc(w, m, wp, lp);
  };
  switch (message) {
    case WM_DESTROY:
      // Sent by ::DestroyWindow while the window and its context still exist.
      if (!w->destroyed) {
        w->destroyed = true;
        if (w->sendDestroy && w->procedure) w->procedure(w, WM_DESTROY, 0, 0);
        DestroyGLContext(w);
        ReleaseWindowDC(w);
        RestoreDisplay(w);
      }
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = ::DefWindowProcA(hwnd, message, wParam, lParam);
      w->hwnd = nullptr;
      if (!w->destroying) {
        // Destroyed by the system rather than through DestroyWindow.
        Forget(w);
        delete w;
      }
      return result;
    }
    case WM_CLOSE:
      // The close box and Close in the system menu: the procedure decides
      // (the default destroys the window through DestroyWindow below).
      pass(WM_CLOSE, wParam, lParam);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      pass(WM_PAINT, wParam, lParam);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // never erased: every frame covers the client area
    case WM_ACTIVATEAPP: pass(WM_ACTIVATEAPP, wParam ? 1 : 0, lParam); break;
    case WM_SETCURSOR:
      // Over the whole window, frame and title bar included.
      SetCursorShape();
      return TRUE;
    case WM_SYSCOMMAND: {
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) return 0;
      break;
    }
    case WM_KEYDOWN:
      pass(WM_KEYDOWN, wParam, lParam);
      if (!IsWindow(hwnd)) return 0;  // Escape destroyed it
      break;
    default: break;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterWindowClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  wc.lpfnWndProc = &SystemWindowProc;
  wc.hInstance = Module();
  wc.hCursor = ArrowCursor();
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered = true;
  return true;
}

// Switches the display to width x height for a fullscreen window: the
// asked-for depth, then once more at 32 bits.
bool ChangeToFullscreen(int width, int height, int bitsPerPixel) {
  DEVMODEA mode;
  std::memset(&mode, 0, sizeof mode);
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) return true;
  mode.dmBitsPerPel = 32;
  return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

// The message PeekMessage last removed, dispatched as it is by DispatchMessage.
MSG g_peeked;
bool g_havePeeked = false;

}  // namespace

// --- clock and debugger channel -------------------------------------------

uint32_t Milliseconds() {
  return static_cast<uint32_t>(timeGetTime());
}

void DebugOutput(const char* text) {
  OutputDebugStringA(text);
}

// --- window and GL context -------------------------------------------------

Window* CreateWindow(const char* title, int width, int height, bool hidden,
                     WindowProcedure procedure, bool fullscreen) {
  if (!RegisterWindowClass()) return nullptr;
  if (fullscreen && !ChangeToFullscreen(width, height, 32)) return nullptr;
  const DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  const DWORD exStyle = fullscreen ? WS_EX_APPWINDOW : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  RECT rect = {0, 0, width, height};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  Window* w = new (std::nothrow) Window;
  if (!w) {
    if (fullscreen) ChangeDisplaySettingsA(nullptr, 0);
    return nullptr;
  }
  w->procedure = procedure;
  w->fullscreen = fullscreen;
  // Live before creation: the procedure already sees the messages it sends.
  LiveWindows().push_back(w);
  const HWND hwnd = CreateWindowExA(exStyle, kClassName, title, style, 0, 0, rect.right - rect.left,
                                    rect.bottom - rect.top, nullptr, nullptr, Module(), w);
  if (!hwnd) {
    Forget(w);
    if (fullscreen) ChangeDisplaySettingsA(nullptr, 0);
    delete w;
    return nullptr;
  }
  w->hwnd = hwnd;
  (void)hidden;  // created without WS_VISIBLE: hidden until ShowAndRaise
  return w;
}

void DestroyWindow(Window* window, bool sendDestroy) {
  if (!IsLive(window) || window->destroying) return;
  window->destroying = true;
  window->sendDestroy = sendDestroy;
  if (window->hwnd) ::DestroyWindow(window->hwnd);  // WM_DESTROY, then WM_NCDESTROY
  DestroyGLContext(window);
  RestoreDisplay(window);
  Forget(window);
  delete window;
}

void SetWindowTitle(Window* window, const char* title) {
  if (IsLive(window) && window->hwnd) SetWindowTextA(window->hwnd, title);
}

std::string GetWindowTitle(Window* window) {
  if (!IsLive(window) || !window->hwnd) return std::string();
  char text[256] = {};
  GetWindowTextA(window->hwnd, text, sizeof text);
  return std::string(text);
}

void ShowAndRaise(Window* window) {
  if (!IsLive(window) || !window->hwnd) return;
  ShowWindow(window->hwnd, SW_SHOW);
  SetForegroundWindow(window->hwnd);
  SetActiveWindow(window->hwnd);
}

bool WaitUntilActive(Window* window, uint32_t timeoutMs) {
  if (!IsLive(window) || !window->hwnd) return false;
  const uint32_t start = Milliseconds();
  for (;;) {
    // Looking at the queue delivers the messages sent to the window
    // (activation among them) and leaves the posted ones for the loop.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (!IsLive(window)) return false;
    if (GetForegroundWindow() == window->hwnd) return true;
    if (Milliseconds() - start >= timeoutMs) return false;
    Sleep(5);
  }
}

bool CreateGLContext(Window* window) {
  if (!IsLive(window) || !window->hwnd) return false;
  if (window->gl && !ReleaseGLContext(window)) return false;
  if (!window->hdc) window->hdc = GetDC(window->hwnd);
  if (!window->hdc) return false;
  PIXELFORMATDESCRIPTOR pfd;
  std::memset(&pfd, 0, sizeof pfd);
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(window->hdc, &pfd);
  if (format == 0) return false;
  // A window's pixel format is set once; a later context reuses it.
  if (GetPixelFormat(window->hdc) != format && !SetPixelFormat(window->hdc, format, &pfd))
    return false;
  window->gl = wglCreateContext(window->hdc);
  if (!window->gl) return false;
  if (!wglMakeCurrent(window->hdc, window->gl)) {
    wglDeleteContext(window->gl);
    window->gl = nullptr;
    return false;
  }
  return true;
}

bool ReleaseGLContext(Window* window) {
  if (!IsLive(window) || !window->gl) return true;
  if (!wglMakeCurrent(window->hdc, nullptr)) return false;
  wglDeleteContext(window->gl);
  window->gl = nullptr;
  ReleaseWindowDC(window);
  return true;
}

void SwapBuffers(Window* window) {
  if (IsLive(window) && window->hdc) ::SwapBuffers(window->hdc);
}

void* GetProcAddress(const char* name) {
  void* p = reinterpret_cast<void*>(wglGetProcAddress(name));
  // wglGetProcAddress knows only extension functions; OpenGL 1.1 itself is
  // exported by opengl32. Some drivers answer 1, 2, 3 or -1 for "none".
  const auto v = reinterpret_cast<intptr_t>(p);
  if (v == 0 || v == 1 || v == 2 || v == 3 || v == -1) {
    HMODULE gl = GetModuleHandleA("opengl32.dll");
    p = gl ? reinterpret_cast<void*>(::GetProcAddress(gl, name)) : nullptr;
  }
  return p;
}

// --- message loop --------------------------------------------------------------

bool PeekMessage(Message& out) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  out = Message();
  out.window = FromHwnd(msg.hwnd);
  out.message = msg.message;
  out.wParam = msg.wParam;
  out.lParam = msg.lParam;
  g_peeked = msg;
  g_havePeeked = msg.message != WM_QUIT;
  return true;
}

intptr_t DispatchMessage(const Message& m) {
  MSG msg;
  if (g_havePeeked && g_peeked.message == m.message && g_peeked.wParam == m.wParam &&
      g_peeked.lParam == m.lParam && FromHwnd(g_peeked.hwnd) == m.window) {
    // The message just removed, with its time and point: it may be for a
    // window of the system's own (an input method's, a message box's).
    msg = g_peeked;
  } else {
    if (!IsLive(m.window) || !m.window->hwnd) return 0;
    std::memset(&msg, 0, sizeof msg);
    msg.hwnd = m.window->hwnd;
    msg.message = m.message;
    msg.wParam = m.wParam;
    msg.lParam = m.lParam;
  }
  g_havePeeked = false;
  TranslateMessage(&msg);
  return DispatchMessageA(&msg);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY || message == WM_PAINT) return 0;
  if (IsLive(window) && window->hwnd && !window->destroyed)
    return ::DefWindowProcA(window->hwnd, message, wParam, lParam);
  return 0;
}

void PostQuitMessage(int exitCode) {
  ::PostQuitMessage(exitCode);
}

namespace {
struct NamedKey {
  const char* name;
  uint32_t vk;
};
// The key names the seam's callers use (SDL's names), with their virtual keys.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", VK_BACK},    {"Tab", VK_TAB},
    {"Return", VK_RETURN},     {"Keypad Enter", VK_RETURN},
    {"Left Shift", VK_SHIFT},  {"Right Shift", VK_SHIFT},
    {"Left Ctrl", VK_CONTROL}, {"Right Ctrl", VK_CONTROL},
    {"Left Alt", VK_MENU},     {"Right Alt", VK_MENU},
    {"Pause", VK_PAUSE},       {"CapsLock", VK_CAPITAL},
    {"Escape", VK_ESCAPE},     {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},      {"PageDown", VK_NEXT},
    {"End", VK_END},           {"Home", VK_HOME},
    {"Left", VK_LEFT},         {"Up", VK_UP},
    {"Right", VK_RIGHT},       {"Down", VK_DOWN},
    {"Insert", VK_INSERT},     {"Delete", VK_DELETE},
    {"Keypad *", VK_MULTIPLY}, {"Keypad +", VK_ADD},
    {"Keypad -", VK_SUBTRACT}, {"Keypad /", VK_DIVIDE},
    {"-", VK_OEM_MINUS},
};

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}
}  // namespace

uint32_t VirtualKeyForName(const char* keyName) {
  if (!keyName || !keyName[0]) return 0;
  if (!keyName[1]) {
    const unsigned char c = static_cast<unsigned char>(keyName[0]);
    if (std::isalpha(c)) return static_cast<uint32_t>(std::toupper(c));
    if (c >= '0' && c <= '9') return c;
  }
  for (const NamedKey& k : kNamedKeys)
    if (SameName(keyName, k.name)) return k.vk;
  // The keypad's digits and '.' as Windows reports them with NumLock on.
  for (const KeypadKey& k : kKeypadKeys)
    if (SameName(keyName, k.name)) return k.numLockOn;
  if ((keyName[0] == 'F' || keyName[0] == 'f') && keyName[1] >= '1' && keyName[1] <= '9') {
    const int n = std::atoi(keyName + 1);
    const bool digitsOnly = std::strspn(keyName + 1, "0123456789") == std::strlen(keyName + 1);
    if (digitsOnly && n >= 1 && n <= 12) return VK_F1 + static_cast<uint32_t>(n - 1);
  }
  return 0;
}

// --- user interaction ------------------------------------------------------------

void ShowErrorBox(Window* owner, const char* text) {
  std::fprintf(stderr, "Error: %s\n", text);
  std::fflush(stderr);
  MessageBoxA(IsLive(owner) ? owner->hwnd : nullptr, text, "Error", MB_OK);
}

void ShowCursor(bool shown) {
  g_cursorShown = shown;
  int count = ::ShowCursor(shown ? TRUE : FALSE);
  const int target = shown ? 0 : -1;
  for (int i = 0; i < kCursorSteps && count != target; ++i)
    count = ::ShowCursor(count < target ? TRUE : FALSE);
  SetCursorShape();
}

bool CursorShown() {
  return g_cursorShown;
}

// The window procedure refuses the screen saver and monitor power-down
// commands while the window has the focus; nothing else is needed.
void DisableScreenSaver() {}

// --- events ----------------------------------------------------------------------

struct Event {
  HANDLE handle = nullptr;
};

Event* CreateEvent(const char* name, bool initiallySignalled) {
  HANDLE h = CreateEventA(nullptr, TRUE, initiallySignalled ? TRUE : FALSE, name);
  if (h && name && GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another process (a second program running) holds an event of that
    // name: sharing it would pace both from both timers, and its state is
    // not the one asked for. This process gets one of its own.
    CloseHandle(h);
    h = CreateEventA(nullptr, TRUE, initiallySignalled ? TRUE : FALSE, nullptr);
  }
  if (!h) return nullptr;
  Event* e = new (std::nothrow) Event;
  if (!e) {
    CloseHandle(h);
    return nullptr;
  }
  e->handle = h;
  return e;
}

void SetEvent(Event* e) {
  if (e) ::SetEvent(e->handle);
}

void ResetEvent(Event* e) {
  if (e) ::ResetEvent(e->handle);
}

WaitResult WaitForEvent(Event* e, uint32_t timeoutMs) {
  if (!e) return WaitResult::kFailed;
  switch (WaitForSingleObject(e->handle, timeoutMs)) {
    case WAIT_OBJECT_0: return WaitResult::kSignalled;
    case WAIT_TIMEOUT: return WaitResult::kTimedOut;
    default: return WaitResult::kFailed;
  }
}

void CloseEvent(Event* e) {
  if (!e) return;
  CloseHandle(e->handle);
  delete e;
}

// --- timer -------------------------------------------------------------------------
// timeKillEvent with TIME_KILL_SYNCHRONOUS stops further calls; the timer
// table (app/timer_slots.h) makes KillTimer also wait for a call that is
// already running.

namespace {

constexpr UINT kTimerResolutionMs = 10;
TimerSlots g_timers;

void CALLBACK TimerTrampoline(UINT systemId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  g_timers.Run(static_cast<uint32_t>(user), systemId, message);
}

}  // namespace

uint32_t SetTimer(uint32_t periodMs, TimerCallback callback, uintptr_t user) {
  if (!callback || periodMs == 0) return 0;
  return g_timers.Add(callback, user, [periodMs](uint32_t id) -> uintptr_t {
    return timeSetEvent(periodMs, kTimerResolutionMs, &TimerTrampoline, static_cast<DWORD_PTR>(id),
                        TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  });
}

void KillTimer(uint32_t id) {
  if (const uintptr_t systemId = g_timers.Remove(id))
    timeKillEvent(static_cast<MMRESULT>(systemId));
}

// --- thread --------------------------------------------------------------------------

struct Thread {
  HANDLE handle = nullptr;
  DWORD id = 0;
  int (*procedure)(void*) = nullptr;
  void* parameter = nullptr;
};

namespace {
DWORD WINAPI ThreadTrampoline(LPVOID p) {
  Thread* t = static_cast<Thread*>(p);
  return static_cast<DWORD>(t->procedure(t->parameter));
}
}  // namespace

Thread* StartThread(int (*procedure)(void*), void* parameter) {
  Thread* t = new (std::nothrow) Thread;
  if (!t) return nullptr;
  t->procedure = procedure;
  t->parameter = parameter;
  t->handle = CreateThread(nullptr, 0, &ThreadTrampoline, t, 0, &t->id);
  if (!t->handle) {
    delete t;
    return nullptr;
  }
  return t;
}

void JoinThread(Thread* t) {
  if (!t) return;
  // Joined, not terminated: a thread stopped from outside could hold a lock
  // of the C runtime for ever.
  WaitForSingleObject(t->handle, INFINITE);
  CloseHandle(t->handle);
  delete t;
}

// --- settings ------------------------------------------------------------------------
// Values live in the registry under HKEY_CURRENT_USER\<key>, as REG_DWORD.

std::string SettingsFilePath(const char* key) {
  return std::string("HKEY_CURRENT_USER\\") + key;
}

SettingRead ReadSetting(const char* key, const char* name, uint32_t* value) {
  HKEY hk = nullptr;
  LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hk);
  if (result == ERROR_FILE_NOT_FOUND) return SettingRead::kNoKey;
  if (result != ERROR_SUCCESS) return SettingRead::kUnreadable;
  DWORD type = 0, stored = 0, size = sizeof stored;
  result = RegQueryValueExA(hk, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size);
  RegCloseKey(hk);
  if (result == ERROR_FILE_NOT_FOUND) return SettingRead::kNoValue;
  // A value longer than four bytes (ERROR_MORE_DATA) leaves the buffer
  // undefined, a shorter one fills only part of it: neither is a number.
  if (result == ERROR_MORE_DATA) return SettingRead::kWrongType;
  if (result != ERROR_SUCCESS) return SettingRead::kUnreadable;
  if (type != REG_DWORD || size != sizeof stored) return SettingRead::kWrongType;
  *value = stored;
  return SettingRead::kOk;
}

bool WriteSetting(const char* key, const char* name, uint32_t value) {
  HKEY hk = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hk,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD data = value;
  const LONG result =
      RegSetValueExA(hk, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(hk);
  return result == ERROR_SUCCESS;
}

// --- sound ---------------------------------------------------------------------

struct AudioDevice {
  IDirectSound* sound = nullptr;
};

AudioDevice* OpenAudioDevice() {
  IDirectSound* sound = nullptr;
  if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK || !sound) return nullptr;
  // The device belongs to the main window; without one the caller fails the
  // start-up itself.
  if (Window* main = MainWindow()) {
    if (!main->hwnd || sound->SetCooperativeLevel(main->hwnd, DSSCL_NORMAL) != DS_OK) {
      sound->Release();
      return nullptr;
    }
  }
  AudioDevice* d = new (std::nothrow) AudioDevice;
  if (!d) {
    sound->Release();
    return nullptr;
  }
  d->sound = sound;
  return d;
}

void CloseAudioDevice(AudioDevice* device) {
  if (!device) return;
  if (device->sound) device->sound->Release();
  delete device;
}

void Quit() {
  for (Window* w : std::vector<Window*>(LiveWindows())) DestroyWindow(w, false);
}

}  // namespace platform
