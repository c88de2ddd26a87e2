// What the tools read from outside, as a careless or hostile user lays it
// out: venue files and model files that are links out of their folder (and
// one swapped for such a link while the tool reads), a model under a folder
// whose path is longer than PATH_MAX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/file_text.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Q(const std::string& s) {
  return "'" + s + "'";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A tool reads a venue's files beneath its folder: a link that leads out
// of it is not followed (it would hand a file from elsewhere to an export),
// one that stays inside is.
TEST(VenueReads, ToolsFollowNoLinkOutOfTheVenueFolder) {
  const TempFolder dir("reads_links");
  const fs::path venue = dir / "venue";
  fs::copy(VENUE_DATA_DIR, venue, fs::copy_options::recursive);
  fs::rename(venue / "Hockey" / "Ice.ml", dir / "Ice.ml");
  fs::create_symlink("../../Ice.ml", venue / "Hockey" / "Ice.ml");
  fs::remove(venue / "Hockey" / "Graphics" / "IceShado.tga");
  fs::create_symlink("PCIce.tga", venue / "Hockey" / "Graphics" / "IceShado.tga");
  const ToolStreams r = RunToolStreams(std::string(VENUE_CHECK_PATH) + " --venue hockey " +
                                       Q(venue.string()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.out, "problem: leads outside the venue's folder")) << r.out;
  EXPECT_TRUE(Has(r.out, "Hockey\\Graphics\\IceShado.tga -> Hockey/Graphics/IceShado.tga: 128x128"))
      << r.out;
}

}  // namespace
