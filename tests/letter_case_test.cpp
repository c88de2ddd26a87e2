// The letter-case rule for listed names, over its whole range: a component
// that differs from a directory entry only in the case of ASCII letters
// names that entry; any other difference, even by the bit (0x20) that sets
// letters' case apart ('@' and '`', '[' and '{', bytes above 127), does not.
// And venue_check finds a venue folder under any spelling the programs'
// resolution finds it, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "files/data_path.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

bool AsciiLetter(int b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

std::string Hex(int b) {
  const char* digits = "0123456789abcdef";
  return std::string(1, digits[b >> 4]) + digits[b & 15];
}

// Every byte a file name can hold, as an entry "k<b>k" alone in a folder of
// its own, asked for as "k<b ^ 0x20>k".
TEST(LetterCase, ResolvesEveryAsciiLetterInEitherCaseAndNoOtherByte) {
  const TempFolder rootFolder("letter_case");
  const std::string& root = rootFolder.str();
  int letters = 0;
  for (int b = 1; b < 256; ++b) {
    const int asked = b ^ 0x20;
    // '/' and '\\' separate components; NUL ends the name.
    if (b == '/' || b == '\\' || asked == '/' || asked == '\\' || asked == 0) continue;
    const std::string folder = root + "/" + Hex(b);
    fs::create_directory(folder);
    const std::string entry = std::string("k") + static_cast<char>(b) + "k";
    std::ofstream(folder + "/" + entry) << "x";
    const std::string listed = folder + "/k" + static_cast<char>(asked) + "k";
    const std::string want = AsciiLetter(b) ? folder + "/" + entry : listed;
    EXPECT_EQ(ResolveDataPath(listed.c_str()), want)
        << "byte 0x" << Hex(b) << " asked as 0x" << Hex(asked);
    letters += AsciiLetter(b);
  }
  EXPECT_EQ(letters, 52) << "every letter, both ways";
  // Folders resolve by the same rule as files: every letter of a component.
  fs::create_directories(root + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz");
  std::ofstream(root + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz/f") << "x";
  EXPECT_EQ(ResolveDataPath(
                (root + "\\abcdefghijklmnopqrstuvwxyz\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\F").c_str()),
            root + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ/abcdefghijklmnopqrstuvwxyz/f");
}

std::string Q(const std::string& s) {
  return "'" + s + "'";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// venue_check without --venue looks for the venue folders as the programs
// ask for them ("Hockey\...", "BasketBall\..."): under each spelling with one
// letter's case changed, and all lower and all upper case, it checks that
// venue once and resolves the first file there. Two spellings side by side
// are one venue: the programs read the lowest of them.
TEST(LetterCase, VenueCheckFindsTheVenueFolderUnderEverySpellingTheProgramsFind) {
  struct Venue {
    const char* folder;
    const char* venue;
    const char* firstFile;
    std::vector<std::vector<std::string>> spellings;  // folders made side by side
  };
  Venue venues[] = {{"Hockey", "hockey", "Ice.ml", {}}, {"BasketBall", "basketball", "Hou.ml", {}}};
  for (Venue& v : venues) {
    const std::string name = v.folder;
    for (size_t i = 0; i < name.size(); ++i) {
      std::string s = name;
      s[i] = static_cast<char>(s[i] ^ 0x20);
      v.spellings.push_back({s});
    }
    std::string lower = name, upper = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    v.spellings.push_back({lower});
    v.spellings.push_back({upper});
    v.spellings.push_back({lower, upper});  // the programs take upper: it sorts first
  }
  // Both venues in each folder, every spelling of each at least once.
  const size_t runs = std::max(venues[0].spellings.size(), venues[1].spellings.size());
  for (size_t k = 0; k < runs; ++k) {
    const TempFolder dirFolder("venue_folder_case");
    const std::string& dir = dirFolder.str();
    std::string label;
    for (const Venue& v : venues) {
      const std::vector<std::string>& folders = v.spellings[k % v.spellings.size()];
      for (const std::string& f : folders) {
        fs::create_directory(dir + "/" + f);
        label += f + " ";
      }
      std::ofstream(dir + "/" + folders.back() + "/" + v.firstFile) << "not a scene file";
    }
    const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " 2>&1");
    EXPECT_EQ(Count(r.out, "venue in"), 2u) << label << ":\n" << r.out;
    for (const Venue& v : venues) {
      const std::vector<std::string>& folders = v.spellings[k % v.spellings.size()];
      EXPECT_EQ(Count(r.out, std::string(v.venue) + " venue in"), 1u) << label;
      EXPECT_NE(r.out.find(std::string(v.folder) + "\\" + v.firstFile + " -> " + folders.back() +
                           "/" + v.firstFile),
                std::string::npos)
          << label;
    }
  }
  // Names that differ in more than letter case are no venue folder.
  const TempFolder dirFolder("venue_folder_case");
  const std::string& dir = dirFolder.str();
  for (const char* other : {"Hockey_", "H0ckey", "Hocke", "Basket Ball", "BasketBal"})
    fs::create_directory(dir + "/" + other);
  const ToolResult r = RunTool(std::string(VENUE_CHECK_PATH) + " " + Q(dir) + " 2>&1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("holds neither"), std::string::npos) << r.out;
}

}  // namespace
