// The GL calls a real frame makes, counted where they reach the driver:
// venue_bench is linked with --wrap for the functions below (bench/
// CMakeLists.txt), so the engine's calls pass through these counters on
// their way to the real entry points. Counting happens only between Start
// and Stop, so the limits' own calls are left out.
#pragma once

#include <cstdint>

struct GlCalls {
  uint64_t binds = 0;        // glBindTexture
  uint64_t begins = 0;       // glBegin (each with its glEnd)
  uint64_t drawArrays = 0;   // glDrawArrays
  uint64_t cullChanges = 0;  // glEnable / glDisable of GL_CULL_FACE
  uint64_t DrawCalls() const { return begins + drawArrays; }
};

namespace gl_calls {
void Start();    // zeroes the counts and counts from here
GlCalls Stop();  // stops counting and returns what was counted
}  // namespace gl_calls
