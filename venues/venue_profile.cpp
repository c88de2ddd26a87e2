/*
 * Remembers the running program's profile and finds profiles by name.
 */
#include "venues/venue_profile.h"

#include <initializer_list>

namespace {
const VenueProfile* g_activeProfile = nullptr;
}

const VenueProfile& ActiveProfile() {
  return g_activeProfile ? *g_activeProfile : HockeyProfile();
}

void SetActiveProfile(const VenueProfile& profile) {
  // Only the address is kept, so `profile` must outlive later reads.
  g_activeProfile = &profile;
}

const VenueProfile* ProfileNamed(const std::string& name) {
  // The match is case-sensitive: "Hockey" gives null.
  for (const VenueProfile* p : {&HockeyProfile(), &BasketballProfile()})
    if (name == p->name) return p;
  return nullptr;
}
