// A check of the leak checker, built into the AddressSanitizer build only.
// It runs the engine on a GL context the way a program does, so that SDL and
// the GL driver leave the blocks of their own behind that
// tests/sanitizer.supp suppresses, and then loses one block of kLostBytes
// that the engine's allocator handed out. CTest passes it only when
// LeakSanitizer reports exactly that one block (tests/CMakeLists.txt): a
// suppression that also hid a leak of the engine's would make it fail.
#include <cstdio>

#include "app/platform.h"
#include "core/allocation.h"
#include "render/gl_api.h"
#include "tools/common/headless_gl.h"

namespace {

constexpr std::size_t kLostBytes = 4321;

// The only copy of the block's address; cleared again below.
void* volatile g_block = nullptr;

__attribute__((noinline)) void LoseOneEngineBlock() {
  g_block = allocation::Allocate(kLostBytes);
  g_block = nullptr;
}

}  // namespace

int main() {
  platform::Window* window = headless_gl::OpenWindow("leak probe", 64, 64);
  if (!window) {
    std::fputs("leak_probe: no window with a GL context\n", stderr);
    return 2;
  }
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  platform::SwapBuffers(window);
  LoseOneEngineBlock();
  platform::DestroyWindow(window, false);
  platform::Quit();
  std::printf("leak_probe: drew %d %d %d; one block of %zu bytes lost\n", pixel[0], pixel[1],
              pixel[2], kLostBytes);
  return 0;
}
