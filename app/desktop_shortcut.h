// The desktop entry that starts the running launcher.
#pragma once

#include "app/launcher_settings.h"

// True when the entry was written.
bool CreateDesktopShortcut(const LauncherSettings& settings);
