#include "app/platform.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

uint32_t Milliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void DebugOutput(const char* text) { std::fputs(text, stderr); }

}  // namespace platform
