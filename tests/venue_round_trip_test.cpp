// Venue to glTF and back: each sample venue, whole, is exported with
// venue_export, imported file by file with venue_import under the load
// list's names, and both folders are drawn by venue_snapshot from the start
// camera and two more views. The pictures must match within the golden
// tolerance. What glTF has no place for travels in the nodes' extras: the
// fading meshes and panels come back fading from their positions, the
// backdrops around the eye they were drawn for, the markers and point lists
// as themselves in their object slots (so the leading group holds the same
// objects); polygon, articulated and octree meshes come back as polygon
// meshes drawn where they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/golden_image.h"
#include "support/profile_param.h"
#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
#include "tools/venue_builder/venue_output.h"
#include "tools/venue_builder/venues.h"
#include "venues/venue_profile.h"

namespace {

struct Case {
  const char* venue;
  const VenueProfile& (*profile)();
  void (*build)(VenueBuild&, int);
  RgbaImage (*images)(const std::string&);
};

const Case kCases[] = {
    {"hockey", &HockeyProfile, &BuildHockey, &HockeyImage},
    {"basketball", &BasketballProfile, &BuildBasketball, &BasketballImage},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.venue;
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

class VenueRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(VenueRoundTrip, ExportThenImportDrawsTheSamePictures) {
  const Case& c = GetParam();
  const VenueProfile& profile = c.profile();
  const TempFolder dirFolder(std::string("round_trip_") + c.venue);
  const std::string& dir = dirFolder.str();
  const std::string reference = dir + "/reference", back = dir + "/back", glb = dir + "/venue.glb";

  VenueBuild build(profile);
  c.build(build, 1);
  std::string error;
  ASSERT_TRUE(build.Write(reference, c.images, error)) << error;

  ToolResult r = RunTool(std::string(VENUE_EXPORT_PATH) + " " + Quote(reference) + " --venue " +
                         c.venue + " --out " + Quote(glb) + " 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (const VenueGroup& group : profile.loadList) {
    std::string path = group.sceneFile;
    std::replace(path.begin(), path.end(), '\\', '/');
    r = RunTool(std::string(VENUE_IMPORT_PATH) + " " + Quote(glb) + " --node " +
                Quote(group.sceneFile) + " --venue " + c.venue + " --embed --out " +
                Quote(back + "/" + path) + " 2>&1");
    if (r.exitCode != 0 && r.out.find("no node named") != std::string::npos) {
      // A file left with none of the compared kinds (the glass) has nothing
      // to export: it and its images are copied as they are.
      namespace fs = std::filesystem;
      fs::create_directories(fs::path(back + "/" + path).parent_path());
      fs::copy_file(reference + "/" + path, back + "/" + path);
      for (std::string image : group.targaFiles) {
        std::replace(image.begin(), image.end(), '\\', '/');
        fs::create_directories(fs::path(back + "/" + image).parent_path());
        fs::copy_file(reference + "/" + image, back + "/" + image, fs::copy_options::skip_existing);
      }
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << group.sceneFile << ": " << r.out;
  }

  const std::string views[] = {
      "", "--keys 'Right*24,Up*2'",
      std::string("--eye ") +
          (c.venue[0] == 'h' ? "-69,120,-20 --target -69,0,140" : "5,40,-30 --target 5,0,20")};
  int viewNumber = 0;
  for (const std::string& view : views) {
    ++viewNumber;
    const std::string args = std::string("--venue ") + c.venue + " --strict " + view + " --data ";
    const Snapshot want = RunSnapshot(VENUE_SNAPSHOT_PATH, args + Quote(reference));
    const Snapshot got = RunSnapshot(VENUE_SNAPSHOT_PATH, args + Quote(back));
    ASSERT_EQ(want.exitCode, 0) << want.log;
    ASSERT_EQ(got.exitCode, 0) << got.log;
    const ImageComparison cmp = CompareImages(got.image, want.image, kGoldenTolerance);
    EXPECT_TRUE(cmp.Within(kGoldenTolerance))
        << c.venue << " " << view << ": " << cmp.Describe(kGoldenTolerance);
    // The pairs are left behind when they differ, or always when
    // VANTOR_ROUND_TRIP_PICTURES names a folder to keep them in.
    const char* keep = std::getenv("VANTOR_ROUND_TRIP_PICTURES");
    if (!cmp.Within(kGoldenTolerance) || keep) {
      const std::string folder = keep ? keep : GOLDEN_OUTPUT_DIR;
      std::filesystem::create_directories(folder);
      const std::string name = folder + "/round_trip_" + c.venue + "_" + std::to_string(viewNumber);
      ImageCodec::WritePng(name + ".reference.png", want.image, nullptr);
      ImageCodec::WritePng(name + ".back.png", got.image, nullptr);
      ImageCodec::WritePng(name + ".diff.png",
                           DifferenceImage(got.image, want.image, kGoldenTolerance), nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothVenues, VenueRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.venue);
                         });

}  // namespace
