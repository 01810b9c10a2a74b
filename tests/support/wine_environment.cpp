#include "tests/support/wine_environment.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/posix/wine.h"
#include "tests/support/launcher_process.h"

namespace testing_support {

WineEnvironment::WineEnvironment(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}

WineEnvironment::~WineEnvironment() {
  const std::optional<std::string> wine = platform::FindWine();
  if (!wine || !std::filesystem::exists(prefix_)) return;
  // The prefix's wineserver lives on for a while after its last program, with Wine's own
  // services; end it and them (and only them: other prefixes have servers of their own).
  const std::string wineserver = platform::FolderOf(*wine) + "/wineserver";
  const std::string prefixVariable = "WINEPREFIX=" + prefix_.string();
  RunCommand({"env", prefixVariable, wineserver, "-k"});
  RunCommand({"env", prefixVariable, wineserver, "-w"});
}

std::map<std::string, std::string> WineEnvironment::Variables() const {
  return {{"WINEPREFIX", prefix_.string()},
          {"WINEDEBUG", "-all"},
          // Entries are separated by semicolons: after a comma winemenubuilder would still run.
          {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"}};
}

std::string WindowsExecutableHeader() {
  std::string header(0x40, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  header[0x3C] = 0x40;
  return header + std::string("PE\0\0", 4);
}

std::string WindowsPath(const std::filesystem::path& path) {
  std::string windows = "Z:" + std::filesystem::absolute(path).string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

}  // namespace testing_support
