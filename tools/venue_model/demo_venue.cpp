/*
 * Returns true at once and uses neither the folder nor the error text.
 */
#include "tools/venue_model/demo_venue.h"
bool WriteDemo(const std::string&, std::string&) {
  return true;
}
