// Folders of the freedesktop world: the XDG variables, user-dirs.dirs, and the user database.
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The size guard keeps a lone "/" as the root. For example, "/home/u//" becomes "/home/u".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The XDG rules ignore a relative value, and so do we for HOME.
std::optional<std::string> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return WithoutTrailingSlashes(value);
}

std::optional<std::string> HomeFolder() {
  if (std::optional<std::string> home = AbsoluteFromEnvironment("HOME")) return home;
  // sysconf returns -1 when the system sets no limit, and 16384 bytes are used instead.
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with found left null when the user has no entry. That case, an error, and
  // an empty or relative pw_dir all give nothing.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return WithoutTrailingSlashes(found->pw_dir);
}

// Skips blanks, then the prefix if it is there.
bool Consume(std::string_view& text, std::string_view prefix) {
  while (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
  // The blanks stay skipped even when the prefix does not match. Callers drop the view whenever
  // this returns false.
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// user-dirs.dirs is a shell fragment: XDG_DESKTOP_DIR="$HOME/Desktop", or an absolute path, in
// double quotes with backslash escapes. The last assignment wins, as when a shell sources it.
std::optional<std::string> DesktopFromUserDirs(std::istream& in, const std::string& home) {
  std::optional<std::string> desktop;
  for (std::string line; std::getline(in, line);) {
    std::string_view rest = line;
    // Blanks may come before the name, the "=" and the opening quote, as in `XDG_DESKTOP_DIR =
    // "…"`. A line beginning with "#", or a longer name such as XDG_DESKTOP_DIRS, does not match
    // and is skipped.
    if (!Consume(rest, "XDG_DESKTOP_DIR") || !Consume(rest, "=") || !Consume(rest, "\"")) continue;
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < rest.size() && !closed; ++i) {
      if (rest[i] == '"') {
        closed = true;
      } else {
        // A backslash makes the next character literal, so \" adds a quote instead of closing the
        // value. A backslash at the end of the line is kept as itself.
        if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
        value += rest[i];
      }
    }
    // A value without its closing quote is ignored, and any earlier match stands.
    if (!closed) continue;
    // Only "$HOME" alone or followed by "/" expands. With home "/home/u", "$HOME/Desktop" becomes
    // "/home/u/Desktop", while "$HOMEX" fails the absolute check and is skipped.
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
      value = home + value.substr(5);
    } else if (!value.starts_with('/')) {
      continue;
    }
    desktop = WithoutTrailingSlashes(value);
  }
  return desktop;
}

}  // namespace

std::string ExecutablePath() {
  std::error_code error;
  // On failure the error code is set and an empty path is returned, so this yields an empty
  // string.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::optional<std::string> UserDataFolder() {
  if (std::optional<std::string> data = AbsoluteFromEnvironment("XDG_DATA_HOME")) return data;
  if (std::optional<std::string> home = HomeFolder()) return *home + "/.local/share";
  return std::nullopt;
}

std::optional<std::string> DesktopFolder() {
  const std::optional<std::string> home = HomeFolder();
  if (!home) return std::nullopt;
  const std::string config =
      AbsoluteFromEnvironment("XDG_CONFIG_HOME").value_or(*home + "/.config");
  std::ifstream userDirs(config + "/user-dirs.dirs");
  if (std::optional<std::string> desktop = DesktopFromUserDirs(userDirs, *home)) return desktop;
  // This is used when the file cannot be opened or holds no usable assignment.
  return *home + "/Desktop";
}

std::string ExecutableFileName(const std::string& stem) {
  return stem;
}

std::string PlatformName() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux";
#endif
}

std::optional<std::string> ResolvePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  return resolved.string();
}

}  // namespace platform
