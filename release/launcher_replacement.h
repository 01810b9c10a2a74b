// The launcher replaces itself with the one a verified release names for this platform.
#pragma once

#include <functional>
#include <string>

#include "release/release_feed.h"

enum class LauncherReplacement {
  kCurrent,  // this launcher is the release's, or has just replaced itself
  kStarted,  // the new launcher is in place and started: this one ends
  kFailed,   // logged; this launcher carries on
};

// Downloads the binary beside the executable, checks its size and SHA-256, puts it in the
// executable's place and starts it with the same arguments (commandLine: those after the program's
// name). A launcher started so does not replace itself again. letGo runs once the new binary
// checked out, before the running one is touched: whatever holds the executable lets it go.
LauncherReplacement ReplaceLauncher(const LauncherBinary& binary, const std::string& executablePath,
                                    const std::string& commandLine,
                                    const std::function<void()>& letGo);
