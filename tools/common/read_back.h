// The frame just drawn, read back from GL as the window would show it.
#pragma once

#include <cstddef>

#include "tools/common/rgba_image.h"

// The buffer the frame was drawn into (the default read buffer: the back
// buffer of a double-buffered context, the only buffer of the single-buffered
// surface SDL's offscreen driver provides), read before the swap, as an
// opaque image with row 0 the top row (GL's rows run bottom-up).
RgbaImage ReadBackBuffer(int width, int height);
