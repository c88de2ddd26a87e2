/*
 * Exercises the lookup and reading of data files against a small real directory tree. The fixture
 * rebuilds that tree for each test, and the tests pass absolute or relative names to
 * ResolveDataPath, ReadWholeFile and ReadDataFile. The reading tests also take a count of live
 * blocks first and compare it at the end, so a buffer left behind on a success or failure path
 * shows up.
 */
#include "files/data_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest constructs a new fixture object per test, so files one test adds, such as the FIFO,
// are not part of another's setup.
class DataPath : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder_.str();
    // Paths below are root plus a leading slash, so an empty root would put the tree at the top of
    // the file system.
    ASSERT_FALSE(root.empty());
    fs::create_directories(root + "/Hockey/Graphics");
    Write("/Hockey/Graphics/FoxOval.tga", "fox");
    // Two names differing only in case need a case-sensitive file system; elsewhere the second
    // write would replace the first.
    Write("/Hockey/Graphics/Roof.tga", "upper");
    Write("/Hockey/Graphics/roof.tga", "lower");
    Write("/Hockey/Ice.ml", "");
  }
  // The parent directory must exist already, since ofstream does not create one.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root + rel, std::ios::binary) << text;
  }
  const TempFolder folder_{"data_path"};
  std::string root;
};

// For ROOF.tga both Roof.tga and roof.tga match without regard to case; 'R' (0x52) sorts before
// 'r' (0x72), so Roof.tga is expected.
TEST_F(DataPath, MapsBackslashesAndLetterCaseOntoExistingEntries) {
  const struct {
    const char* asListed;
    const char* expected;
  } cases[] = {
      {"\\Hockey\\Graphics\\FoxOval.tga", "/Hockey/Graphics/FoxOval.tga"},
      {"\\Hockey\\Graphics\\foxoval.tga", "/Hockey/Graphics/FoxOval.tga"},
      {"\\hockey\\GRAPHICS\\FOXOVAL.TGA", "/Hockey/Graphics/FoxOval.tga"},
      {"/Hockey/Graphics/roof.tga", "/Hockey/Graphics/roof.tga"},  // exact spelling wins
      {"/Hockey/Graphics/Roof.tga", "/Hockey/Graphics/Roof.tga"},
      {"/Hockey/Graphics/ROOF.tga", "/Hockey/Graphics/Roof.tga"},  // lowest of the matches
      {"/Hockey/./Graphics/../Ice.ml", "/Hockey/./Graphics/../Ice.ml"},
      {"\\Hockey\\.\\graphics\\..\\ICE.ml", "/Hockey/./Graphics/../Ice.ml"},
      // Nothing matches from "Nope" on: the rest is kept as written.
      {"\\hockey\\Nope\\foxoval.tga", "/Hockey/Nope/foxoval.tga"},
      {"\\Hockey\\Graphics\\Missing.tga", "/Hockey/Graphics/Missing.tga"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveDataPath((root + c.asListed).c_str()), root + c.expected) << c.asListed;
}

TEST_F(DataPath, ResolvesRelativeToWorkingDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(root);
  const std::string resolved = ResolveDataPath("HOCKEY\\ice.ML");
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked.
  fs::current_path(before);
  EXPECT_EQ(resolved, "Hockey/Ice.ml");
}

TEST_F(DataPath, ReadWholeFileReadsEveryByte) {
  uint8_t* data = nullptr;
  size_t size = 0;
  const long live = allocation::LiveBlocks();
  // A fatal assertion, because the next line builds a string from data.
  ASSERT_EQ(ReadWholeFile((root + "/Hockey/Graphics/FoxOval.tga").c_str(), data, size), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "fox");
  allocation::Release(data);
  ASSERT_EQ(ReadWholeFile((root + "/Hockey/Ice.ml").c_str(), data, size), kOk);
  EXPECT_EQ(size, 0u);
  allocation::Release(data);
  EXPECT_EQ(allocation::LiveBlocks(), live);
}

TEST_F(DataPath, ReadWholeFileStatuses) {
  // Starts as a non-null pointer that is never read through, so the null check after the first
  // call proves the reader cleared it.
  uint8_t* data = reinterpret_cast<uint8_t*>(this);
  size_t size = 99;
  const long live = allocation::LiveBlocks();
  EXPECT_EQ(ReadWholeFile((root + "/missing").c_str(), data, size), kFileRejected);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(ReadWholeFile((root + "/Hockey").c_str(), data, size), kFileRejected);
  // Neither holds the reader: a FIFO without a writer would block a plain
  // open for ever, and a device never ends.
  ASSERT_EQ(mkfifo((root + "/fifo.ml").c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile((root + "/fifo.ml").c_str(), data, size), kFileRejected);
  EXPECT_EQ(ReadWholeFile("/dev/zero", data, size), kFileRejected);
  EXPECT_EQ(data, nullptr);
  allocation::FailAt(1, false);
  EXPECT_EQ(ReadWholeFile((root + "/Hockey/Graphics/FoxOval.tga").c_str(), data, size),
            kOutOfMemory);
  allocation::Disarm();
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(allocation::LiveBlocks(), live);
}

// The listed name read as spelled, or resolved when it does not open; a
// failed allocation is reported, not retried under the resolved name.
TEST_F(DataPath, ReadDataFileReadsTheListedNameOrItsResolution) {
  // On POSIX a backslash is an ordinary file name character, so the first two rows can only
  // succeed through resolution. A null text marks a row that must fail.
  const struct {
    const char* asListed;
    int status;
    const char* text;
  } cases[] = {
      {"\\Hockey\\Graphics\\FoxOval.tga", kOk, "fox"},
      {"\\hockey\\graphics\\foxoval.TGA", kOk, "fox"},
      {"/Hockey/Graphics/roof.tga", kOk, "lower"},
      {"/Hockey/Graphics/ROOF.tga", kOk, "upper"},
      {"/Hockey/Graphics/Missing.tga", kFileRejected, nullptr},
      {"/Hockey/graphics", kFileRejected, nullptr},
  };
  const long live = allocation::LiveBlocks();
  for (const auto& c : cases) {
    uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(ReadDataFile((root + c.asListed).c_str(), data, size), c.status) << c.asListed;
    if (c.text)
      EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), c.text) << c.asListed;
    else
      EXPECT_EQ(data, nullptr) << c.asListed;
    allocation::Release(data);
  }
  uint8_t* data = nullptr;
  size_t size = 0;
  allocation::FailAt(1, false);
  EXPECT_EQ(ReadDataFile((root + "/Hockey/Graphics/FoxOval.tga").c_str(), data, size),
            kOutOfMemory);
  // The name opens as spelled, so the failure comes from the allocation alone; a retry that
  // allocated again would raise this count to 2.
  EXPECT_EQ(allocation::CallsSinceArm(), 1);
  allocation::Disarm();
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(allocation::LiveBlocks(), live);
}

}  // namespace
