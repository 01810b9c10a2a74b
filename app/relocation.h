// Moving the launcher into its per-user folder.
#pragma once

#include <optional>
#include <string>

#include "app/launcher_settings.h"
#include "platform/error_box.h"

// The per-user folder: the user's data folder, then "zodozazura_" and the channel.
std::optional<std::string> InstallFolder(const LauncherSettings& settings);

// True when start-up must stop: a copy in the per-user folder was started, or starting it failed
// (after the start-up error box). False when the launcher carries on where it is.
bool RelocateLauncher(const LauncherSettings& settings, platform::ErrorBox& errors);
