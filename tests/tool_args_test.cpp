/*
 * Drives the tools' shared argument handling inside the test process, checking the text it prints
 * and the exit code it holds. Info() describes one made-up tool, and Parse() hands an Arguments
 * built from it a list of words while both standard streams are captured. When a parse says to go
 * on, the tests read typed values through Int and Choice, which report bad values themselves. The
 * remaining tests call the helpers around the parser: path checks, the exception guard, plurals
 * and escaping.
 */
#include "tools/common/tool_args.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

using tool_args::Arguments;
using tool_args::ToolInfo;

// The tests lean on these details: one to two positionals make both no words and "f g h" usage
// errors, the null value name makes json a flag that refuses "=1", and the line break in scale's
// help exercises the indentation.
ToolInfo Info() {
  ToolInfo info;
  info.name = "sample_tool";
  info.usage = "FILE... [options]";
  info.summary = "Does a sample job.";
  info.options = {{"out", "DIR", "folder to write into"},
                  {"scale", "N", "a whole number\nover two lines"},
                  {"json", nullptr, "print JSON"}};
  info.details = "Exit status: 0, 1, 2.\n";
  info.minPositional = 1;
  info.maxPositional = 2;
  return info;
}

struct Outcome {
  bool goOn = false;
  int exitCode = -1;
  std::string out, err;
};

// Takes words by value because argv points into these strings. The tool name goes in before any
// pointer is taken, since a later insert could move the strings. The closing null is not counted:
// {"f"} gives argc 2 and three argv entries. Tests read args after these strings are gone.
Outcome Parse(Arguments& args, std::vector<std::string> words) {
  words.insert(words.begin(), "sample_tool");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // GoogleTest allows one capture per stream at a time, so both are ended below before a test
  // starts its own.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome o;
  o.goOn = args.Parse(static_cast<int>(words.size()), argv.data());
  o.exitCode = args.ExitCode();
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

// Counts line ends, so a message without its final newline gives 0 and fails a check for 1.
size_t Lines(const std::string& s) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

TEST(ToolArgs, TakesValuesBothWaysAndKeepsPositionalsInOrder) {
  Arguments args(Info());
  const Outcome o = Parse(args, {"a.ml", "--out", "x", "--scale=4", "b.ml", "--json"});
  ASSERT_TRUE(o.goOn) << o.err;
  EXPECT_EQ(args.Value("out"), "x");
  EXPECT_EQ(args.Value("scale"), "4");
  EXPECT_TRUE(args.Has("json"));
  EXPECT_EQ(args.Positional(), (std::vector<std::string>{"a.ml", "b.ml"}));
  // Starts away from 4, so the check below shows that Int wrote it.
  int scale = 1;
  EXPECT_TRUE(args.Int("scale", 1, 64, scale));
  EXPECT_EQ(scale, 4);
  EXPECT_TRUE(o.err.empty());
}

TEST(ToolArgs, ARepeatedOptionKeepsEveryValueAndTheLastWins) {
  Arguments args(Info());
  ASSERT_TRUE(Parse(args, {"--out=a", "f", "--out", "b"}).goOn);
  EXPECT_EQ(args.Value("out"), "b");
  EXPECT_EQ(args.Values("out"), (std::vector<std::string>{"a", "b"}));
  // No --scale was given, so the second argument comes back.
  EXPECT_EQ(args.Value("scale", "7"), "7");
}

// Each row but the empty one has a positional, so a missing FILE cannot be the error by accident.
// The "h" is looked for with its quotes because a bare h also occurs in "try --help".
TEST(ToolArgs, UsageErrorsAreOneLineNamingTheArgumentAndExit2) {
  struct Case {
    std::vector<std::string> words;
    std::string named;
  } cases[] = {
      {{"f", "--bogus"}, "--bogus"}, {{"f", "--bogus=3"}, "--bogus"}, {{"f", "-x"}, "-x"},
      {{"f", "--out"}, "--out"},     {{"f", "--json=1"}, "--json"},   {{}, "FILE"},
      {{"f", "g", "h"}, "\"h\""},
  };
  for (const Case& c : cases) {
    Arguments args(Info());
    const Outcome o = Parse(args, c.words);
    SCOPED_TRACE(o.err);
    EXPECT_FALSE(o.goOn);
    EXPECT_EQ(o.exitCode, tool_args::kExitUsage);
    EXPECT_EQ(Lines(o.err), 1u);
    // Searching backwards from position 0 can match only there, which makes this a "starts with"
    // test.
    EXPECT_EQ(o.err.rfind("sample_tool: ", 0), 0u);
    EXPECT_NE(o.err.find(c.named), std::string::npos);
    EXPECT_NE(o.err.find("try --help"), std::string::npos);
    EXPECT_TRUE(o.out.empty());
  }
}

// Parse accepts all these words; the value is judged only when Int or Choice asks for it. With the
// range 1 to 64, 0 and 65 lie just outside, 4x has a trailing letter, and the 20-digit number
// exceeds 64 bits. An empty value counts as given and is refused too.
TEST(ToolArgs, ABadValueIsAUsageErrorNamingTheOption) {
  for (const char* value : {"0", "65", "4x", "", "99999999999999999999"}) {
    Arguments args(Info());
    ASSERT_TRUE(Parse(args, {"f", std::string("--scale=") + value}).goOn);
    int scale = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(args.Int("scale", 1, 64, scale)) << value;
    const std::string err = testing::internal::GetCapturedStderr();
    // A refused value leaves the caller's variable as it was.
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(Lines(err), 1u);
    EXPECT_NE(err.find("--scale"), std::string::npos) << err;
  }
  Arguments args(Info());
  ASSERT_TRUE(Parse(args, {"f", "--out", "mars"}).goOn);
  std::string venue = "hockey";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(args.Choice("out", {"hockey", "basketball"}, venue));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("hockey, basketball"), std::string::npos);
  EXPECT_EQ(venue, "hockey");
}

// Help wins over the missing FILE, and goOn is false although the exit code is success, so a false
// result alone does not mean an error.
TEST(ToolArgs, HelpGoesToStandardOutputNamingEveryOption) {
  Arguments args(Info());
  const Outcome o = Parse(args, {"--help"});
  EXPECT_FALSE(o.goOn);
  EXPECT_EQ(o.exitCode, tool_args::kExitOk);
  EXPECT_TRUE(o.err.empty());
  EXPECT_EQ(o.out.rfind("Usage: sample_tool FILE... [options]\n", 0), 0u) << o.out;
  for (const char* word : {"--out DIR", "--scale N", "--json", "--help", "--version",
                           "Does a sample job.", "Exit status"})
    EXPECT_NE(o.out.find(word), std::string::npos) << word;
  // A help text's second line lines up under its first.
  EXPECT_NE(o.out.find("a whole number\n" + std::string(24, ' ') + "over two lines"),
            std::string::npos)
      << o.out;
}

TEST(ToolArgs, VersionPrintsTheProjectVersion) {
  Arguments args(Info());
  const Outcome o = Parse(args, {"--version"});
  EXPECT_FALSE(o.goOn);
  EXPECT_EQ(o.exitCode, tool_args::kExitOk);
  EXPECT_EQ(o.out, std::string("sample_tool (Vantor Render) ") + PROJECT_VERSION + "\n");
}

TEST(ToolArgs, FileProblemsNameTheirReason) {
  const TempFolder dirFolder("tool_args");
  const std::string& dir = dirFolder.str();
  const std::string file = dir + "/a.ml";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // checked.
  std::ofstream(file) << "x";
  EXPECT_EQ(tool_args::FileProblem(file), "");
  EXPECT_EQ(tool_args::FileProblem(dir + "/none.ml"), "no such file");
  EXPECT_EQ(tool_args::FileProblem(dir), "is a folder, not a file");
#ifndef _WIN32  // a device that is not a regular file
  EXPECT_EQ(tool_args::FileProblem("/dev/null"), "is not a regular file");
#endif
  EXPECT_EQ(tool_args::FolderProblem(dir), "");
  EXPECT_EQ(tool_args::FolderProblem(dir + "/none"), "no such folder");
  EXPECT_EQ(tool_args::FolderProblem(file), "is not a folder");
}

// What the standard library throws on a path ends the tool as a failure
// naming it, never as an abort; what the work returns passes through.
TEST(ToolArgs, RunGuardedTurnsExceptionsIntoFailures) {
  Arguments args(Info());
  // A usage code differs from both success and failure, so it can only have come from the work
  // itself.
  EXPECT_EQ(tool_args::RunGuarded(args, [] { return tool_args::kExitUsage; }),
            tool_args::kExitUsage);
  testing::internal::CaptureStderr();
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  const int code = tool_args::RunGuarded(args, []() -> int {
    throw std::ios_base::failure("basic_filebuf::underflow error reading the file");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, tool_args::kExitFailure);
  // Looks for a part of the text, as the standard library may append its own words to what().
  EXPECT_NE(err.find("sample_tool: basic_filebuf::underflow error reading the file"),
            std::string::npos)
      << err;
}

// Without a third argument the plural adds an s. Zero takes the plural, and so does 11 although it
// ends in 1.
TEST(ToolArgs, CountedTakesTheSingularForOneOnly) {
  EXPECT_EQ(tool_args::Counted(0, "texture"), "0 textures");
  EXPECT_EQ(tool_args::Counted(1, "texture"), "1 texture");
  EXPECT_EQ(tool_args::Counted(2, "texture"), "2 textures");
  EXPECT_EQ(tool_args::Counted(1, "match", "matches"), "1 match");
  EXPECT_EQ(tool_args::Counted(11, "match", "matches"), "11 matches");
}

// What a name from a file may hold, and what a tool prints of it: control
// bytes as escapes, UTF-8 as it is, C1 controls and bytes that are not
// UTF-8 as escapes of their bytes.
TEST(ToolArgs, EscapedShowsControlBytesAndWhatIsNotUtf8AsEscapes) {
  // Strings rather than char pointers keep the embedded nul, whose row gives its length: 3 + 1 + 4
  // = 8. The C1 row is split before "31m" because a hex escape would swallow the digits after it.
  const struct {
    std::string in, out;
  } cases[] = {
      {"Hockey\\Ice.ml", "Hockey\\Ice.ml"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                 // clear the screen
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},  // set the window title
      {"name\nvenue_check: forged", "name\\nvenue_check: forged"},
      {"tab\there\rback", "tab\\there\\rback"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x92", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x92"},
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},  // U+00A0, the first after C1
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                    // U+009B, CSI
      {"\xc2\x80", "\\xc2\\x80"},           // U+0080
      {"caf\xe9", "caf\\xe9"},              // Latin-1
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xe2\x82", "\\xe2\\x82"},           // cut short
  };
  // The failure text shows the escaped form, so raw control bytes stay off the terminal.
  for (const auto& c : cases) EXPECT_EQ(tool_args::Escaped(c.in), c.out) << c.out;
}

// Fail, Warn and UsageError print one line whatever the message holds.
TEST(ToolArgs, MessagesAreEscapedWhole) {
  // A line break inside a message becomes a visible \n, so its text cannot start a second line
  // that looks like the tool's own. Only the newline ending each message is real, and only
  // UsageError adds the hint about --help.
  Arguments args(Info());
  testing::internal::CaptureStderr();
  args.Fail("model \"a\x1b]0;x\x07\": no\nsample_tool: forged");
  args.Warn("texture \"\x1b[2J\"");
  args.UsageError("--out \"\n\"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "sample_tool: model \"a\\x1b]0;x\\x07\": no\\nsample_tool: forged\n"
            "sample_tool: texture \"\\x1b[2J\"\n"
            "sample_tool: --out \"\\n\" (try --help)\n");
}
