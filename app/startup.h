// The launcher's start-up sequence, from the built-in settings to the end of the message loop.
#pragma once

#include <functional>
#include <memory>

#include "app/folder_instance.h"
#include "app/launcher_settings.h"
#include "platform/backend.h"
#include "platform/error_box.h"

class CGdiPlusApp;

struct StartupSteps {
  // Answers true when start-up must stop here: a relocated copy was started, or starting it failed.
  std::function<bool(const LauncherSettings&, platform::ErrorBox&)> relocate;
  std::function<void(const LauncherSettings&)> writeShortcut;
  std::function<void(const LauncherSettings&, CGdiPlusApp&)> startUpdateWorker;
  // With a release feed built in: takes the version and package from it and may replace the
  // launcher, letting go of the folder's claim for that. True when start-up must stop here.
  std::function<bool(LauncherSettings&, CGdiPlusApp&, std::optional<FolderInstance>&)> applyRelease;
};

// The steps the program runs with.
StartupSteps DefaultStartupSteps();

// Runs start-up on this thread until the window closes; returns the process's exit code, always 0.
// The game start and the update worker's failures end the process without returning here.
int RunStartup(LauncherSettings settings, CGdiPlusApp& app, const StartupSteps& steps);
