/*
 * Adds to a shared tally as bind, begin, array-draw and cull enable/disable calls pass through,
 * then forwards each one with its arguments unchanged, whether or not counting is on. The tally
 * and its on/off flag are plain globals without a lock, so Start, the counted calls and Stop
 * belong on one thread.
 */
#include "tools/venue_bench/gl_calls.h"

#include "render/gl_api.h"

namespace {
GlCalls g_counts;
bool g_counting = false;
}  // namespace

namespace gl_calls {
void Start() {
  g_counts = GlCalls();
  g_counting = true;
}
GlCalls Stop() {
  g_counting = false;
  return g_counts;
}
}  // namespace gl_calls

extern "C" {
void __real_glBindTexture(GLenum target, GLuint name);
void __real_glBegin(GLenum mode);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);

void __wrap_glBindTexture(GLenum target, GLuint name) {
  if (g_counting) ++g_counts.binds;
  __real_glBindTexture(target, name);
}
void __wrap_glBegin(GLenum mode) {
  if (g_counting) ++g_counts.begins;
  __real_glBegin(mode);
}
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (g_counting) ++g_counts.drawArrays;
  __real_glDrawArrays(mode, first, count);
}
void __wrap_glEnable(GLenum cap) {
  // Other capabilities pass uncounted. A call counts even if culling is already in that state.
  if (g_counting && cap == GL_CULL_FACE) ++g_counts.cullChanges;
  __real_glEnable(cap);
}
void __wrap_glDisable(GLenum cap) {
  if (g_counting && cap == GL_CULL_FACE) ++g_counts.cullChanges;
  __real_glDisable(cap);
}
}
