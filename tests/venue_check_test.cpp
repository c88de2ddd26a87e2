#include <gtest/gtest.h>
TEST(VenueCheck, Placeholder) {}
