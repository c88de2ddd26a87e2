/*
 * Hands the hockey profile to RunProgram, whose result becomes the exit code.
 */
#include "app/app_main.h"
#include "venues/venue_profile.h"

int main() {
  return RunProgram(HockeyProfile());
}
