#include "venues/venue_profile.h"

namespace {
const VenueProfile* g_activeProfile = nullptr;
}

const VenueProfile& ActiveProfile() {
  return g_activeProfile ? *g_activeProfile : HockeyProfile();
}

void SetActiveProfile(const VenueProfile& profile) {
  g_activeProfile = &profile;
}
