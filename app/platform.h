// The only door to the operating system. Everything the shell, the GL device,
// the frame counter and the texture loader need from the platform is declared
// here in the words those callers use; platform_sdl.cpp provides it with SDL2.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// --- clock and debugger channel -------------------------------------------
uint32_t Milliseconds();                 // monotonic, wraps like a 32-bit counter
void DebugOutput(const char* text);      // the debugger text channel (stderr)

// --- messages --------------------------------------------------------------
enum class MessageKind { kNone, kDestroy, kActivateApp, kKeyDown, kPaint, kQuit };
struct Message {
  MessageKind kind = MessageKind::kNone;
  uintptr_t wParam = 0;  // activate: 1 gained / 0 lost; key: Windows virtual-key code
};
}  // namespace platform
