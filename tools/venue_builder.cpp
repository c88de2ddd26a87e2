// venue_builder: writes the sample venues, our own procedurally modelled and
// textured stand-ins for the programs' data folders.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/venue_model/demo_venue.h"
#include "tools/venue_model/venues.h"
#include "venues/venue_profile.h"

namespace {

const char kHelp[] =
    "usage: venue_builder --out DIR [--venue hockey|basketball|demo|all] [--scale N]\n"
    "\n"
    "Writes the sample venues under DIR: Hockey/ (6 scene files, 64 image loads)\n"
    "and BasketBall/ (3 scene files, 75 image loads) with exactly the file names\n"
    "and texture order of the programs' load lists (backslashes become '/', names\n"
    "that differ only in letter case share one file), and Demo/ with the object\n"
    "kinds the programs only show after operations they never call.\n"
    "The content is our own and the same bytes on every run.\n"
    "\n"
    "  --out DIR     folder to write into (created when missing)\n"
    "  --venue V     hockey, basketball, demo or all (default all)\n"
    "  --scale N     multiply the seating rows by N (default 1) for benchmarks\n"
    "  --help        this text\n"
    "\n"
    "Run a program from DIR to see its venue: cd DIR && hockey_arena.\n"
    "Exit status: 0 written, 1 a file could not be written, 2 usage error.\n";

// Prints the reason and then the full help to stderr, and hands back 2 so that main can end with
// return Usage(...) and give the status the help text lists for usage errors.
int Usage(const char* message) {
  std::fprintf(stderr, "venue_builder: %s\n%s", message, kHelp);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, venue = "all";
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Help takes effect when the loop reaches it, so order matters: --help --scale 0 prints the
    // help and returns 0, while --scale 0 --help has already ended with 2.
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // Lets the branches below read argv[++i] without running past the last argument. The next word
    // is taken as the value whatever it looks like: --out --venue sets the folder to --venue.
    if ((a == "--out" || a == "--venue" || a == "--scale") && i + 1 >= argc)
      return Usage("missing value");
    if (a == "--out") {
      out = argv[++i];
    } else if (a == "--venue") {
      venue = argv[++i];
    } else if (a == "--scale") {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // A leftover character, such as the x in 2x, fails the first test. An empty value parses as
      // 0 and an overflowing one as LONG_MIN or LONG_MAX, so the range test catches both and the
      // cast to int loses nothing.
      if (*end != '\0' || n < 1 || n > 64)
        return Usage("--scale takes a whole number from 1 to 64");
      scale = static_cast<int>(n);
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (out.empty()) return Usage("--out DIR is required");
  if (venue != "all" && venue != "hockey" && venue != "basketball" && venue != "demo")
    return Usage("--venue takes hockey, basketball, demo or all");

  std::string error;
  // A failure returns at once: with all, a hockey error means that neither basketball nor demo is
  // attempted.
  if (venue == "all" || venue == "hockey") {
    VenueBuild hockey(HockeyProfile());
    BuildHockey(hockey, scale);
    if (!hockey.Write(out, HockeyImage, error)) {
      std::fprintf(stderr, "venue_builder: %s\n", error.c_str());
      return 1;
    }
  }
  if (venue == "all" || venue == "basketball") {
    VenueBuild basketball(BasketballProfile());
    BuildBasketball(basketball, scale);
    if (!basketball.Write(out, BasketballImage, error)) {
      std::fprintf(stderr, "venue_builder: %s\n", error.c_str());
      return 1;
    }
  }
  if (venue == "all" || venue == "demo") {
    // No scale is passed on here, so --scale leaves the demo unchanged.
    if (!WriteDemo(out, error)) {
      std::fprintf(stderr, "venue_builder: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
