// The only door to the operating system. Everything the shell, the GL device,
// the frame counter and the texture loader need from the platform is declared
// here in the words those callers use; platform_sdl.cpp provides it with SDL2
// on Linux, platform_win32.cpp with Win32 itself, platform_web.cpp in a browser
// with Emscripten's html5.h. Each build holds exactly one of them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// --- clock and debugger channel -------------------------------------------
uint32_t Milliseconds();  // monotonic, wraps like a 32-bit counter
// The debugger text channel: on Linux standard error, and only when the
// environment variable VANTOR_DEBUG_OUTPUT is 1; on Windows OutputDebugString;
// in a browser the console, and only when the page's address asks ?debug=1.
void DebugOutput(const char* text);

// --- messages ----------------------------------------------------------------
// The window procedure sees the system's own message numbers and virtual-key
// codes; the platform translates its events into these few.
enum : uint32_t {
  WM_DESTROY = 0x0002,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_KEYDOWN = 0x0100,
};
enum : uint32_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_OEM_MINUS = 0xBD,
};
// Letters and digits are their upper-case ASCII codes ('M' = 0x4D).

// --- window and GL context -------------------------------------------------
struct Window;  // opaque

// The window procedure of a window: receives every message dispatched to it
// and returns the message result.
using WindowProcedure = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

// Starts the video subsystem (once per process) and creates a window of
// width x height client pixels at (0, 0). hidden: not shown (tests, tools).
// fullscreen: the display switches to width x height while the window lives.
Window* CreateWindow(const char* title, int width, int height, bool hidden,
                     WindowProcedure procedure = nullptr, bool fullscreen = false);
// Sends WM_DESTROY to the window's procedure (while the window and its GL
// context still exist; sendDestroy false skips that), then destroys the window.
void DestroyWindow(Window* window, bool sendDestroy = true);
void SetWindowTitle(Window* window, const char* title);
std::string GetWindowTitle(Window* window);
void ShowAndRaise(Window* window);
// Waits at most timeoutMs until the windowing system has given the window the
// input focus. On a driver with no notion of focus (offscreen) a shown window
// counts as active at once. True when the window is the active application.
bool WaitUntilActive(Window* window, uint32_t timeoutMs);

// A double-buffered RGBA context with a 16-bit depth buffer, made current on
// the calling thread. Returns false when no such context can be had.
bool CreateGLContext(Window* window);
bool ReleaseGLContext(Window* window);  // make non-current and delete
void SwapBuffers(Window* window);
void* GetProcAddress(const char* name);

// --- message loop --------------------------------------------------------------
struct Message {
  Window* window = nullptr;  // null for WM_QUIT
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Removes one message if there is one; never blocks. Window close requests and
// the system's quit request arrive as WM_CLOSE, focus changes as
// WM_ACTIVATEAPP (wParam 1 gained, 0 lost), keys as WM_KEYDOWN with the
// virtual-key code in wParam (auto-repeat included), exposure as WM_PAINT,
// and a posted quit as WM_QUIT.
bool PeekMessage(Message& out);
// Hands the message to its window's procedure (DefWindowProc when it has none)
// and returns the result; messages for windows that no longer exist are dropped.
intptr_t DispatchMessage(const Message& message);
// The default handling: WM_CLOSE destroys the window; everything else returns 0.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
// The virtual-key code of a key given by its SDL-independent name ("Escape",
// "PageUp", "Keypad -", "M"); 0 for keys without one. The keypad's digits and
// '.' ("Keypad 4", "Keypad .") answer as with NumLock on: VK_NUMPAD0..9 and
// VK_DECIMAL (app/platform_sdl.h has the form that takes the NumLock state).
uint32_t VirtualKeyForName(const char* keyName);

// --- user interaction ------------------------------------------------------------
// A modal box with the caption "Error", the text and an OK button; the text
// also goes to standard error. Without a display the box fails at once and
// the call returns.
void ShowErrorBox(Window* owner, const char* text);
// Shows or hides the pointer over the windows, whatever earlier calls did:
// no show count builds up (on Windows the system's display count is brought
// to exactly 0 or -1), so one call with the other argument always changes it.
void ShowCursor(bool shown);
bool CursorShown();
void DisableScreenSaver();

// --- events, timer, thread ---------------------------------------------------------
struct Event;  // a manual-reset event: stays signalled until reset
enum class WaitResult { kSignalled, kTimedOut, kFailed };
Event* CreateEvent(const char* name, bool initiallySignalled);
void SetEvent(Event* event);
void ResetEvent(Event* event);
WaitResult WaitForEvent(Event* event, uint32_t timeoutMs);
void CloseEvent(Event* event);

// A periodic callback on the timer's own thread, with the multimedia timer's
// callback signature. 0 = no timer. KillTimer returns only once no call of
// the callback is running any more, so what it uses may go away after it.
using TimerCallback = void (*)(uint32_t id, uint32_t message, uintptr_t user, uintptr_t reserved1,
                               uintptr_t reserved2);
uint32_t SetTimer(uint32_t periodMs, TimerCallback callback, uintptr_t user);
void KillTimer(uint32_t id);

struct Thread;
Thread* StartThread(int (*procedure)(void*), void* parameter);  // null on failure
void JoinThread(Thread* thread);                                // waits, then frees

// --- per-user settings ------------------------------------------------------------
// One store of 32-bit values per key ("Vantor\Arcade"), kept in the text file
// $XDG_CONFIG_HOME/Vantor/Arcade.conf (default ~/.config/...), one line per
// value: "Use Mouse=1". A value that is not a 32-bit unsigned decimal number
// has the wrong type. Blanks around the name, the '=' and the value are
// allowed. On Windows the key is HKEY_CURRENT_USER\<key> in the registry and a
// value is a REG_DWORD; anything else has the wrong type. kUnreadable: the
// store is there but could not be read (no permission, a folder in its place,
// an I/O error, an error other than "absent"); WriteSetting leaves it alone.
enum class SettingRead { kNoKey, kNoValue, kWrongType, kOk, kUnreadable };
std::string SettingsFilePath(const char* key);  // empty when no home is known
SettingRead ReadSetting(const char* key, const char* name, uint32_t* value);
// Creates the key's folder and file as needed and writes (or replaces) the
// value, keeping the file's other lines byte for byte. False on any error,
// and when the file is there but cannot be read (it is then not touched).
bool WriteSetting(const char* key, const char* name, uint32_t value);

// --- sound ---------------------------------------------------------------------
struct AudioDevice;
AudioDevice* OpenAudioDevice();  // the default output device; null when none
void CloseAudioDevice(AudioDevice* device);

// Ends what the platform started (video, timer, audio).
void Quit();

}  // namespace platform
