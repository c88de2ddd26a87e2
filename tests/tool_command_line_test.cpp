// Every tool answers its command line the same way, as a process: --help on
// standard output naming every option, --version, usage errors as one line
// on standard error with exit status 2, and an input that is missing or of
// the wrong kind as a failure with exit status 1 and its own reason.
// One row per tool; "{tmp}" in an argument list is a fresh folder holding
// the regular file "file.ml" and the folder "dir".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace {

struct UsageCase {
  const char* arguments;  // nullptr: the tool has no such case
  const char* named;      // the word the message must name
};

struct ToolRow {
  const char* name;
  const char* path;
  std::vector<const char*> options;  // as the help must show them
  UsageCase unknownOption, missingValue, badValue;
  const char* missingInput;  // exit 1: the input does not exist (nullptr: none)
  const char* wrongKind;     // exit 1: a folder given for a file or a file for a folder
};

void PrintTo(const ToolRow& row, std::ostream* os) {
  *os << row.name;
}

const ToolRow kTools[] = {
    {"scene_info",
     SCENE_INFO_PATH,
     {},
     {"{tmp}/file.ml --bogus", "--bogus"},
     {"", "FILE"},  // no option takes a value; the files are the one argument
     {nullptr, nullptr},
     "{tmp}/none.ml",
     "{tmp}/dir"},
    {"venue_builder",
     VENUE_BUILDER_PATH,
     {"--out DIR", "--venue V", "--scale N"},
     {"--out {tmp}/o --bogus", "--bogus"},
     {"--out", "--out"},
     {"--out {tmp}/o --scale 0", "--scale"},
     nullptr,  // it writes a folder, and creates it when missing
     "--out {tmp}/file.ml"},
    {"venue_snapshot",
     VENUE_SNAPSHOT_PATH,
     {"--venue NAME", "--data DIR", "--out FILE", "--frames N", "--eye X,Y,Z", "--target X,Y,Z",
      "--keys LIST", "--strict"},
     {"--venue hockey --out {tmp}/o.png --zoom=2", "--zoom"},
     {"--venue hockey --out", "--out"},
     {"--venue soccer --out {tmp}/o.png", "--venue"},
     "--venue hockey --data {tmp}/none --out {tmp}/o.png",
     "--venue hockey --data {tmp}/file.ml --out {tmp}/o.png"},
    {"venue_bench",
     VENUE_BENCH_PATH,
     {"--data DIR", "--venue NAME", "--scale N", "--frames N", "--json", "--profile",
      "--images DIR"},
     {"--data {tmp} --venue hockey --bogus", "--bogus"},
     {"--venue hockey --data", "--data"},
     {"--data {tmp} --venue soccer", "--venue"},
     "--data {tmp}/none --venue hockey",
     "--data {tmp}/file.ml --venue hockey"},
    {"venue_import",
     VENUE_IMPORT_PATH,
     {"--out FILE", "--kind KIND", "--lit", "--scale S", "--node NAME", "--up AXIS", "--embed",
      "--texture-names A.tga,B.tga", "--venue V"},
     {"{tmp}/file.ml --out {tmp}/o.ml --bogus", "--bogus"},
     {"{tmp}/file.ml --out", "--out"},
     {"{tmp}/file.ml --out {tmp}/o.ml --kind cube", "--kind"},
     "{tmp}/none.glb --out {tmp}/o.ml",
     "{tmp}/dir --out {tmp}/o.ml"},
    {"venue_export",
     VENUE_EXPORT_PATH,
     {"--venue V", "--out FILE"},
     {"{tmp}/dir --venue hockey --out {tmp}/o.glb --bogus", "--bogus"},
     {"{tmp}/dir --venue hockey --out", "--out"},
     {"{tmp}/dir --venue soccer --out {tmp}/o.glb", "--venue"},
     "{tmp}/none --venue hockey --out {tmp}/o.glb",
     "{tmp}/file.ml --venue hockey --out {tmp}/o.glb"},
    {"scene_export",
     SCENE_EXPORT_PATH,
     {"--out FILE", "--venue V"},
     {"{tmp}/file.ml --out {tmp}/o.glb --bogus", "--bogus"},
     {"{tmp}/file.ml --out", "--out"},
     {"{tmp}/file.ml --out {tmp}/o.glb --venue soccer", "--venue"},
     "{tmp}/none.ml --out {tmp}/o.glb",
     "{tmp}/dir --out {tmp}/o.glb"},
    {"venue_check",
     VENUE_CHECK_PATH,
     {"--venue V", "--list"},
     {"{tmp}/dir --bogus", "--bogus"},
     {"{tmp}/dir --venue", "--venue"},
     {"{tmp}/dir --venue soccer", "--venue"},
     "{tmp}/none",
     "{tmp}/file.ml"},
    {"venue_optimize",
     VENUE_OPTIMIZE_PATH,
     {"--venue V", "--dry-run", "--quiet"},
     {"{tmp}/dir --venue hockey --bogus", "--bogus"},
     {"{tmp}/dir --venue", "--venue"},
     {"{tmp}/dir --venue soccer", "--venue"},
     "{tmp}/none --venue hockey",
     "{tmp}/file.ml --venue hockey"},
};

class ToolCommandLine : public testing::TestWithParam<ToolRow> {
 protected:
  void SetUp() override {
    std::ofstream(tmp_ + "/file.ml") << "x";
    std::filesystem::create_directory(tmp_ + "/dir");
  }

  ToolStreams Run(std::string arguments) const {
    for (size_t at; (at = arguments.find("{tmp}")) != std::string::npos;)
      arguments.replace(at, 5, tmp_);
    return RunToolStreams(std::string("'") + GetParam().path + "' " + arguments);
  }

  const TempFolder folder_{"tool-args"};
  const std::string tmp_ = folder_.str();
};

size_t Lines(const std::string& s) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

bool Has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

TEST_P(ToolCommandLine, HelpGoesToStandardOutputAndNamesEveryOption) {
  const ToolRow& tool = GetParam();
  for (const char* help : {"--help", "-h"}) {
    const ToolStreams r = Run(help);
    EXPECT_EQ(r.exitCode, 0) << help;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + tool.name + " ", 0), 0u) << r.out;
    for (const char* option : tool.options) EXPECT_TRUE(Has(r.out, option)) << option;
    EXPECT_TRUE(Has(r.out, "--version"));
    EXPECT_TRUE(Has(r.out, "Exit status")) << r.out;
  }
}

TEST_P(ToolCommandLine, VersionPrintsTheProjectVersion) {
  const ToolStreams r = Run("--version");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string(GetParam().name) + " (Vantor Render) " PROJECT_VERSION "\n");
  EXPECT_EQ(r.err, "");
}

TEST_P(ToolCommandLine, UsageErrorsAreOneLineOnStandardErrorWithStatus2) {
  const ToolRow& tool = GetParam();
  for (const UsageCase& c : {tool.unknownOption, tool.missingValue, tool.badValue}) {
    if (!c.arguments) continue;
    const ToolStreams r = Run(c.arguments);
    SCOPED_TRACE(std::string("arguments: ") + c.arguments + "\nstderr: " + r.err);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1u);
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": ", 0), 0u);
    EXPECT_TRUE(Has(r.err, c.named));
    EXPECT_TRUE(Has(r.err, "(try --help)\n"));
  }
}

TEST_P(ToolCommandLine, AMissingInputAndOneOfTheWrongKindFailWithTheirOwnReasons) {
  const ToolRow& tool = GetParam();
  std::vector<std::string> messages;
  for (const char* arguments : {tool.missingInput, tool.wrongKind}) {
    if (!arguments) continue;
    const ToolStreams r = Run(arguments);
    SCOPED_TRACE(std::string("arguments: ") + arguments + "\nstderr: " + r.err);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Lines(r.err), 1u);
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": ", 0), 0u);
    EXPECT_FALSE(Has(r.err, "try --help")) << "not a usage error";
    messages.push_back(r.err.substr(r.err.rfind(':')));
  }
  if (messages.size() == 2) {
    EXPECT_NE(messages[0], messages[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolCommandLine, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<ToolRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
