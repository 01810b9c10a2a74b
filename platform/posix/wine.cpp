#include "platform/posix/wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Relative and empty PATH entries are skipped: they would find programs in whatever folder the
// launcher was started from.
std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    const std::string folder(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
    if (!folder.starts_with('/')) continue;
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// An empty value names no prefix and no channels: it counts as unset.
void SetUnlessSet(std::vector<std::string>& environment, std::string_view name,
                  const std::string& value) {
  const std::string prefix = std::string(name) + "=";
  const auto entry = std::find_if(environment.begin(), environment.end(),
                                  [&](const std::string& e) { return e.starts_with(prefix); });
  if (entry == environment.end()) {
    environment.push_back(prefix + value);
  } else if (entry->size() == prefix.size()) {
    *entry = prefix + value;
  }
}

}  // namespace

std::optional<std::string> FindWine() {
  const char* named = std::getenv("WINE");
  const std::string wine = named != nullptr && named[0] != '\0' ? named : "wine";
  if (wine.find('/') == std::string::npos) return FindOnPath(wine);
  if (IsExecutableFile(wine)) return wine;
  return std::nullopt;
}

std::vector<std::string> WineEnvironment(std::vector<std::string> environment,
                                         const std::string& defaultPrefix) {
  if (!defaultPrefix.empty()) SetUnlessSet(environment, "WINEPREFIX", defaultPrefix);
  // Wine's diagnostics mean nothing to a player and slow the game down.
  SetUnlessSet(environment, "WINEDEBUG", "-all");
  return environment;
}

}  // namespace platform
