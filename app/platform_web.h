// What only the browser's platform has: the frames come from the browser.
#pragma once

namespace platform {

// Has the browser call frame() once per frame from now on and returns: from
// requestAnimationFrame, or every 16 ms from a timer while the page is
// hidden (animation frames do not run there) or when ?frames=timer asks.
void RunBrowserFrames(void (*frame)());
// Stops the frames and shows the program's exit code on the page.
void EndBrowserFrames(int exitCode);

}  // namespace platform
