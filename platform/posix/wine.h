// Windows programs on Linux run under Wine. Only the Linux process start uses this: a Windows
// build starts them itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The wine program: the one $WINE names when set (a name without a slash is looked up on PATH, as
// Wine's own tools do), else `wine` on PATH. Nothing when there is none that can be executed.
std::optional<std::string> FindWine();

// The environment, as NAME=value entries, a Windows program runs with under Wine: the given one,
// with WINEPREFIX set to defaultPrefix and WINEDEBUG to -all where it does not set them (or sets
// them empty). An empty defaultPrefix leaves the prefix to Wine's own default.
std::vector<std::string> WineEnvironment(std::vector<std::string> environment,
                                         const std::string& defaultPrefix);

}  // namespace platform
