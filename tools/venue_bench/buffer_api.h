// The GL 1.5 buffer-object entry points, looked up through the platform seam.
// Without them the limit draws from client arrays instead.
#pragma once

#include "render/gl_api.h"

struct BufferApi {
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLMULTIDRAWARRAYSPROC multiDrawArrays = nullptr;  // GL 1.4; optional

  // True when the four buffer entry points were found.
  bool Load();
  bool Available() const { return genBuffers && bindBuffer && bufferData && deleteBuffers; }
};
