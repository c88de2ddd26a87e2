// The platform in a browser, on Emscripten's html5.h: the page's 800 x 600
// canvas is the window, document.title its title, a message on the page the
// error box, localStorage the settings store and a Web Audio context the
// sound device. The GL context goes through Emscripten's fixed-function
// emulation (web/library_gl_gaps.js closes what it lacks). There are no
// threads: the browser hands out the frames (run_program_web.cpp), so the
// timer and thread services below say "none", and an event never blocks.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "app/keypad_keys.h"
#include "app/platform.h"
#include "app/platform_web.h"
#include "app/setting_value.h"
#include "render/gl_api.h"

// --- the page's side (JavaScript) ------------------------------------------

// The canvas, made at the requested size when the page has none; the page's
// own canvas (id "canvas") otherwise. 1 when there is one.
EM_JS(int, vantor_page_canvas, (int width, int height), {
  var canvas = document.getElementById('canvas');
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    document.body.appendChild(canvas);
  }
  canvas.width = width;
  canvas.height = height;
  canvas.tabIndex = 0;
  Module['canvas'] = canvas;
  return 1;
});

EM_JS(void, vantor_page_set_title, (const char* title), {
  document.title = UTF8ToString(title);
});

// The page's title into out (size bytes, cut short to fit).
EM_JS(void, vantor_page_title, (char* out, int size), {
  stringToUTF8(document.title, out, size);
});

EM_JS(int, vantor_page_visible, (), {
  return document.visibilityState == 'hidden' ? 0 : 1;
});

// The error box: the page's own (web/arena.js shows it over the picture,
// under the caption "Error", until its OK button is pressed), and the text
// on the console.
EM_JS(void, vantor_page_error_box, (const char* text), {
  var message = UTF8ToString(text);
  if (Module['showErrorBox']) Module['showErrorBox'](message);
  else console.error('Error: ' + message);
});

// The end of the run: its exit code over the picture, with how to start
// again (web/arena.js), and on the console.
EM_JS(void, vantor_page_exit_code, (int code), {
  if (Module['showExitCode']) Module['showExitCode'](code);
  else console.log('Exit code ' + code);
});

EM_JS(void, vantor_page_cursor, (int shown), {
  if (Module['canvas']) Module['canvas'].style.cursor = shown ? "" : "none";
});

EM_JS(int, vantor_page_cursor_shown, (), {
  return Module['canvas'] && Module['canvas'].style.cursor == 'none' ? 0 : 1;
});

// A localStorage item into out (size bytes). Returns its length in bytes,
// -1 when there is no such item, -2 when the page may not use the storage
// (switched off, an opaque origin: reading it throws then).
EM_JS(int, vantor_storage_read, (const char* name, char* out, int size), {
  var value = null;
  try {
    value = window.localStorage.getItem(UTF8ToString(name));
  } catch (e) {
    return -2;
  }
  if (value === null) return -1;
  stringToUTF8(value, out, size);
  return lengthBytesUTF8(value);
});

EM_JS(int, vantor_storage_write, (const char* name, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// A Web Audio context, kept on the module; created suspended by the browser
// until the user interacts, which is all a device that never plays needs.
EM_JS(int, vantor_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  try {
    Module['vantorAudio'] = new Context();
  } catch (e) {
    return 0;
  }
  return 1;
});

EM_JS(void, vantor_audio_close, (), {
  if (Module['vantorAudio']) Module['vantorAudio'].close();
  Module['vantorAudio'] = null;
});

// The frames' source: "browser" (requestAnimationFrame, which also follows
// a headless browser's virtual time; the default) or "timer" (setTimeout
// every 16 ms), as the page's address asks (?frames=timer).
EM_JS(int, vantor_page_wants_timer, (), {
  return new URLSearchParams(window.location.search).get('frames') == 'timer' ? 1 : 0;
});

// After each frame: when the first one was drawn, in milliseconds since the
// page began to load (document.body.dataset.firstFrameMs, what the
// benchmark reads), and the frames drawn so far (dataset.frames, what a test
// page waits on).
EM_JS(void, vantor_page_mark_frame, (), {
  var data = document.body.dataset;
  if (!data.firstFrameMs) data.firstFrameMs = String(Math.round(performance.now()));
  data.frames = String((Number(data.frames) || 0) + 1);
});

// Defined in web/library_gl_gaps.js: the WebGL context with the fixed-function
// emulation set up on it.
// Emscripten's look-up of GL entry points by name (its gl.c).
extern "C" void* emscripten_GetProcAddress(const char* name);
extern "C" int vantor_gl_create_context(int width, int height);
extern "C" void vantor_gl_release_context();
extern "C" void vantor_gl_present();

namespace platform {

struct Window {
  WindowProcedure procedure = nullptr;
  int width = 0;
  int height = 0;
  bool gl = false;
  bool destroying = false;
};

namespace {

Window* g_page = nullptr;  // the one window: the page's canvas
std::deque<Message> g_messages;
bool g_quitPosted = false;
int g_quitCode = 0;
void (*g_frame)() = nullptr;

bool IsLive(const Window* window) {
  return window && window == g_page;
}

void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!g_page) return;
  Message m;
  m.window = g_page;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  g_messages.push_back(m);
}

// The keys as Windows names them. Main keys by the character or name they
// produce (KeyboardEvent.key, as the other platforms take the layout's key);
// the keypad by its place (KeyboardEvent.code), with the NumLock state read
// from what the key produced: a digit or '.' with NumLock on, the navigation
// key printed under it with NumLock off.
struct NamedKey {
  const char* key;      // KeyboardEvent.key
  const char* sdlName;  // the name the other platforms' VirtualKeyForName takes
  uint32_t vk;
};
const NamedKey kNamedKeys[] = {
    {"Backspace", "Backspace", VK_BACK}, {"Tab", "Tab", VK_TAB},
    {"Enter", "Return", VK_RETURN},      {"Shift", "Left Shift", VK_SHIFT},
    {"Control", "Left Ctrl", VK_CONTROL}, {"Alt", "Left Alt", VK_MENU},
    {"Pause", "Pause", VK_PAUSE},        {"CapsLock", "CapsLock", VK_CAPITAL},
    {"Escape", "Escape", VK_ESCAPE},     {" ", "Space", VK_SPACE},
    {"PageUp", "PageUp", VK_PRIOR},      {"PageDown", "PageDown", VK_NEXT},
    {"End", "End", VK_END},              {"Home", "Home", VK_HOME},
    {"ArrowLeft", "Left", VK_LEFT},      {"ArrowUp", "Up", VK_UP},
    {"ArrowRight", "Right", VK_RIGHT},   {"ArrowDown", "Down", VK_DOWN},
    {"Insert", "Insert", VK_INSERT},     {"Delete", "Delete", VK_DELETE},
    {"-", "-", VK_OEM_MINUS},
};

// The keypad's digit and '.' keys by their place, in the order of
// kKeypadKeys, which gives what each means under NumLock.
const char* const kKeypadCodes[] = {"Numpad0", "Numpad1", "Numpad2",      "Numpad3",
                                    "Numpad4", "Numpad5", "Numpad6",      "Numpad7",
                                    "Numpad8", "Numpad9", "NumpadDecimal"};
static_assert(sizeof kKeypadCodes / sizeof kKeypadCodes[0] == kKeypadKeyCount,
              "one code per keypad key");

// The keypad's operator keys and Enter, which do not follow NumLock.
struct KeypadOperator {
  const char* code;  // KeyboardEvent.code
  const char* sdlName;
  uint32_t vk;
};
const KeypadOperator kKeypadOperators[] = {
    {"NumpadMultiply", "Keypad *", VK_MULTIPLY}, {"NumpadAdd", "Keypad +", VK_ADD},
    {"NumpadSubtract", "Keypad -", VK_SUBTRACT}, {"NumpadDivide", "Keypad /", VK_DIVIDE},
    {"NumpadEnter", "Keypad Enter", VK_RETURN},
};

// A letter or digit key: its upper-case ASCII code.
uint32_t CharacterKey(const char* key) {
  if (!key[0] || key[1]) return 0;
  const char c = key[0];
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint32_t>(c);
  return 0;
}

// A function key "F1".."F12".
uint32_t FunctionKey(const char* key) {
  if (key[0] != 'F' || !key[1]) return 0;
  const int n = std::atoi(key + 1);
  return n >= 1 && n <= 12 ? VK_F1 + static_cast<uint32_t>(n - 1) : 0;
}

uint32_t VirtualKey(const char* key, const char* code) {
  for (std::size_t i = 0; i < kKeypadKeyCount; ++i) {
    if (std::strcmp(code, kKeypadCodes[i]) != 0) continue;
    // With NumLock on the key gives its digit or separator; off, a key name.
    const bool numLock = key[0] && !key[1];
    return KeypadVirtualKey(i, numLock);
  }
  for (const KeypadOperator& k : kKeypadOperators)
    if (std::strcmp(code, k.code) == 0) return k.vk;
  if (const uint32_t c = CharacterKey(key)) return c;
  if (const uint32_t f = FunctionKey(key)) return f;
  for (const NamedKey& k : kNamedKeys)
    if (std::strcmp(key, k.key) == 0) return k.vk;
  return 0;
}

// The keys the programs act on (the window's own and the camera's): the
// browser does not see these. Every other key reaches it as
// well (F5, Tab, F11, F12, the letters but M, ...).
bool IsProgramKey(uint32_t vk) {
  switch (vk) {
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case 'M': case VK_SUBTRACT: case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  // With Ctrl, Alt or the system key held a key is the browser's (Ctrl+R,
  // Ctrl+F, Ctrl+plus and minus, Alt+Left, ...): a window gets such keys as
  // commands of its own menu, not as the program's.
  if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
  const uint32_t vk = VirtualKey(e->key, e->code);
  if (vk == 0 || !g_page) return EM_FALSE;
  // Repeat count 1; bit 30 set when the key was already down (auto-repeat).
  Post(WM_KEYDOWN, vk, 1 | (e->repeat ? (1 << 30) : 0));
  // The page does not scroll on the arrows and Page Up / Page Down.
  return IsProgramKey(vk) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
  Post(WM_ACTIVATEAPP, eventType == EMSCRIPTEN_EVENT_FOCUS ? 1 : 0, 0);
  return EM_FALSE;
}

}  // namespace

uint32_t Milliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

// The console, when the page's address asks for it (?debug=1) as
// VANTOR_DEBUG_OUTPUT=1 does on Linux.
void DebugOutput(const char* text) {
  const int asked = EM_ASM_INT({
    return new URLSearchParams(window.location.search).get('debug') == '1' ? 1 : 0;
  });
  if (asked) std::fputs(text, stderr);
}

// --- window and GL context -------------------------------------------------

Window* CreateWindow(const char* title, int width, int height, bool, WindowProcedure procedure,
                     bool) {
  if (g_page) return nullptr;  // a page has one canvas
  if (!vantor_page_canvas(width, height)) return nullptr;
  Window* w = new (std::nothrow) Window;
  if (!w) return nullptr;
  w->procedure = procedure;
  w->width = width;
  w->height = height;
  g_page = w;
  vantor_page_set_title(title);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &OnKeyDown);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &OnFocus);
  return w;
}

void DestroyWindow(Window* window, bool sendDestroy) {
  if (!IsLive(window) || window->destroying) return;
  window->destroying = true;
  if (sendDestroy && window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
  if (window->gl) ReleaseGLContext(window);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  g_page = nullptr;
  delete window;
}

void SetWindowTitle(Window* window, const char* title) {
  if (IsLive(window)) vantor_page_set_title(title);
}

std::string GetWindowTitle(Window* window) {
  if (!IsLive(window)) return std::string();
  char title[256];
  vantor_page_title(title, sizeof title);
  return title;
}

void ShowAndRaise(Window* window) {
  if (IsLive(window)) EM_ASM({ Module['canvas'].focus(); });
}

// A page that is shown counts as active at once, as a window on a driver
// without focus reports does; focus and blur of the page's window follow as
// WM_ACTIVATEAPP.
bool WaitUntilActive(Window* window, uint32_t) {
  return IsLive(window) && vantor_page_visible() == 1;
}

bool CreateGLContext(Window* window) {
  if (!IsLive(window)) return false;
  if (window->gl) return true;
  window->gl = vantor_gl_create_context(window->width, window->height) == 1;
  return window->gl;
}

bool ReleaseGLContext(Window* window) {
  if (!IsLive(window) || !window->gl) return true;
  vantor_gl_release_context();
  window->gl = false;
  return true;
}

// The frame goes onto the canvas, which the browser shows when the frame's
// callback returns.
void SwapBuffers(Window* window) {
  if (IsLive(window) && window->gl) vantor_gl_present();
}

// The emulation's own table, and ours for the entry point it lacks (it would
// strip the suffix and find no glMultiTexCoord2f).
void* GetProcAddress(const char* name) {
  if (name && std::strcmp(name, "glMultiTexCoord2fARB") == 0)
    return reinterpret_cast<void*>(&glMultiTexCoord2fARB);
  return emscripten_GetProcAddress(name);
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
  while (!g_messages.empty()) {
    out = g_messages.front();
    g_messages.pop_front();
    if (IsLive(out.window)) return true;
  }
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

namespace {

uint32_t VirtualKeyForSdlName(const char* keyName, bool numLock) {
  if (!keyName) return 0;
  for (std::size_t i = 0; i < kKeypadKeyCount; ++i)
    if (std::strcmp(keyName, kKeypadKeys[i].name) == 0) return KeypadVirtualKey(i, numLock);
  for (const KeypadOperator& k : kKeypadOperators)
    if (std::strcmp(keyName, k.sdlName) == 0) return k.vk;
  for (const NamedKey& k : kNamedKeys)
    if (std::strcmp(keyName, k.sdlName) == 0) return k.vk;
  if (const uint32_t c = CharacterKey(keyName)) return c;
  return FunctionKey(keyName);
}

}  // namespace

uint32_t VirtualKeyForName(const char* keyName) {
  return VirtualKeyForSdlName(keyName, true);
}

uint32_t VirtualKeyForName(const char* keyName, bool numLock) {
  return VirtualKeyForSdlName(keyName, numLock);
}

// --- user interaction ------------------------------------------------------------

void ShowErrorBox(Window*, const char* text) {
  vantor_page_error_box(text);
}

void ShowCursor(bool shown) {
  vantor_page_cursor(shown ? 1 : 0);
}

bool CursorShown() {
  return vantor_page_cursor_shown() == 1;
}

// A page cannot keep the screen on without a user's permission; the browser
// keeps it on while a video plays, not while a canvas draws.
void DisableScreenSaver() {}

// --- events ----------------------------------------------------------------------

// One thread: nothing can set an event while a wait runs, so a wait answers
// at once with the state the event is in.
struct Event {
  bool signalled = false;
};

Event* CreateEvent(const char*, bool initiallySignalled) {
  Event* e = new (std::nothrow) Event;
  if (e) e->signalled = initiallySignalled;
  return e;
}

void SetEvent(Event* e) {
  if (e) e->signalled = true;
}

void ResetEvent(Event* e) {
  if (e) e->signalled = false;
}

WaitResult WaitForEvent(Event* e, uint32_t) {
  if (!e) return WaitResult::kFailed;
  return e->signalled ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

void CloseEvent(Event* e) {
  delete e;
}

// --- timer and thread: none in a page ----------------------------------------------

uint32_t SetTimer(uint32_t, TimerCallback, uintptr_t) {
  return 0;
}

void KillTimer(uint32_t) {}

struct Thread {};

Thread* StartThread(int (*)(void*), void*) {
  return nullptr;
}

void JoinThread(Thread* thread) {
  delete thread;
}

// --- settings ------------------------------------------------------------------------

namespace {

// One localStorage item per value: "Vantor\Arcade\Use Mouse".
std::string StorageName(const char* key, const char* name) {
  return std::string(key) + "\\" + name;
}

}  // namespace

std::string SettingsFilePath(const char* key) {
  return std::string("localStorage:") + key;
}

SettingRead ReadSetting(const char* key, const char* name, uint32_t* value) {
  // Longer than any number the type holds: of the wrong type whatever it says.
  char text[16];
  const int length = vantor_storage_read(StorageName(key, name).c_str(), text, sizeof text);
  if (length == -2) return SettingRead::kUnreadable;
  if (length < 0) return SettingRead::kNoValue;
  if (length >= static_cast<int>(sizeof text)) return SettingRead::kWrongType;
  return ParseSettingValue(text, value) ? SettingRead::kOk : SettingRead::kWrongType;
}

bool WriteSetting(const char* key, const char* name, uint32_t value) {
  return vantor_storage_write(StorageName(key, name).c_str(), std::to_string(value).c_str()) == 1;
}

// --- sound ---------------------------------------------------------------------

struct AudioDevice {};

AudioDevice* OpenAudioDevice() {
  if (!vantor_audio_open()) return nullptr;
  AudioDevice* d = new (std::nothrow) AudioDevice;
  if (!d) vantor_audio_close();
  return d;
}

void CloseAudioDevice(AudioDevice* device) {
  if (!device) return;
  vantor_audio_close();
  delete device;
}

void Quit() {}

// --- frames from the browser -------------------------------------------------------

namespace {

// A hidden page draws nothing and costs nothing: its frames stop while it is
// hidden and go on where they were when it shows again.
void FollowVisibility() {
  if (!g_frame) return;
  if (vantor_page_visible())
    emscripten_resume_main_loop();
  else
    emscripten_pause_main_loop();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void*) {
  FollowVisibility();
  return EM_FALSE;
}

}  // namespace

void RunBrowserFrames(void (*frame)()) {
  g_frame = frame;
  // Not simulating an endless loop: the call returns and the program's
  // start-up code returns with it; the runtime stays for the frames.
  emscripten_set_main_loop(
      [] {
        if (!g_frame) return;
        g_frame();
        vantor_page_mark_frame();
      },
      0, 0);
  if (vantor_page_wants_timer())
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 16);
  else
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  FollowVisibility();
}

void EndBrowserFrames(int exitCode) {
  if (g_frame) emscripten_cancel_main_loop();
  g_frame = nullptr;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  vantor_page_exit_code(exitCode);
}

}  // namespace platform
