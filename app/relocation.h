// Moving the launcher into its per-user folder.
#pragma once

#include "app/launcher_settings.h"

// True when start-up must stop: a copy in the per-user folder was started, or starting it failed.
bool RelocateLauncher(const LauncherSettings& settings);
