// Signed releases end to end: the launcher built with a feed, against nginx serving what an
// operator publishes with launcher-release and minisign (keys made at configure time).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/sha256.h"
#include "tests/e2e/launcher_home.h"
#include "tests/e2e/launcher_site.h"
#include "tests/e2e/release_publishing.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/launcher_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Feed;
using e2e::kFeedVersion;
using e2e::LauncherHome;
using e2e::LauncherSite;
using e2e::Publish;
using e2e::ReleaseLauncher;
using testing_support::ChildProcess;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::WaitUntil;
using testing_support::WriteFile;
using testing_support::Xdotool;

// The site's package made again from its content with one change: stored (not deflated) so that
// a byte of a file is a byte of the package, CRC-32 and all.
void Rezip(const LauncherSite& site, const fs::path& out,
           const std::function<void(const fs::path& content)>& change) {
  // The unpacked content lives under c in a temporary folder that goes away when this returns. The
  // -0 below stores entries, which the fault with a fixed-up CRC relies on.
  const testing_support::TempDir work;
  RunCommand({"unzip", "-q", site.Package().string(), "-d", (work / "c").string()});
  change(work / "c");
  RunCommand({"sh", "-c", "cd \"$1\" && zip -q -0 -r \"$2\" .", "sh", (work / "c").string(),
              out.string()});
}

// Each test gets its own home. Environment adds ARGV_DUMP_OUTPUT, so the recorder, as the game,
// writes to gameDump. SignInAndExpectTheGame waits for that file.
class SignedRelease : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Environment() const {
    auto env = home.Environment();
    env["ARGV_DUMP_OUTPUT"] = gameDump().string();
    return env;
  }
  fs::path gameDump() const { return home.home() / "game-started"; }
  fs::path config() const { return home.installDir() / "config.ini"; }
  std::string Recorded(const char* key) const {
    // Reads the key from the Launcher section of the installed config.ini, or an empty string when
    // it is absent.
    return platform::ReadIniString(config().string(), "Launcher", key, "");
  }
  std::string Log() const { return ReadFile(home.installDir() / "launcher.log"); }

  // Runs the feed launcher from its folder until its box, confirms it and waits for its end.
  void ExpectBox(const std::string& text) {
    const auto launcher = home.PlaceLauncher(home.installDir(), "Launcher", LAUNCHER_FEED_PATH);
    ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
    // The box is found as a window titled "error" of this child. Return confirms it, and the
    // launcher must then exit with 0 and have logged the box's text on a line of its own.
    const auto box = testing_support::WaitForWindow("error", 30s, process.pid());
    ASSERT_TRUE(box) << process.Stderr() << Log();
    Xdotool({"windowfocus", "--sync", *box});
    Xdotool({"key", "Return"});
    EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
    EXPECT_NE(Log().find("error box: " + text + "\n"), std::string::npos) << Log();
  }

  // Signs in on the launcher's page and waits for the game.
  void SignInAndExpectTheGame(pid_t pid = 0) {
    // Tests pass the child's pid. The self-replacement test calls without one, after the child it
    // started has exited.
    const auto window = testing_support::WaitForWindow("Launcher", 30s, pid);
    ASSERT_TRUE(window) << Log();
    const auto geometry = testing_support::GetWindowGeometry(*window);
    ASSERT_TRUE(geometry);
    ASSERT_TRUE(LauncherSite::SignIn(*geometry)) << "the page never showed";
    // The dump file only appears once the game has started.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(gameDump()); }, 30s)) << Log();
  }

  LauncherHome home;
};

// One way a published feed goes wrong. The name is the test name, and logged is a piece of text
// the launcher's log must hold.
struct FeedFault {
  const char* name;
  // Publishes into the site, and changes what it serves.
  std::function<void(const LauncherSite& site, const fs::path& config)> publish;
  const char* logged;
};

// Lets GoogleTest print the parameter by its name.
void PrintTo(const FeedFault& fault, std::ostream* out) {
  *out << fault.name;
}

const FeedFault kFaults[] = {
    {"ABadSignature",
     [](const LauncherSite& site, const fs::path&) {
       Publish(site, 7, site.Package());
       // A space appended after signing changes the feed's bytes, so its signature no longer
       // matches.
       WriteFile(Feed(site), ReadFile(Feed(site)) + " ");
     },
     "the feed's signature does not match"},
    {"AnotherKeysSignature",
     [](const LauncherSite& site, const fs::path&) {
       // Signed with the key named "other" instead of the launcher's.
       Publish(site, 7, site.Package(), {}, "other");
     },
     "made with a key that is not the launcher's"},
    {"NoSignatureFile",
     [](const LauncherSite& site, const fs::path&) {
       Publish(site, 7, site.Package());
       // With the .minisig removed, the request for the signature fails.
       fs::remove(Feed(site).string() + ".minisig");
     },
     "the server refused the feed's signature"},
    {"ATruncatedFeed",
     [](const LauncherSite& site, const fs::path&) {
       Publish(site, 7, site.Package());
       const std::string text = ReadFile(Feed(site));
       // Dropping the last 40 characters is caught by the signature check like any other change.
       WriteFile(Feed(site), text.substr(0, text.size() - 40));
     },
     "the feed's signature does not match"},
    {"ASerialBelowTheRecordedOne",
     [](const LauncherSite& site, const fs::path& config) {
       Publish(site, 7, site.Package());
       // A recorded serial of 9 is above the published 7, so the feed counts as going backwards.
       WriteFile(config, "[Launcher]\nFeedSerial=9\n");
     },
     "serial 7 is below 9"},
    {"AStoredEntryChangedWithItsCrcFixedUp",
     [](const LauncherSite& site, const fs::path&) {
       const fs::path original = site.Root() / "original.zip";
       // The release is published from a stored copy of the package. The package then served is
       // the same but with one bit of readme.txt flipped. zip writes the new CRC-32 and keeps
       // every size and name, so only a comparison with the published central directory shows it.
       Rezip(site, original, [](const fs::path&) {});
       Publish(site, 7, original);
       Rezip(site, site.Package(), [](const fs::path& content) {
         std::string text = ReadFile(content / "mqtdr/data/readme.txt");
         text[0] ^= 1;
         WriteFile(content / "mqtdr/data/readme.txt", text);
       });
     },
     "verification: the package's central directory is not the release's"},
    {"AnEntryTheFeedDoesNotList",
     [](const LauncherSite& site, const fs::path&) {
       Publish(site, 7, site.Package());
       // An extra entry is added to the package after publishing, so the feed does not list it.
       Rezip(site, site.Package(),
             [](const fs::path& content) { WriteFile(content / "mqtdr/extra.dll", "x"); });
     },
     "verification: the package has"},
    {"AListedEntryMissing",
     [](const LauncherSite& site, const fs::path&) {
       const fs::path fuller = site.Root() / "fuller.zip";
       Rezip(site, fuller,
             [](const fs::path& content) { WriteFile(content / "mqtdr/extra.dll", "x"); });
       // Published from a package holding extra.dll, while the package served lacks it.
       Publish(site, 7, fuller);
       Rezip(site, site.Package(), [](const fs::path&) {});
     },
     "verification: the package has"},
};

class FeedFaults : public SignedRelease, public testing::WithParamInterface<FeedFault> {};

TEST_P(FeedFaults, ShowTheBoxAndInstallNothing) {
  // Default options, with no held package and the argument recorder as the game.
  const LauncherSite site({});
  GetParam().publish(site, config());
  // Every fault in kFaults expects this same box text. Each one is told apart by its logged text.
  ExpectBox("更新文件校验失败，请稍后重试");
  EXPECT_NE(Log().find(GetParam().logged), std::string::npos) << GetParam().logged << "\n" << Log();
  // A failed verification leaves no client folder and no DownloadedVersion.
  EXPECT_FALSE(fs::exists(home.installDir() / "mqtdr"));
  EXPECT_EQ(Recorded("DownloadedVersion"), "");
}

// Each case is named after its fault.
INSTANTIATE_TEST_SUITE_P(Feeds, FeedFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignedRelease, AReleaseIsPublishedSignedInstalledAndPlayed) {
  const LauncherSite site({});
  Publish(site, 7, site.Package());
  const auto launcher = home.PlaceLauncher(home.installDir(), "Launcher", LAUNCHER_FEED_PATH);
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  // The download has to be recorded as kFeedVersion before signing in. The button's default
  // arguments then pass ticket-42, which no log may hold.
  ASSERT_TRUE(WaitUntil([&] { return Recorded("DownloadedVersion") == kFeedVersion; }, 30s))
      << Log();
  SignInAndExpectTheGame(process.pid());
  EXPECT_EQ(Recorded("FeedSerial"), "7");
  EXPECT_NE(Log().find("release: feed serial 7, version 1.4.0, verified"), std::string::npos);
  home.ExpectLogsKeepOut({"ticket-42"});
}

TEST_F(SignedRelease, AFeedThatCannotBeReachedStartsTheInstalledClient) {
  // Nothing serves the feed; the client of an earlier release is in place.
  WriteFile(config(), "[Launcher]\nDownloadedVersion=1.3.0\n");
  fs::create_directories(home.installDir() / "mqtdr");
  fs::copy_file(ARGV_DUMP_PATH, home.installDir() / "mqtdr/game.exe");
  const LauncherSite::Options options;
  // No site exists yet, so nothing listens on the feed's port when the launcher starts.
  std::unique_ptr<LauncherSite> site;
  const auto launcher = home.PlaceLauncher(home.installDir(), "Launcher", LAUNCHER_FEED_PATH);
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  ASSERT_TRUE(WaitUntil(
      [&] { return Log().find("release: the installed client 1.3.0 starts") != std::string::npos; },
      30s))
      << Log();
  // The page comes up once the site does.
  site = std::make_unique<LauncherSite>(options);
  // When there is no file there, fs::remove returns false rather than throwing.
  fs::remove(Feed(*site));
  SignInAndExpectTheGame(process.pid());
  // Starting the installed client leaves its recorded version as it was.
  EXPECT_EQ(Recorded("DownloadedVersion"), "1.3.0");
}

TEST_F(SignedRelease, TheLauncherReplacesItselfOnceAndTheNewOneCarriesOn) {
  const LauncherSite site({});
  // The launcher the release ships is published under the linux-x86_64 key, beside the package.
  const fs::path next = ReleaseLauncher(site, LAUNCHER_FEED_PATH);
  Publish(site, 7, site.Package(), {"linux-x86_64=" + next.string()});
  const auto launcher = home.PlaceLauncher(home.installDir(), "Launcher", LAUNCHER_FEED_PATH);
  // An argument with a space in it checks that the restarted launcher gets its arguments
  // unchanged.
  ChildProcess process(launcher.string(), {"--channel", "x y"}, Environment(), home.installDir());
  // The first launcher exits 0 after starting its replacement.
  EXPECT_EQ(process.WaitExit(30s), 0) << process.Stderr() << Log();

  // The file in place now has the released launcher's bytes and stays executable.
  EXPECT_EQ(ReadFile(launcher), ReadFile(next));
  EXPECT_TRUE(fs::perms::owner_exec ==
              (fs::status(launcher).permissions() & fs::perms::owner_exec));
  // Called without a pid, since the window belongs to the replacement and not to the child.
  SignInAndExpectTheGame();
  const std::string log = Log();
  EXPECT_NE(log.find("launcher update: replaced by the release's launcher, which is started"),
            std::string::npos)
      << log;
  // The new one ran with the same arguments and did not replace itself again.
  EXPECT_NE(log.find("launcher update: this launcher has just replaced the last one"),
            std::string::npos)
      << log;
  EXPECT_EQ(Recorded("DownloadedVersion"), kFeedVersion);
  home.ExpectLogsKeepOut({"ticket-42"});
}

TEST_F(SignedRelease, ATamperedLauncherIsLoggedAndTheGameStartsWithTheOldOne) {
  const LauncherSite site({});
  const fs::path next = ReleaseLauncher(site, LAUNCHER_FEED_PATH);
  Publish(site, 7, site.Package(), {"linux-x86_64=" + next.string()});
  // One byte changed, the size kept: only the digest can tell.
  std::string bytes = ReadFile(next);
  // For a file of 1000 bytes, byte 500 changes and the size stays 1000.
  bytes[bytes.size() / 2] ^= 1;
  WriteFile(next, bytes);
  const auto launcher = home.PlaceLauncher(home.installDir(), "Launcher", LAUNCHER_FEED_PATH);
  const std::string before = ReadFile(launcher);
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  SignInAndExpectTheGame(process.pid());
  // The tampered launcher is refused, so the one in place keeps its bytes.
  EXPECT_EQ(ReadFile(launcher), before);
  EXPECT_NE(Log().find("is not the release's launcher (size or SHA-256)"), std::string::npos)
      << Log();
  // The client download still completes with the old launcher.
  EXPECT_EQ(Recorded("DownloadedVersion"), kFeedVersion);
  home.ExpectLogsKeepOut({"ticket-42"});
}

}  // namespace
