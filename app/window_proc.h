// The main window's procedure and the keyboard commands that steer the camera.
#pragma once

#include <cstdint>

#include "app/platform.h"

intptr_t WindowProc(platform::Window* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Turns a virtual-key code into a camera command of the scene; returns 0.
int HandleKey(uint32_t key);

constexpr uint32_t kKeyM = 0x4D;
