/*
 * Turns a command line into stored options and positional arguments, checks their values and
 * prints the tool's messages. Parse must run first: it fills given_ and positional_, which the
 * value readers then search. When Parse returns false, exitCode_ holds the status to exit with; a
 * reader that returns false has already printed its usage error. Messages pass through Escaped,
 * which relies on Utf8SequenceAt to tell printable text from raw bytes.
 */
#include "tools/common/tool_args.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "io/folder.h"

#ifndef VANTOR_VERSION
#error "VANTOR_VERSION must be defined by the build"
#endif

namespace tool_args {

namespace {

// getopt_long's value for option i of the table; past every character code.
constexpr int kFirstOptionValue = 256;
// The same value as the short option's letter, so -h and --help arrive as one case.
constexpr int kHelpValue = 'h';
// 255, just below the first option's value, so it cannot be taken for an index into info_.options.
constexpr int kVersionValue = kFirstOptionValue - 1;

// "--name=value" -> "--name": the option as the user wrote it, for messages.
std::string OptionWord(const char* arg) {
  std::string word = arg ? arg : "";
  const size_t eq = word.find('=');
  return eq == std::string::npos ? word : word.substr(0, eq);
}

}  // namespace

const char* Version() {
  return VANTOR_VERSION;
}

Arguments::Arguments(ToolInfo info) : info_(std::move(info)) {}

const Option* Arguments::Find(const std::string& name) const {
  for (const Option& o : info_.options)
    if (name == o.name) return &o;
  return nullptr;
}

bool Arguments::Parse(int argc, char** argv) {
  std::vector<option> table;
  for (size_t i = 0; i < info_.options.size(); ++i) {
    const Option& o = info_.options[i];
    // The value carries the index: option 2 comes back as 258, and subtracting kFirstOptionValue
    // finds it again.
    table.push_back({o.name, o.valueName ? required_argument : no_argument, nullptr,
                     kFirstOptionValue + static_cast<int>(i)});
  }
  table.push_back({"help", no_argument, nullptr, kHelpValue});
  table.push_back({"version", no_argument, nullptr, kVersionValue});
  // getopt_long finds the table's end by this entry of zeros.
  table.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;  // the messages are ours
  optind = 0;  // a full restart, so a second Parse in one process works
  for (;;) {
    // The leading colon makes a missing value come back as ':' instead of '?', so that it gets its
    // own message.
    const int c = getopt_long(argc, argv, ":h", table.data(), nullptr);
    if (c == -1) break;
    const char* current = argv[optind - 1];
    if (c == kHelpValue) {
      PrintHelp(stdout);
      exitCode_ = kExitOk;
      return false;
    }
    if (c == kVersionValue) {
      std::printf("%s (Vantor Render) %s\n", info_.name, Version());
      exitCode_ = kExitOk;
      return false;
    }
    if (c == ':') {
      exitCode_ = UsageError("option " + OptionWord(current) + " needs a value");
      return false;
    }
    // optopt tells the cases apart: 0 for an unknown long option, the letter for an unknown short
    // one, 256 or more for a flag from info_.options.
    if (c == '?') {
      if (optopt >= kFirstOptionValue)  // a flag written with "=value"
        exitCode_ = UsageError("option " + OptionWord(current) + " takes no value");
      else if (optopt != 0)
        exitCode_ = UsageError(std::string("unknown option -") + static_cast<char>(optopt));
      else
        exitCode_ = UsageError("unknown option " + OptionWord(current));
      return false;
    }
    const Option& o = info_.options[static_cast<size_t>(c - kFirstOptionValue)];
    // Repeats are kept in the order given, since Value wants the last one and Values wants them
    // all.
    given_.emplace_back(o.name, o.valueName && optarg ? optarg : "");
  }
  for (int i = optind; i < argc; ++i) positional_.push_back(argv[i]);

  if (positional_.size() < info_.minPositional) {
    exitCode_ = UsageError(positional_.empty() ? "missing " + std::string(info_.usage)
                                               : "too few arguments");
    return false;
  }
  if (info_.maxPositional != kAnyCount && positional_.size() > info_.maxPositional) {
    // With a maximum of 2, index 2 is the first argument too many.
    exitCode_ = UsageError("unexpected argument \"" + positional_[info_.maxPositional] + "\"");
    return false;
  }
  return true;
}

bool Arguments::Has(const char* name) const {
  for (const auto& g : given_)
    if (g.first == name) return true;
  return false;
}

// Searching from the back lets the last repeat win: "--size 3 --size 5" gives "5".
std::string Arguments::Value(const char* name, const std::string& fallback) const {
  for (auto it = given_.rbegin(); it != given_.rend(); ++it)
    if (it->first == name) return it->second;
  return fallback;
}

std::vector<std::string> Arguments::Values(const char* name) const {
  std::vector<std::string> values;
  for (const auto& g : given_)
    if (g.first == name) values.push_back(g.second);
  return values;
}

// An option that was not given is a success and leaves out alone, so the caller's default stands.
// Both limits are inclusive.
bool Arguments::Int(const char* name, long min, long max, long& out) const {
  if (!Has(name)) return true;
  const std::string text = Value(name);
  // strtol sets errno on overflow but does not clear it, so an older error would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test, because end then points at the terminator just as after a full
  // parse; "12x" stops at the x.
  if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max) {
    UsageError("--" + std::string(name) + ": \"" + text + "\" is not a whole number from " +
               std::to_string(min) + " to " + std::to_string(max));
    return false;
  }
  out = v;
  return true;
}

bool Arguments::Int(const char* name, int min, int max, int& out) const {
  // Starting from out means that an absent option writes the same value back. The range is checked
  // as long, so the cast below loses nothing.
  long v = out;
  if (!Int(name, static_cast<long>(min), static_cast<long>(max), v)) return false;
  out = static_cast<int>(v);
  return true;
}

bool Arguments::Choice(const char* name, std::initializer_list<const char*> choices,
                       std::string& out) const {
  if (!Has(name)) return true;
  const std::string v = Value(name);
  std::string list;
  for (const char* c : choices) {
    if (v == c) {
      out = v;
      return true;
    }
    // The list is complete only when no choice matched, which is the only case that prints it.
    list += list.empty() ? c : std::string(", ") + c;
  }
  UsageError("--" + std::string(name) + ": \"" + v + "\" is not one of " + list);
  return false;
}

bool Arguments::NonEmpty(const char* name, std::string& out) const {
  if (!Has(name)) return true;
  const std::string v = Value(name);
  // "--name=" counts as given, so it fails here instead of keeping the default.
  if (v.empty()) {
    UsageError("--" + std::string(name) + ": empty value");
    return false;
  }
  out = v;
  return true;
}

bool Arguments::Required(const char* name) const {
  if (Has(name)) return true;
  // The table entry supplies the value's name for the message; an unlisted option is reported by
  // name alone.
  const Option* o = Find(name);
  UsageError("--" + std::string(name) +
             (o && o->valueName ? " " + std::string(o->valueName) : std::string()) +
             " is required");
  return false;
}

int Arguments::UsageError(const std::string& message) const {
  std::fprintf(stderr, "%s: %s (try --help)\n", info_.name, Escaped(message).c_str());
  return kExitUsage;
}

int Arguments::Fail(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", info_.name, Escaped(message).c_str());
  return kExitFailure;
}

void Arguments::Warn(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", info_.name, Escaped(message).c_str());
}

void Arguments::PrintHelp(std::FILE* out) const {
  std::fprintf(out, "Usage: %s %s\n\n%s\n\nOptions:\n", info_.name, info_.usage, info_.summary);
  auto line = [out](const std::string& left, const char* help) {
    // Continuation lines of a help text line up under its first line.
    constexpr int kColumn = 24;
    std::fprintf(out, "  %-*s", kColumn - 2, left.c_str());
    // A left part of 22 characters or more would touch or pass column 24, so its help starts on
    // the next line.
    if (left.size() + 2 >= kColumn) std::fprintf(out, "\n%*s", kColumn, "");
    for (const char* p = help; *p; ++p) {
      std::fputc(*p, out);
      if (*p == '\n') std::fprintf(out, "%*s", kColumn, "");
    }
    std::fputc('\n', out);
  };
  for (const Option& o : info_.options)
    line("--" + std::string(o.name) + (o.valueName ? " " + std::string(o.valueName) : ""), o.help);
  line("-h, --help", "show this text and exit");
  line("--version", "print the version and exit");
  if (info_.details) std::fprintf(out, "\n%s", info_.details);
}

// Turns a standard exception from the work into a printed message and the failure status; one not
// derived from std::exception passes through.
int RunGuarded(const Arguments& args, const std::function<int()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return args.Fail(e.what());
  }
}

// Zero takes the plural too; without a plural given, "s" is added, as in "3 images".
std::string Counted(unsigned long long n, const std::string& noun, const std::string& plural) {
  return std::to_string(n) + " " + (n == 1 ? noun : plural.empty() ? noun + "s" : plural);
}

// The length of the valid UTF-8 sequence starting at i, or 0 when there is none; i must be inside
// s. C3 A9 gives 3 << 6 | 0x29 = 0xE9, length 2.
size_t Utf8SequenceAt(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) return 1;
  size_t n = 0;
  uint32_t lowest = 0, value = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, lowest = 0x80, value = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, lowest = 0x800, value = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, lowest = 0x10000, value = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past Unicode's end and the
  // surrogates.
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return n;
}

std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Control characters get length 0, which sends them to the escapes below along with broken
    // UTF-8.
    const size_t n = c < 0x20 || c == 0x7F ? 0 : Utf8SequenceAt(text, i);
    // U+0080 to U+009F are the C1 controls (CSI among them).
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (n > 0 && !c1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    // Moves on by one byte even for a C1 pair: C2 9B becomes \xc2, then the lone 9B becomes \x9b.
    ++i;
  }
  return out;
}

std::string FileProblem(const std::string& path) {
  // The folder through its descriptor, so that a path of any length works;
  // the file as named, a link followed.
  const std::filesystem::path whole(path);
  io::Folder folder;
  std::string error;
  // When the folder is missing or is no folder, the file cannot exist either, so both read as "no
  // such file"; other reasons are passed on.
  if (!folder.Open(whole.parent_path().string(), error))
    return error == "no such folder" || error == "is not a folder" ? "no such file" : error;
  io::InputFile file;
  if (folder.OpenNamed(whole.filename().string(), file) == io::InputFile::Opened::kFile)
    return std::string();
  return file.Problem();
}

std::string FolderProblem(const std::string& path) {
  io::Folder folder;
  std::string error;
  return folder.Open(path, error) ? std::string() : error;
}

}  // namespace tool_args
