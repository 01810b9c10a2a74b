/*
 * Checks RunStartup on the headless backend. Relocation comes first, then the desktop shortcut,
 * then either the update worker or the ready state, chosen by comparing config.ini's
 * DownloadedVersion with the built-in version. StartupRun replaces the three steps with recorders
 * that append to calls, so the tests see which steps ran and in what order without touching the
 * desktop or the network. Each case uses a fresh TempDir as its launcher folder.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/file_lock.h"
#include "platform/hand_over.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"
#include "window/gdiplus_app.h"
#include "window/launcher_texts.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;
using testing_support::WriteFile;

// One start-up on the headless platform, with the steps that touch the desktop recorded.
struct StartupRun {
  explicit StartupRun(LauncherSettings s) : settings(std::move(s)) {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    backend = owned.get();
    app.SetBackend(std::move(owned));
    // Returning true makes RunStartup stop right after relocation, as StopsRightAfterARelocation
    // expects.
    steps.relocate = [this](const LauncherSettings&, platform::ErrorBox&) {
      calls.push_back("relocate");
      return stopAtRelocation;
    };
    steps.writeShortcut = [this](const LauncherSettings&) { calls.push_back("shortcut"); };
    steps.startUpdateWorker = [this](const LauncherSettings& s, CGdiPlusApp&) {
      calls.push_back("worker");
      workerSettings = s;
      // This is captured at the worker's start, when the download must not yet be marked finished.
      downloadFinishedWhenWorkerStarted = app.IsDownloadFinished();
    };
  }

  int Run() {
    // Ends the message loop at its first pass.
    backend->Post(WM_KEYUP, VK_ESCAPE);
    // The Escape is already queued when RunStartup's loop begins, so Run needs no input to return.
    return RunStartup(settings, app, steps);
  }

  LauncherSettings settings;
  CGdiPlusApp app;
  platform::HeadlessBackend* backend;
  StartupSteps steps;
  bool stopAtRelocation = false;
  std::vector<std::string> calls;
  LauncherSettings workerSettings;
  bool downloadFinishedWhenWorkerStarted = false;
};

LauncherSettings BuiltIn(const TempDir& dir) {
  LauncherSettings s;
  s.commandLine = "--from somewhere";
  s.version = "0.0.2";
  // These URLs are never fetched because the worker step is only a recorder.
  s.packageUrl = "http://127.0.0.1:9/client.zip";
  s.gameRelativePath = "mqtdr/game.exe";
  s.loginUrl = "http://127.0.0.1:9/login.html";
  s.channelId = "varlow";
  s.launcherDir = dir.str();
  s.executablePath = dir.str() + "/Launcher";
  return s;
}

TEST(Startup, RecordedVersionDecidesBetweenWorkerAndReady) {
  struct Case {
    const char* config;  // null: no config.ini
    bool workerRuns;
  };
  // The worker runs unless the recorded version equals the built-in "0.0.2". The section and key
  // names match whatever their case, as the last case shows.
  const Case cases[] = {
      {nullptr, true},
      {"[Launcher]\nDownloadedVersion=0.0.3\n", true},
      {"[Launcher]\nDownloadedVersion=0.0.2\n", false},
      // Versions are compared as text, not ordered or normalised.
      {"[Launcher]\nDownloadedVersion=0.0.2 beta\n", true},
      {"[launcher]\ndownloadedversion=0.0.2\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.config != nullptr) WriteFile(dir / "config.ini", c.config);
    StartupRun run(BuiltIn(dir));
    EXPECT_EQ(run.Run(), 0);
    const std::vector<std::string> expected =
        c.workerRuns ? std::vector<std::string>{"relocate", "shortcut", "worker"}
                     : std::vector<std::string>{"relocate", "shortcut"};
    EXPECT_EQ(run.calls, expected) << (c.config ? c.config : "no config.ini");
    // Without a worker, the app is marked finished at once.
    EXPECT_EQ(run.app.IsDownloadFinished(), !c.workerRuns);
    ASSERT_NE(run.backend->window(), nullptr);
    EXPECT_TRUE(run.backend->messageBoxes().empty());
  }
}

TEST(Startup, WorkerGetsTheSettingsAndTheWindowTheGamePath) {
  TempDir dir;
  StartupRun run(BuiltIn(dir));
  run.Run();
  EXPECT_EQ(run.workerSettings.configPath, dir.str() + "/config.ini");
  // With no config.ini, the recorded version reads as "0", which differs from "0.0.2", so the
  // worker runs.
  EXPECT_EQ(run.workerSettings.downloadedVersion, "0");
  EXPECT_FALSE(run.downloadFinishedWhenWorkerStarted);
  // The game path joins launcherDir and gameRelativePath.
  EXPECT_EQ(run.app.GetGamePath(), dir.str() + "/mqtdr/game.exe");
  EXPECT_EQ(run.app.GetCommandLine(), "--from somewhere");
}

TEST(Startup, SettingsCheck) {
  struct Case {
    // A pointer to member lets one loop blank each field in turn.
    std::string LauncherSettings::*field;
    bool refused;
  };
  // An empty version, packageUrl or gameRelativePath stops the start after relocate and shortcut,
  // with a single owner-less error box and no window. An empty loginUrl or channelId still opens
  // the window.
  const Case cases[] = {
      {&LauncherSettings::version, true},          {&LauncherSettings::packageUrl, true},
      {&LauncherSettings::gameRelativePath, true}, {&LauncherSettings::loginUrl, false},
      {&LauncherSettings::channelId, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    LauncherSettings s = BuiltIn(dir);
    s.*c.field = "";
    StartupRun run(s);
    EXPECT_EQ(run.Run(), 0);
    const auto boxes = run.backend->messageBoxes();
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, kStartupErrorText);
      EXPECT_EQ(boxes[0].caption, "error");
      EXPECT_FALSE(boxes[0].hadOwner);
      EXPECT_EQ(run.backend->window(), nullptr);
      EXPECT_EQ(run.calls, (std::vector<std::string>{"relocate", "shortcut"}));
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_NE(run.backend->window(), nullptr);
    }
  }
}

TEST(Startup, StopsRightAfterARelocation) {
  TempDir dir;
  StartupRun run(BuiltIn(dir));
  run.stopAtRelocation = true;
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.calls, std::vector<std::string>{"relocate"});
  EXPECT_EQ(run.backend->window(), nullptr);
  // Stopping at relocation also leaves config.ini unwritten.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.ini"));
}

TEST(Startup, ALauncherRunningInTheFolderComesForwardAndThisOneStopsThere) {
  TempDir dir;
  WriteFile(dir / "Launcher", "");
  // The running launcher: the lock on its executable, and what hears later launchers.
  const auto running = platform::FileLock::TryAcquire((dir / "Launcher").string());
  ASSERT_TRUE(running);
  std::atomic<int> requests{0};
  // The listener counts hand-over requests. The new start must send exactly one request and open
  // no window of its own.
  const auto listener = platform::HandOverListener::Start(dir.str(), [&] { ++requests; });
  ASSERT_NE(listener, nullptr);

  StartupRun run(BuiltIn(dir));
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.calls, std::vector<std::string>{"relocate"});
  EXPECT_EQ(run.backend->window(), nullptr);
  EXPECT_TRUE(run.backend->messageBoxes().empty());
  // The request arrives on the listener's side, hence the atomic counter and the wait.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return requests == 1; }, 5s));
}

TEST(Startup, NoWindowWithoutAPlatformAndStillExitCodeZero) {
  TempDir dir;
  StartupRun run(BuiltIn(dir));
  // This CGdiPlusApp has no backend; RunStartup opens no window and still returns 0, reusing run's
  // recorded steps.
  CGdiPlusApp bare;
  EXPECT_EQ(RunStartup(BuiltIn(dir), bare, run.steps), 0);
  EXPECT_EQ(bare.GetWindow(), nullptr);
}

}  // namespace
