#include "app/platform_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include "app/keypad_keys.h"
#include "app/platform.h"
#include "app/platform_x11_visual.h"
#include "app/setting_value.h"
#include "app/timer_slots.h"
#include "io/input_file.h"
#include "io/whole_file.h"

namespace platform {

struct Window {
  SDL_Window* sdl = nullptr;
  SDL_GLContext gl = nullptr;
  WindowProcedure procedure = nullptr;
  bool destroying = false;
  bool ownVisual = false;  // created with the visual X11VisualWith16DepthBits found
  // glFinish, looked up for a context whose swap waits for nothing (see
  // SwapBuffers); null elsewhere.
  void (*finishAfterSwap)() = nullptr;
};

namespace {

// Windows that exist, in creation order. Handles are checked against it before
// use, so a stale handle (an event for a window destroyed meanwhile) is harmless.
std::vector<Window*>& LiveWindows() {
  static std::vector<Window*> windows;
  return windows;
}

bool IsLive(const Window* window) {
  const auto& live = LiveWindows();
  return window && std::find(live.begin(), live.end(), window) != live.end();
}

Window* FromSdlId(Uint32 id) {
  SDL_Window* sdl = SDL_GetWindowFromID(id);
  for (Window* w : LiveWindows())
    if (w->sdl == sdl) return w;
  return nullptr;
}

// The first window with a procedure: the application's main window, which
// receives the system's quit request.
Window* MainWindow() {
  for (Window* w : LiveWindows())
    if (w->procedure) return w;
  return nullptr;
}

// Drivers that never report focus changes.
bool DriverReportsFocus() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
}

// Drivers whose windows nobody sees.
bool DriverShowsWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver &&
           (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
            SDL_strcasecmp(driver, "evdev") == 0));
}

// True when SDL_VIDEODRIVER (a driver name, or several separated by commas)
// names the driver.
bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!driver || !asked) return false;
  const std::size_t n = std::strlen(driver);
  for (const char* p = asked;;) {
    const char* comma = std::strchr(p, ',');
    const std::size_t len = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
    if (len == n && SDL_strncasecmp(p, driver, n) == 0) return true;
    if (!comma) return false;
    p = comma + 1;
  }
}

bool g_quitPosted = false;
int g_quitCode = 0;

// The place in kKeypadKeys of a keypad digit or '.' key; -1 for other keys.
int KeypadPlace(SDL_Keycode k) {
  static const SDL_Keycode kKeypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2,     SDLK_KP_3,
                                        SDLK_KP_4, SDLK_KP_5, SDLK_KP_6,     SDLK_KP_7,
                                        SDLK_KP_8, SDLK_KP_9, SDLK_KP_PERIOD};
  static_assert(sizeof kKeypad / sizeof kKeypad[0] == kKeypadKeyCount, "one per keypad key");
  for (std::size_t i = 0; i < kKeypadKeyCount; ++i)
    if (kKeypad[i] == k) return static_cast<int>(i);
  return -1;
}

uint32_t VirtualKey(SDL_Keycode k, bool numLock) {
  if (const int place = KeypadPlace(k); place >= 0)
    return KeypadVirtualKey(static_cast<std::size_t>(place), numLock);
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>(k - SDLK_a + 'A');
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>(k);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_MINUS: return VK_OEM_MINUS;
    default: return 0;
  }
}

// One SDL event as a message; false for events no window procedure handles.
bool Translate(const SDL_Event& e, Message& out) {
  out = Message();
  switch (e.type) {
    case SDL_QUIT:
      out.window = MainWindow();
      out.message = WM_CLOSE;
      return out.window != nullptr;
    case SDL_WINDOWEVENT:
      out.window = FromSdlId(e.window.windowID);
      if (!out.window) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.message = WM_CLOSE; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.message = WM_ACTIVATEAPP;
          out.wParam = 1;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.message = WM_ACTIVATEAPP;
          out.wParam = 0;
          return true;
        case SDL_WINDOWEVENT_SHOWN:
          if (DriverReportsFocus()) return false;
          out.message = WM_ACTIVATEAPP;
          out.wParam = 1;
          return true;
        case SDL_WINDOWEVENT_EXPOSED: out.message = WM_PAINT; return true;
        default: return false;
      }
    case SDL_KEYDOWN: {
      out.window = e.key.windowID ? FromSdlId(e.key.windowID) : MainWindow();
      out.wParam = VirtualKey(e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      if (!out.window || out.wParam == 0) return false;
      out.message = WM_KEYDOWN;
      // Repeat count 1; bit 30 set when the key was already down (auto-repeat).
      out.lParam = 1 | (e.key.repeat ? (1 << 30) : 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace

uint32_t Milliseconds() {
  return static_cast<uint32_t>(SDL_GetTicks64());
}

// On Windows the channel is seen only when a debugger listens; here it is
// standard error, written only when VANTOR_DEBUG_OUTPUT=1 asks for it, so a
// plain start does not fill the terminal.
void DebugOutput(const char* text) {
  const char* asked = std::getenv("VANTOR_DEBUG_OUTPUT");
  if (asked && std::strcmp(asked, "1") == 0) std::fputs(text, stderr);
}

// --- window and GL context -------------------------------------------------

Window* CreateWindow(const char* title, int width, int height, bool hidden,
                     WindowProcedure procedure, bool fullscreen) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Without a display SDL falls back to a driver that shows nothing, and a
    // program would run unseen for ever. Such a driver is used only when it
    // was asked for by name (the tests and tools do); otherwise no display
    // means no window.
    if (!DriverShowsWindows() && !DriverAskedFor(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    // SDL unloads the GL library, and with it the driver, when its last GL
    // window goes. One reference of our own keeps the driver loaded for the
    // life of the process: windows after the first do not start it again,
    // and leak checkers at exit still know the driver's code by name.
    SDL_GL_LoadLibrary(nullptr);
  }
  // The pixel format is part of the attributes of the window's GL surface.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  // A visual named by the user (SDL's own variables) stands.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool pickVisual = driver && std::strcmp(driver, "x11") == 0 &&
                          !SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID) &&
                          !SDL_getenv("SDL_VIDEO_X11_VISUALID");
  const unsigned long visual = pickVisual ? X11VisualWith16DepthBits() : 0;
  if (visual) {
    char id[32];
    SDL_snprintf(id, sizeof id, "0x%lx", visual);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
  }
  SDL_Window* sdl = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (visual) SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  if (!sdl) return nullptr;
  Window* w = new (std::nothrow) Window;
  if (!w) {
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  w->sdl = sdl;
  w->procedure = procedure;
  w->ownVisual = visual != 0;
  LiveWindows().push_back(w);
  return w;
}

void DestroyWindow(Window* window, bool sendDestroy) {
  if (!IsLive(window) || window->destroying) return;
  window->destroying = true;
  if (sendDestroy && window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
  if (window->gl) ReleaseGLContext(window);
  SDL_DestroyWindow(window->sdl);
  auto& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), window), live.end());
  delete window;
}

void SetWindowTitle(Window* window, const char* title) {
  if (IsLive(window)) SDL_SetWindowTitle(window->sdl, title);
}

std::string GetWindowTitle(Window* window) {
  return IsLive(window) ? std::string(SDL_GetWindowTitle(window->sdl)) : std::string();
}

void ShowAndRaise(Window* window) {
  if (!IsLive(window)) return;
  SDL_ShowWindow(window->sdl);
  SDL_RaiseWindow(window->sdl);
}

bool WaitUntilActive(Window* window, uint32_t timeoutMs) {
  if (!IsLive(window)) return false;
  if (!DriverReportsFocus()) return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
  const uint32_t start = Milliseconds();
  for (;;) {
    // Pumping keeps the events in the queue for the message loop.
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) return true;
    if (Milliseconds() - start >= timeoutMs) return false;
    SDL_Delay(5);
  }
}

bool CreateGLContext(Window* window) {
  if (!IsLive(window)) return false;
  if (window->gl && !ReleaseGLContext(window)) return false;
  // On X, SDL makes a context without a profile from the window's own visual
  // (a legacy context, which is a compatibility one); with a profile it picks
  // a configuration of its own, and with it the deepest depth buffer. So a
  // window whose visual we chose asks for no profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      window->ownVisual ? 0 : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  window->gl = SDL_GL_CreateContext(window->sdl);
  if (!window->gl) return false;
  if (SDL_GL_MakeCurrent(window->sdl, window->gl) != 0) return false;
  window->finishAfterSwap = nullptr;
  if (!DriverShowsWindows())
    window->finishAfterSwap = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  return true;
}

bool ReleaseGLContext(Window* window) {
  if (!IsLive(window) || !window->gl) return true;
  if (SDL_GL_MakeCurrent(window->sdl, nullptr) != 0) return false;
  SDL_GL_DeleteContext(window->gl);
  window->gl = nullptr;
  return true;
}

void SwapBuffers(Window* window) {
  if (!IsLive(window)) return;
  SDL_GL_SwapWindow(window->sdl);
  // A window nobody sees (SDL's offscreen driver) draws into a pbuffer,
  // whose swap returns at once without waiting for the frame: the driver
  // queues frame after frame, each with its commands and vertices, and a
  // program that draws as fast as it can grows by a gigabyte in seconds.
  // Waiting for the frame here keeps one in flight, as the swap of a window
  // on a screen does; the drawing under X, Windows and the browser is
  // untouched.
  if (window->finishAfterSwap) window->finishAfterSwap();
}

void* GetProcAddress(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

// --- message loop --------------------------------------------------------------

bool PeekMessage(Message& out) {
  if (g_quitPosted) {
    g_quitPosted = false;
    out = Message();
    out.message = WM_QUIT;
    out.wParam = static_cast<uintptr_t>(g_quitCode);
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (Translate(e, out)) return true;
  return false;
}

intptr_t DispatchMessage(const Message& m) {
  if (!IsLive(m.window)) return 0;
  if (m.window->procedure) return m.window->procedure(m.window, m.message, m.wParam, m.lParam);
  return DefWindowProc(m.window, m.message, m.wParam, m.lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void PostQuitMessage(int exitCode) {
  g_quitPosted = true;
  g_quitCode = exitCode;
}

uint32_t VirtualKeyForName(const char* keyName) {
  return VirtualKey(SDL_GetKeyFromName(keyName), true);
}

uint32_t VirtualKeyForName(const char* keyName, bool numLock) {
  return VirtualKey(SDL_GetKeyFromName(keyName), numLock);
}

// --- user interaction ------------------------------------------------------------

void ShowErrorBox(Window* owner, const char* text) {
  std::fprintf(stderr, "Error: %s\n", text);
  std::fflush(stderr);
  // Fails at once when there is no display to show it on; the caller goes on.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text,
                           IsLive(owner) ? owner->sdl : nullptr);
}

void ShowCursor(bool shown) {
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool CursorShown() {
  return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void DisableScreenSaver() {
  SDL_DisableScreenSaver();
}

// --- events ----------------------------------------------------------------------

struct Event {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
  std::string name;
};

Event* CreateEvent(const char* name, bool initiallySignalled) {
  Event* e = new (std::nothrow) Event;
  if (!e) return nullptr;
  e->signalled = initiallySignalled;
  if (name) e->name = name;
  return e;
}

void SetEvent(Event* e) {
  if (!e) return;
  {
    std::lock_guard<std::mutex> lock(e->mutex);
    e->signalled = true;
  }
  e->changed.notify_all();
}

void ResetEvent(Event* e) {
  if (!e) return;
  std::lock_guard<std::mutex> lock(e->mutex);
  e->signalled = false;
}

WaitResult WaitForEvent(Event* e, uint32_t timeoutMs) {
  if (!e) return WaitResult::kFailed;
  std::unique_lock<std::mutex> lock(e->mutex);
  const bool set =
      e->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [e] { return e->signalled; });
  return set ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

void CloseEvent(Event* e) {
  delete e;
}

// --- timer -------------------------------------------------------------------------

namespace {

TimerSlots g_timers;

Uint32 TimerTrampoline(Uint32 interval, void* param) {
  const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
  // 0 stops SDL's timer: a late tick for a killed one.
  return g_timers.Run(id, id, 0) ? interval : 0;
}

}  // namespace

uint32_t SetTimer(uint32_t periodMs, TimerCallback callback, uintptr_t user) {
  if (!callback || periodMs == 0) return 0;
  if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return 0;
  return g_timers.Add(callback, user, [periodMs](uint32_t id) -> uintptr_t {
    const SDL_TimerID sdlId = SDL_AddTimer(periodMs, TimerTrampoline,
                                           reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    return sdlId > 0 ? static_cast<uintptr_t>(sdlId) : 0;
  });
}

void KillTimer(uint32_t id) {
  if (const uintptr_t sdlId = g_timers.Remove(id)) SDL_RemoveTimer(static_cast<SDL_TimerID>(sdlId));
}

// --- thread --------------------------------------------------------------------------

struct Thread {
  std::thread thread;
};

Thread* StartThread(int (*procedure)(void*), void* parameter) {
  Thread* t = new (std::nothrow) Thread;
  if (!t) return nullptr;
  try {
    t->thread = std::thread(procedure, parameter);
  } catch (...) {
    delete t;
    return nullptr;
  }
  return t;
}

void JoinThread(Thread* t) {
  if (!t) return;
  if (t->thread.joinable()) t->thread.join();
  delete t;
}

// --- settings ------------------------------------------------------------------------

namespace {

enum class FileText { kAbsent, kRead, kUnreadable };

// One value in a few lines of text: a file larger than this is not a
// settings file of ours, and reading it would cost its size in memory.
constexpr std::size_t kMaxSettingsBytes = 8192;

// The whole file. Absent only when nothing is at the path; something there
// that cannot be read (no permission, a folder, a FIFO or device, more than
// kMaxSettingsBytes, an I/O error) is unreadable, and a file we could not
// read is never written over. O_NONBLOCK: a FIFO in the file's place opens
// at once (and is then refused) instead of holding start-up in open().
FileText ReadFileText(const std::string& path, std::string& text) {
  text.clear();
  io::InputFile file;
  const io::InputFile::Opened opened = file.Open(path);
  if (opened == io::InputFile::Opened::kAbsent && file.ErrorCode() == ENOENT)
    return FileText::kAbsent;
  if (opened != io::InputFile::Opened::kFile) return FileText::kUnreadable;
  // One byte more than a settings file may hold tells a larger one.
  text.resize(kMaxSettingsBytes + 1);
  text.resize(file.Read(&text[0], text.size()));
  if (file.Failed() || text.size() > kMaxSettingsBytes) {
    text.clear();
    return FileText::kUnreadable;
  }
  return FileText::kRead;
}

// The file's lines, each with its own line end ("\n", "\r\n", or none for a
// last line without one), so that lines we do not change go back byte for byte.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string LineEnd(const std::string& line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
  if (!line.empty() && line.back() == '\n') return "\n";
  return std::string();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// "name=value", with blanks allowed around the name, the '=' and the value.
// True when the line holds the named value; *value is its text, blanks cut.
bool IsValueLine(const std::string& line, const char* name, std::string* value) {
  std::size_t end = line.size() - LineEnd(line).size();
  if (end > 0 && line[end - 1] == '\r') --end;  // a last line ended by CR alone
  std::size_t i = 0;
  while (i < end && IsBlank(line[i])) ++i;
  const std::size_t n = std::strlen(name);
  if (end - i < n || line.compare(i, n, name) != 0) return false;
  i += n;
  while (i < end && IsBlank(line[i])) ++i;
  if (i == end || line[i] != '=') return false;
  ++i;
  while (i < end && IsBlank(line[i])) ++i;
  while (end > i && IsBlank(line[end - 1])) --end;
  if (value) *value = line.substr(i, end - i);
  return true;
}

}  // namespace

std::string SettingsFilePath(const char* key) {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) return std::string();
    base = std::string(home) + "/.config";
  }
  std::string relative(key);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return base + "/" + relative + ".conf";
}

SettingRead ReadSetting(const char* key, const char* name, uint32_t* value) {
  const std::string path = SettingsFilePath(key);
  if (path.empty()) return SettingRead::kNoKey;
  std::string text;
  switch (ReadFileText(path, text)) {
    case FileText::kAbsent: return SettingRead::kNoKey;
    case FileText::kUnreadable: return SettingRead::kUnreadable;
    case FileText::kRead: break;
  }
  std::string valueText;
  for (const std::string& line : SplitLines(text)) {
    if (!IsValueLine(line, name, &valueText)) continue;
    return ParseSettingValue(valueText, value) ? SettingRead::kOk : SettingRead::kWrongType;
  }
  return SettingRead::kNoValue;
}

bool WriteSetting(const char* key, const char* name, uint32_t value) {
  const std::string path = SettingsFilePath(key);
  if (path.empty()) return false;
  const std::filesystem::path file(path);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return false;

  std::string text;
  if (ReadFileText(path, text) == FileText::kUnreadable) return false;
  // Only the value's first line changes (it is the one a read finds); every
  // other line stays as it was, line end included.
  const std::string entry = std::string(name) + "=" + std::to_string(value);
  std::vector<std::string> lines = SplitLines(text);
  bool written = false;
  for (std::string& line : lines) {
    if (!IsValueLine(line, name, nullptr)) continue;
    const std::string end = LineEnd(line);
    line = entry + (end.empty() ? "\n" : end);
    written = true;
    break;
  }
  if (!written) {
    const std::string end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (!lines.empty() && LineEnd(lines.back()).empty()) lines.back() += end;
    lines.push_back(entry + end);
  }

  // A file that is a link is written where the link leads, so the link
  // stays; the file keeps its permissions. Written whole beside the file
  // and renamed over it, so a reader never sees half a file, programs
  // started together never share a temporary file, and a program killed
  // while it writes leaves nothing behind.
  std::filesystem::path target = std::filesystem::canonical(file, ec);
  if (ec) target = file;  // no file yet (or a link that leads nowhere)
  const std::filesystem::file_status kept = std::filesystem::status(target, ec);
  const bool keepPermissions = !ec && std::filesystem::is_regular_file(kept);
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  std::string error;
  return io::WriteWhole(target.string(), std::vector<uint8_t>(bytes.begin(), bytes.end()), error,
                        keepPermissions ? static_cast<int>(kept.permissions()) : -1);
}

// --- sound ---------------------------------------------------------------------

struct AudioDevice {
  SDL_AudioDeviceID id = 0;
};

AudioDevice* OpenAudioDevice() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // No callback and never unpaused: the device is held open and plays nothing.
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (id == 0) return nullptr;
  AudioDevice* d = new (std::nothrow) AudioDevice;
  if (!d) {
    SDL_CloseAudioDevice(id);
    return nullptr;
  }
  d->id = id;
  return d;
}

void CloseAudioDevice(AudioDevice* device) {
  if (!device) return;
  SDL_CloseAudioDevice(device->id);
  delete device;
}

void Quit() {
  SDL_Quit();
}

}  // namespace platform
