// Linked into the sanitizer build of the end-to-end driver only: nothing the
// process loads is unloaded again before it exits.
//
// Mesa's GLX loader unloads the GL driver (swrast_dri.so) when the X display
// it was opened for closes, which platform::Quit does. The driver keeps
// blocks in its own globals for the life of the module, such as the CPU
// topology it reads once at start-up (on AMD Zen processors, a realloc'd
// array of L3 cache affinity masks). Once the module is gone nothing points at
// those blocks, and LeakSanitizer reports them at exit with a stack it can no
// longer put a module name to, so tests/sanitizer.supp cannot match them.
// With the driver still loaded at exit its globals are scanned like any
// other: what they hold is reachable, and what the driver really loses is
// named and suppressed with the rest of its leaks.
//
// The definition here comes before the C library's in the process's symbol
// lookup (the link exports it, see tests/CMakeLists.txt), so every library
// that unloads a module calls this one. <dlfcn.h> is left out: its
// declaration carries the C library's attributes, which this need not repeat.
extern "C" int dlclose(void*) {
  return 0;
}
