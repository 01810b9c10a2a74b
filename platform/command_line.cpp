// Windows hands a program one command line and the C runtime splits it; a program started here
// must see the arguments it would see there, so the same rules split and quote them.
#include "platform/process.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Returns where the arguments begin. Backslashes are plain in the name: they separate its folders.
std::size_t ReadProgramName(std::string_view line, std::string& name) {
  if (line.starts_with('"')) {
    const std::size_t close = line.find('"', 1);
    name = line.substr(1, close - 1);
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
  name = line.substr(0, end);
  return end;
}

std::string QuoteArgument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) {
    return std::string(arg);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: double them there, and escape the quote itself.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  const std::string_view line(commandLine.c_str());
  std::vector<std::string> args;
  if (line.empty()) return args;
  std::size_t i = ReadProgramName(line, args.emplace_back());
  bool inQuotes = false;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return args;
    std::string& arg = args.emplace_back();
    while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
      const std::size_t runEnd = std::min(line.find_first_not_of('\\', i), line.size());
      const std::size_t backslashes = runEnd - i;
      i = runEnd;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          inQuotes = !inQuotes;
        }
        ++i;
      } else if (backslashes > 0) {
        arg.append(backslashes, '\\');
      } else {
        arg += line[i++];
      }
    }
  }
}

std::string JoinCommandLine(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += QuoteArgument(argv[i]);
  }
  return joined;
}

}  // namespace platform
