// The desktop shortcut that starts the running launcher.
#pragma once

#include "app/launcher_settings.h"

// True when the shortcut was written.
bool CreateDesktopShortcut(const LauncherSettings& settings);
