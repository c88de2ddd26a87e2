/*
 * Resolves the GL entry points by name; only the four buffer calls decide Load's result, so
 * multiDrawArrays can be null after success and GatheredScene::Draw tests it first.
 */
#include "tools/venue_bench/buffer_api.h"

#include "app/platform.h"

namespace {
template <class F>
F Lookup(const char* name) {
  return reinterpret_cast<F>(platform::GetProcAddress(name));
}
}  // namespace

bool BufferApi::Load() {
  genBuffers = Lookup<PFNGLGENBUFFERSPROC>("glGenBuffers");
  bindBuffer = Lookup<PFNGLBINDBUFFERPROC>("glBindBuffer");
  bufferData = Lookup<PFNGLBUFFERDATAPROC>("glBufferData");
  deleteBuffers = Lookup<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
  multiDrawArrays = Lookup<PFNGLMULTIDRAWARRAYSPROC>("glMultiDrawArrays");
  return Available();
}
