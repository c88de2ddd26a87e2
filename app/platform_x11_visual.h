// Part of the SDL platform seam: the X visual a GL window is created with.
#pragma once

namespace platform {

// SDL's depth size is a minimum, and under X it picks the deepest buffer the
// display offers (32 bits with llvmpipe), which settles near-equal depths
// otherwise than the 16 bits the renderer was made for. This finds, on the
// display SDL uses, a visual of exactly 16 depth bits: double buffered, true
// colour, at least 8 bits each of red, green, blue and alpha, no stencil, no
// multisampling, and preferably of the screen's own depth and without a
// caveat. Its visual id, or 0 when there is none (SDL's choice then stands).
// Call with SDL's video started on the x11 driver and its GL library loaded.
unsigned long X11VisualWith16DepthBits();

}  // namespace platform
