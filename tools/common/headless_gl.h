// A GL context without a display, the one way the tools, the test suites,
// the fuzz targets and the benchmarks get one. On Linux it is SDL's offscreen
// video driver (a real llvmpipe context and no X server) with SDL's dummy
// sound driver beside it, so that the programs' own start-up, which opens a
// sound device, runs too; on Windows a hidden window with its WGL context.
#pragma once

namespace platform {
struct Window;
}

namespace headless_gl {

// Whether the drivers the environment already names stay.
enum class Drivers {
  kOffscreen,   // always the offscreen and dummy drivers
  kKeepChosen,  // the caller's SDL_VIDEODRIVER / SDL_AUDIODRIVER, where set
};

// Names SDL's offscreen video driver, its dummy sound driver and Mesa's
// software rasteriser in the environment. Takes effect for SDL's next start:
// call it before anything else of SDL runs. Nothing to do on Windows.
void UseOffscreenDrivers(Drivers drivers = Drivers::kOffscreen);

// The drivers as kKeepChosen, then a hidden window of width x height with
// its GL context current on the calling thread, the ARB entry points looked
// up and the viewport covering the window. Null when a step fails. Ends with
// platform::DestroyWindow.
platform::Window* OpenWindow(const char* title, int width = 800, int height = 600);

}  // namespace headless_gl
