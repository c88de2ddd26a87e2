/*
 * Compares each step reached with the one the environment names, and stops the process at the
 * chosen count.
 */
#include "io/stop_point.h"

#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <csignal>
#endif

namespace io {

void StopPoint(const char* step) {
#if defined(_WIN32) || !defined(SIGSTOP)
  (void)step;
#else
  const char* const wanted = std::getenv("VANTOR_TEST_STOP");
  if (!wanted) return;
  static unsigned reached = 0;
  // The last colon splits, so a step may hold colons itself.
  const char* colon = std::strrchr(wanted, ':');
  if (!colon || std::string(wanted, colon) != step) return;
  if (++reached == std::strtoul(colon + 1, nullptr, 10)) std::raise(SIGSTOP);
#endif
}

}  // namespace io
