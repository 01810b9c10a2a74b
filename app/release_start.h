// Start-up with a release feed built in: the verified feed names the client's version and package,
// and the launcher for this platform.
#pragma once

#include <optional>

#include "app/folder_instance.h"
#include "app/launcher_settings.h"

class CGdiPlusApp;

// Takes the version, package and manifest from the feed into settings, and replaces the launcher
// where the feed names another one (instance is let go for that, and claimed again when the
// replacement fails). True when start-up must end: a box was shown, or the new launcher started.
bool ApplyRelease(LauncherSettings& settings, CGdiPlusApp& app,
                  std::optional<FolderInstance>& instance);
