/*
 * Makes the basketball profile the active one, then exits with 0.
 */
#include "venues/venue_profile.h"

int main() {
  SetActiveProfile(BasketballProfile());
  return 0;
}
