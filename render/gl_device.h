// The OpenGL context on the main window, the fixed pipeline state every frame
// relies on, the perspective projection and the per-frame clear and swap.
#pragma once

#include "app/platform.h"

class GLDevice {
 public:
  // Looks up a GL entry point by name; tests substitute their own.
  using ProcLookup = void* (*)(const char* name);

  // bitsPerPixel is the colour depth of the window's surface, which the
  // window was created with (RGBA, 8 bits each, 16-bit depth buffer).
  int Initialize(int width, int height, int bitsPerPixel, float fovY, float zNear, float zFar);
  // The fixed pipeline state every frame relies on, the projection and an
  // identity model-view matrix, on the context current on this thread.
  // Initialize runs it once the context exists; tools and tests that make
  // their own context run it to draw as the programs do.
  int SetFixedState(int width, int height, float fovY, float zNear, float zFar);
  int SetPerspective(float fovY);
  int Clear();
  int Swap();
  int Release();

  int width = 0;
  int height = 0;
  platform::Window* hdc = nullptr;  // the window whose GL surface is drawn on
  bool hglrc = false;               // the context exists (and is current)
  float fovY = 0;
  float zNear = 0;
  float zFar = 0;
  ProcLookup procLookup = &platform::GetProcAddress;
};

// Created and released by the application shell.
extern GLDevice* g_glDevice;
