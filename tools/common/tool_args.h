// One way for every tool to take its arguments, over getopt_long:
//   --opt value and --opt=value; arguments that are not options are positional;
//   --help (or -h) prints the help to standard output, exit 0;
//   --version prints "<tool> (Vantor Render) <version>", exit 0;
//   a usage error is one line on standard error naming the bad argument and
//   ending in "(try --help)", exit 2;
//   a failure of the work itself is "<tool>: <reason>" on standard error, exit 1.
// The help text is made from the option table, so it names every option.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tool_args {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Option {
  const char* name;       // long name, without the leading "--"
  const char* valueName;  // shown in the help ("DIR"); nullptr for a flag
  const char* help;       // the option's text in the help; may hold '\n'
};

struct ToolInfo {
  const char* name;     // the tool's name, used in every message
  const char* usage;    // what follows the name on the usage line
  const char* summary;  // what the tool does: the help's first paragraph
  std::vector<Option> options;
  const char* details = nullptr;  // after the options (output, exit status)
  size_t minPositional = 0;
  size_t maxPositional = 0;  // kAnyCount: no upper bound
};

constexpr size_t kAnyCount = static_cast<size_t>(-1);

// The project's version, "MAJOR.MINOR.PATCH".
const char* Version();

class Arguments {
 public:
  explicit Arguments(ToolInfo info);

  // Parses argv. True: go on with the work. False: main returns ExitCode()
  // (0 after --help or --version, 2 after a usage error, already reported).
  bool Parse(int argc, char** argv);
  int ExitCode() const { return exitCode_; }

  bool Has(const char* name) const;
  // The value given last, or fallback when the option was not given.
  std::string Value(const char* name, const std::string& fallback = std::string()) const;
  // Every value given for the option, in order.
  std::vector<std::string> Values(const char* name) const;
  const std::vector<std::string>& Positional() const { return positional_; }

  // Typed reads of an option's last value. Absent: out stays as it is and the
  // call succeeds. A value that does not fit: a usage error naming the option
  // is reported and the call returns false (main then returns kExitUsage).
  bool Int(const char* name, long min, long max, long& out) const;
  bool Int(const char* name, int min, int max, int& out) const;
  bool Choice(const char* name, std::initializer_list<const char*> choices, std::string& out) const;
  // A value that must not be empty (a file or folder name).
  bool NonEmpty(const char* name, std::string& out) const;
  bool Required(const char* name) const;

  // "<tool>: <message> (try --help)" on standard error; returns kExitUsage.
  int UsageError(const std::string& message) const;
  // "<tool>: <message>" on standard error; returns kExitFailure.
  int Fail(const std::string& message) const;
  // "<tool>: <message>" on standard error, the work goes on.
  void Warn(const std::string& message) const;

  void PrintHelp(std::FILE* out) const;
  const char* Name() const { return info_.name; }

 private:
  const Option* Find(const std::string& name) const;

  ToolInfo info_;
  int exitCode_ = kExitOk;
  std::vector<std::pair<std::string, std::string>> given_;  // name, value
  std::vector<std::string> positional_;
};

// Runs the tool's work (a function that returns its exit status); what the
// standard library throws (a path it cannot handle, a lack of memory) ends
// the tool like any other failure: "<tool>: <what>", kExitFailure.
int RunGuarded(const Arguments& args, const std::function<int()>& work);

// "1 texture", "3 textures": a count and its noun, in the plural unless the
// count is one (plural: when the noun does not just take an "s").
std::string Counted(unsigned long long n, const std::string& noun,
                    const std::string& plural = std::string());

// The text as a terminal may safely show it: control bytes written as
// escapes ("\n", "\r", "\t", "\x1b" and the like), and so are the C1
// controls of UTF-8 (U+0080 to U+009F) and bytes that are not UTF-8
// ("\xe9"); printable text, UTF-8 included, stays as it is. A name from a
// file can then neither clear the screen, set the window title nor forge a
// message line of its own. Fail, Warn and UsageError escape their whole
// message; names a tool prints on standard output are escaped where they
// are printed.
std::string Escaped(const std::string& text);

// The length of the valid UTF-8 sequence at s[i], or 0 when none starts there
// (overlong forms, surrogates and values past U+10FFFF are not valid).
size_t Utf8SequenceAt(const std::string& s, size_t i);

// Why path cannot be read as a file, in a few words for a message ("no such
// file", "is a folder", "is not a regular file" for a device or a pipe,
// "cannot be read: Permission denied"); empty when it is a regular file that
// opens for reading.
std::string FileProblem(const std::string& path);
// The same for a folder that is to be read ("no such folder", "is not a folder").
std::string FolderProblem(const std::string& path);

}  // namespace tool_args
