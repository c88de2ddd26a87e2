// What only the browser's platform has: the frames come from the browser.
#pragma once

namespace platform {

// Has the browser call frame() once per frame from now on and returns: from
// requestAnimationFrame, or every 16 ms from a timer when ?frames=timer
// asks. No frames while the page is hidden; they go on when it shows.
void RunBrowserFrames(void (*frame)());
// Stops the frames and shows the program's exit code on the page.
void EndBrowserFrames(int exitCode);

}  // namespace platform
