#include "venues/venue_profile.h"

int main() {
  SetActiveProfile(HockeyProfile());
  return 0;
}
