// Parameterising a suite over both programs' profiles: readable test names.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "venues/venue_profile.h"

// GoogleTest calls PrintTo to show a parameter, so a failure names the profile instead of a
// pointer.
inline void PrintTo(const VenueProfile* profile, std::ostream* os) {
  *os << profile->name;
}

// Expands to two arguments, the values and the name generator, so it ends an
// INSTANTIATE_TEST_SUITE_P.
#define VANTOR_BOTH_PROFILES                                          \
  ::testing::Values(&HockeyProfile(), &BasketballProfile()),          \
      [](const ::testing::TestParamInfo<const VenueProfile*>& info) { \
        return std::string(info.param->name);                         \
      }
