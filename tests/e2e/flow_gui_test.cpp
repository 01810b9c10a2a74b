// The whole launcher, from a download folder to the game, against nginx and real WebKitGTK.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <tuple>

#include "platform/ini_file.h"
#include "platform/js_string.h"
#include "res/resources.h"
#include "tests/e2e/launcher_home.h"
#include "tests/e2e/launcher_site.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/http_server_process.h"
#include "tests/support/launcher_process.h"
#include "webview/sign_in_error_page.h"

namespace {

using namespace std::chrono_literals;
using e2e::LauncherHome;
using e2e::LauncherSite;
using testing_support::ChildProcess;
using testing_support::WaitUntil;
using testing_support::Xdotool;

// The game's arguments after its own path, once it has started.
std::vector<std::string> GameArguments(const std::filesystem::path& report) {
  const auto dump = testing_support::WaitForArgvDump(report, 1s);
  if (!dump || dump->argv.empty()) return {};
  return {dump->argv.begin() + 1, dump->argv.end()};
}

// Whether a process that is not this test's child has ended: gone, or a zombie that its parent
// has not reaped yet.
bool Ended(pid_t pid) {
  const std::string stat = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name = stat.rfind(')');
  return name == std::string::npos || stat.substr(name + 2, 1) == "Z";
}

// The compiled-in sign-in address without its query, as the log keeps it.
std::string SignInPage() {
  const std::string url = res::LoadString(res::kLoginUrl);
  return url.substr(0, url.find('?'));
}

// How often the text is in the log.
std::size_t Count(const std::string& log, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
    ++count;
  }
  return count;
}

class LauncherFlow : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Environment() const {
    auto env = home.Environment();
    env["ARGV_DUMP_OUTPUT"] = gameDump().string();
    return env;
  }
  std::filesystem::path gameDump() const { return home.home() / "game-started"; }

  struct Window {
    std::string id;
    testing_support::WindowGeometry geometry;
  };
  Window WaitForLauncherWindow(pid_t pid = 0) {
    const auto id = testing_support::WaitForWindow("Launcher", 30s, pid);
    EXPECT_TRUE(id);
    if (!id) return {};
    return {*id,
            testing_support::GetWindowGeometry(*id).value_or(testing_support::WindowGeometry{})};
  }
  void ClickAt(const Window& w, int x, int y) {
    Xdotool({"mousemove", std::to_string(w.geometry.x + x), std::to_string(w.geometry.y + y),
             "click", "1"});
  }
  bool PageShown(const Window& w) { return LauncherSite::PageShown(w.geometry); }
  void SignIn(const Window& w) {
    signedIn_ = true;
    ASSERT_TRUE(LauncherSite::SignIn(w.geometry)) << "the page never showed";
  }
  void TearDown() override {
    if (signedIn_) home.ExpectLogsKeepOut(secrets_);
  }
  // Whether the download has the package's bytes that the site lets through before the test does.
  bool HeldPartArrived(std::size_t heldBytes) const {
    std::error_code ec;
    return std::filesystem::file_size(home.installDir() / "download.zip", ec) >= heldBytes && !ec;
  }
  // Pixels of the bar's fill: the fill is bright, the track dark.
  int BarFill(const Window& w) {
    int lit = 0;
    for (std::uint32_t p : e2e::ScreenRow(w.geometry.x + 643, w.geometry.y + 409, 462)) {
      if (((p >> 16) & 0xFF) > 0x80) ++lit;
    }
    return lit;
  }

  LauncherHome home;
  // Parts of the sign-in results the pages hand over.
  std::vector<std::string> secrets_ = {"ticket-42"};

 private:
  bool signedIn_ = false;
};

TEST_F(LauncherFlow, FirstRunFromADownloadFolderInstallsUpdatesSignsInAndStartsTheGame) {
  LauncherSite site({});
  const auto downloaded = home.PlaceLauncher(home.home() / "Downloads");
  ChildProcess first(downloaded.string(), {"--from", "a download"}, Environment(),
                     home.home() / "Downloads");
  EXPECT_EQ(first.WaitExit(20s), 0) << first.Stderr();

  // The copy runs from the per-user folder, started without the arguments.
  const auto installed = home.installDir() / "Launcher";
  EXPECT_EQ(testing_support::ReadFile(installed), testing_support::ReadFile(downloaded));
  const std::string pids = testing_support::RunCommand({"pgrep", "-f", "-x", installed.string()});
  ASSERT_FALSE(pids.empty()) << "the installed copy is not running alone on its command line";
  const pid_t copy = std::stoi(pids);

  // It wrote the desktop entry to itself, with its folder as the working folder.
  ASSERT_TRUE(
      WaitUntil([&] { return std::filesystem::exists(home.desktop() / "Tarnwick.desktop"); }, 10s));
  const std::string entry = testing_support::ReadFile(home.desktop() / "Tarnwick.desktop");
  EXPECT_NE(entry.find("Exec=\"" + installed.string() + "\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Path=" + home.installDir().string() + "\n"), std::string::npos);

  const Window w = WaitForLauncherWindow(copy);
  // The package is small: it is in place before the player can sign in.
  ASSERT_TRUE(WaitUntil(
      [&] { return std::filesystem::exists(home.installDir() / "mqtdr/game.exe"); }, 30s));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return platform::ReadIniString((home.installDir() / "config.ini").string(), "Launcher",
                                       "DownloadedVersion", "") == res::LoadString(res::kVersion);
      },
      30s));
  EXPECT_FALSE(std::filesystem::exists(home.installDir() / "download.zip"));
  SignIn(w);

  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(gameDump()); }, 30s));
  const auto game = testing_support::WaitForArgvDump(gameDump());
  ASSERT_TRUE(game);
  // The game runs in the launcher's working folder, which the copy kept from the first launcher.
  EXPECT_EQ(game->workingFolder, (home.home() / "Downloads").string());
  EXPECT_EQ(game->argv.front(), (home.installDir() / "mqtdr/game.exe").string());
  EXPECT_EQ(GameArguments(gameDump()), (std::vector<std::string>{"player", "ticket-42"}));
  EXPECT_TRUE(WaitUntil([&] { return Ended(copy); }, 10s)) << "the launcher did not end";

  // Both launchers told the support log what they did; the sign-in result is a credential and
  // only its size is there (the end of each test checks that the result itself is not).
  const std::string log = testing_support::ReadFile(home.installDir() / "launcher.log");
  for (const std::string& expected :
       {"relocation: copied to " + installed.string() + "; starting it succeeded",
        std::string("relocation: running from the per-user folder"),
        std::string("recorded version 0: updating the client"),
        "GET " + res::LoadString(res::kPackageUrl) + ": status 206, ",
        "update finished: version " + res::LoadString(res::kVersion) + " recorded; ",
        std::string("sign-in result arrived (16 bytes)"),
        "game " + (home.installDir() / "mqtdr/game.exe").string() + " started in " +
            (home.home() / "Downloads").string() + ": the launcher ends\n"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\nin:\n" << log;
  }
  // What the page stored stays with the launcher, not in folders named after the executable.
  EXPECT_TRUE(std::filesystem::is_directory(home.installDir() / "web/data"));
  EXPECT_FALSE(std::filesystem::exists(home.dataHome() / "Launcher"));
  EXPECT_FALSE(std::filesystem::exists(home.home() / ".cache/Launcher"));
}

TEST_F(LauncherFlow, SigningInDuringTheDownloadUncoversTheProgressAndStartsTheGameAfterwards) {
  constexpr std::size_t kPackageBytes = 8 << 20;
  LauncherSite::Options options;
  options.paddingBytes = kPackageBytes;
  options.heldBytes = 1 << 20;
  LauncherSite site(options);
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  // While the page shows, the progress it covers is repainted below it and stays hidden.
  ASSERT_TRUE(WaitUntil([&] { return PageShown(w); }, 30s));
  ASSERT_TRUE(WaitUntil([&] { return HeldPartArrived(*options.heldBytes); }, 30s));
  std::this_thread::sleep_for(200ms);
  for (int x : {0, 231, 461}) {
    EXPECT_EQ(e2e::ScreenPixel(w.geometry.x + 643 + x, w.geometry.y + 409),
              LauncherSite::kPageColour);
  }
  EXPECT_EQ(e2e::ScreenPixel(w.geometry.x + 874, w.geometry.y + 425), LauncherSite::kPageColour);
  SignIn(w);
  ASSERT_TRUE(WaitUntil([&] { return !PageShown(w); }, 10s)) << "the page stayed";
  ASSERT_TRUE(std::filesystem::exists(home.installDir() / "download.zip"))
      << "the sign-in must come while the package is still downloading";

  // The bar shows and advances while the package arrives.
  int before = 0;
  ASSERT_TRUE(WaitUntil([&] { return (before = BarFill(w)) > 0; }, 10s));
  site.Allow(kPackageBytes / 2);
  int after = before;
  EXPECT_TRUE(WaitUntil([&] { return (after = BarFill(w)) > before; }, 15s))
      << before << " -> " << after;
  EXPECT_FALSE(std::filesystem::exists(gameDump()));
  site.Allow(2 * kPackageBytes);

  EXPECT_EQ(process.WaitExit(60s), 0) << process.Stderr();
  EXPECT_EQ(GameArguments(gameDump()), (std::vector<std::string>{"player", "ticket-42"}));
}

TEST_F(LauncherFlow, AnEmptySignInDuringTheDownloadStartsNoGameAndTheWindowStaysUntilClosed) {
  LauncherSite::Options options;
  options.appLoginArguments = "";
  options.paddingBytes = 4 << 20;
  options.heldBytes = 1 << 20;
  LauncherSite site(options);
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  ASSERT_TRUE(WaitUntil([&] { return HeldPartArrived(*options.heldBytes); }, 30s));
  SignIn(w);
  ASSERT_TRUE(WaitUntil([&] { return !PageShown(w); }, 10s));
  ASSERT_TRUE(std::filesystem::exists(home.installDir() / "download.zip"))
      << "the sign-in must come while the package is still downloading";
  site.Allow(8 << 20);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return !platform::ReadIniString((home.installDir() / "config.ini").string(), "Launcher",
                                        "DownloadedVersion", "")
                    .empty();
      },
      60s));
  EXPECT_FALSE(process.WaitExit(1s)) << "the launcher must wait for the player";
  EXPECT_FALSE(std::filesystem::exists(gameDump()));

  ClickAt(w, 1231 + 18, 167 + 19);
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
  EXPECT_FALSE(std::filesystem::exists(gameDump()));
}

TEST_F(LauncherFlow, AnUnreachablePackageServerShowsItsBoxCentredOnThePaintedWindow) {
  // Nothing serves the package: the download fails at once, as the window opens.
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const auto box = testing_support::WaitForWindow("error", 30s, process.pid());
  ASSERT_TRUE(box) << process.Stderr();
  const Window w = WaitForLauncherWindow(process.pid());

  // Behind the box, the launcher's own picture: it was painted before the box came.
  EXPECT_EQ(e2e::ArtworkDifference(w.geometry.x, w.geometry.y), "");
  // The box belongs to the launcher window and sits on its centre.
  const std::string transient =
      testing_support::RunCommand({"xprop", "-id", *box, "WM_TRANSIENT_FOR"});
  char launcherId[32];
  std::snprintf(launcherId, sizeof launcherId, "0x%lx", std::stoul(w.id));
  EXPECT_NE(transient.find(launcherId), std::string::npos) << transient;
  const auto b = testing_support::GetWindowGeometry(*box);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->x + b->width / 2, w.geometry.x + w.geometry.width / 2, 2);
  EXPECT_NEAR(b->y + b->height / 2, w.geometry.y + w.geometry.height / 2, 2);

  Xdotool({"windowfocus", "--sync", *box});
  Xdotool({"key", "Return"});
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
  const std::string log = testing_support::ReadFile(home.installDir() / "launcher.log");
  EXPECT_NE(log.find("GET " + res::LoadString(res::kPackageUrl) + ": status 0, 0 bytes"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("error box: 下载失败,请稍后重试\n"), std::string::npos) << log;
  EXPECT_NE(log.find("error box confirmed: the launcher ends\n"), std::string::npos) << log;
}

TEST_F(LauncherFlow, ASignInServerThatComesUpLaterReplacesTheErrorPageByItself) {
  LauncherHome::MarkClientCurrent(home.installDir());
  std::filesystem::create_directories(home.installDir() / "mqtdr");
  std::filesystem::copy_file(ARGV_DUMP_PATH, home.installDir() / "mqtdr/game.exe");
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());

  // Nothing serves the page yet: the launcher's own error page stands in its place.
  const auto errorPageShown = [&] {
    const std::uint32_t p = e2e::ScreenPixel(w.geometry.x + LauncherSite::kPageLeft + 20,
                                             w.geometry.y + LauncherSite::kPageTop + 4);
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((p >> shift) & 0xFF) - int((kPageWellColour >> shift) & 0xFF)) > 3) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(WaitUntil(errorPageShown, 30s)) << process.Stderr();
  LauncherSite site({});
  SignIn(w);  // once the real page has come by itself
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(gameDump()); }, 30s));
  EXPECT_EQ(GameArguments(gameDump()), (std::vector<std::string>{"player", "ticket-42"}));
  EXPECT_EQ(process.WaitExit(10s), 0);
  const std::string log = testing_support::ReadFile(home.installDir() / "launcher.log");
  EXPECT_NE(log.find("sign-in page " + SignInPage() +
                     " failed to load: Could not connect to 127.0.0.1: Connection refused; "
                     "retrying in 2 s\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("redirectUri"), std::string::npos) << log;
}

TEST_F(LauncherFlow, AHandOverThatFailsKeepsItsTokenOutOfTheLog) {
  LauncherSite::Options options;
  // The page hands over to an address with the token in its query and fragment, which fails.
  options.pageScript =
      "addEventListener('DOMContentLoaded', () => { document.getElementById('go').onclick = () => {"
      " location.href = 'applogin-gone.html?token=tok-5e2b91#state=frag-77c4d0'; }; });";
  LauncherSite site(options);
  LauncherHome::MarkClientCurrent(home.installDir());
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  SignIn(w);
  const std::filesystem::path logFile = home.installDir() / "launcher.log";
  const std::string failure =
      "sign-in page " + SignInPage().substr(0, SignInPage().rfind('/')) +
      "/applogin-gone.html failed to load: HTTP status 404; retrying in 2 s\n";
  EXPECT_TRUE(WaitUntil(
      [&] { return testing_support::ReadFile(logFile).find(failure) != std::string::npos; }, 30s))
      << testing_support::ReadFile(logFile);
  // The launcher tries the sign-in page again by itself.
  EXPECT_TRUE(WaitUntil([&] { return PageShown(w); }, 30s));
  ClickAt(w, 1231 + 18, 167 + 19);
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
  const std::string log = testing_support::ReadFile(logFile);
  for (const char* secret : {"tok-5e2b91", "frag-77c4d0", "token=", "state="}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
  }
}

TEST_F(LauncherFlow, APageOfAnotherOriginCannotSignInAndTheSignInPageStillCan) {
  // The same server under another name: localhost is another origin than 127.0.0.1.
  const std::string page = SignInPage();
  const std::string elsewhere = "http://localhost" + page.substr(page.rfind(':'));
  const std::string foreign = elsewhere.substr(0, elsewhere.rfind('/')) + "/elsewhere.html";
  LauncherSite::Options options;
  // The sign-in page links on to the other origin, whose page tries the bridge and comes back.
  options.pageScript = "if (!location.search.includes('back=')) location.href = " +
                       platform::JsString(foreign + "?token=tok-39d1a6") + ";";
  options.files["login/elsewhere.html"] = R"html(<script>
    const ext = window.external;
    const seen = ['AppLogin' in ext, typeof ext.AppLogin];
    try {
      ext.AppLogin('evil', 'tok-39d1a6');
      seen.push('called');
    } catch (e) {
      seen.push(e.constructor.name);
    }
    location.href = )html" + platform::JsString(page + "?back=") +
                                          R"html( + seen.join(',');
  </script>)html";
  LauncherSite site(options);
  LauncherHome::MarkClientCurrent(home.installDir());
  std::filesystem::create_directories(home.installDir() / "mqtdr");
  std::filesystem::copy_file(ARGV_DUMP_PATH, home.installDir() / "mqtdr/game.exe");
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());

  ASSERT_TRUE(WaitUntil([&] { return site.AccessLog().find("?back=") != std::string::npos; }, 30s))
      << site.AccessLog();
  EXPECT_NE(site.AccessLog().find("?back=false,undefined,TypeError "), std::string::npos)
      << site.AccessLog();
  // Back on the sign-in page, the player signs in: a call from the other page would have started
  // the game first, with its own arguments.
  SignIn(w);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(gameDump()); }, 30s));
  EXPECT_EQ(GameArguments(gameDump()), (std::vector<std::string>{"player", "ticket-42"}));
  EXPECT_EQ(process.WaitExit(10s), 0);
  const std::string log = testing_support::ReadFile(home.installDir() / "launcher.log");
  EXPECT_EQ(Count(log, "window.external.AppLogin refused to " + foreign +
                           ": not a sign-in page's origin\n"),
            1u)
      << log;
  EXPECT_EQ(log.find("tok-39d1a6"), std::string::npos) << log;
  EXPECT_EQ(log.find("ticket-42"), std::string::npos) << log;
}

TEST_F(LauncherFlow, MinimiseKeepsTheLauncherAndCloseEndsIt) {
  LauncherSite site({});
  LauncherHome::MarkClientCurrent(home.installDir());
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  // No window manager runs under Xvfb to carry the request out: the request itself is what shows.
  testing_support::ServerProcess iconifyRequests({X_WATCH_ICONIFY_PATH});
  ASSERT_EQ(iconifyRequests.ReadLine(10s), "ready");
  ClickAt(w, 1196 + 18, 167 + 17);
  EXPECT_EQ(iconifyRequests.ReadLine(10s), "iconify " + w.id);
  EXPECT_FALSE(process.WaitExit(1s));
  ClickAt(w, 1231 + 18, 167 + 19);
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
  EXPECT_FALSE(std::filesystem::exists(gameDump()));
  const std::string log = testing_support::ReadFile(home.installDir() / "launcher.log");
  EXPECT_NE(log.find("the window was closed: the launcher ends\n"), std::string::npos) << log;
}

TEST_F(LauncherFlow, EscapeTypedInThePageStaysInThePage) {
  LauncherSite site({});
  LauncherHome::MarkClientCurrent(home.installDir());
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  ASSERT_TRUE(WaitUntil([&] { return PageShown(w); }, 30s));
  ClickAt(w, LauncherSite::kPageLeft + LauncherSite::kFieldX,
          LauncherSite::kPageTop + LauncherSite::kFieldY);
  Xdotool({"type", "--delay", "20", "abc"});
  Xdotool({"key", "Escape"});
  EXPECT_FALSE(process.WaitExit(1s)) << "Escape in the page's field ended the launcher";
  // On the launcher's own picture, Escape ends it.
  ClickAt(w, 300, 300);
  Xdotool({"key", "Escape"});
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
}

TEST_F(LauncherFlow, ASecondLauncherFromElsewhereCannotReplaceTheRunningOneAndStaysWhereItIs) {
  LauncherSite site({});
  LauncherHome::MarkClientCurrent(home.installDir());
  const auto installed = home.PlaceLauncher(home.installDir());
  ChildProcess running(installed.string(), {}, Environment(), home.installDir());
  WaitForLauncherWindow(running.pid());

  // Deleting and copying would give the installed launcher a new file.
  struct stat before {};
  ASSERT_EQ(stat(installed.c_str(), &before), 0);
  const auto elsewhere = home.PlaceLauncher(home.home() / "Other");
  ChildProcess second(elsewhere.string(), {}, Environment(), home.home() / "Other");
  WaitForLauncherWindow(second.pid());
  struct stat after {};
  ASSERT_EQ(stat(installed.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the running launcher was replaced";
  // It carries on from its own folder: its client goes there.
  EXPECT_TRUE(
      WaitUntil([&] { return std::filesystem::exists(home.home() / "Other/mqtdr/game.exe"); }, 30s))
      << second.Stderr();
  EXPECT_FALSE(running.WaitExit(0ms)) << "the running launcher ended";
}

TEST_F(LauncherFlow, KeysTypedIntoThePageSurviveThePointerDriftingOverTheLauncher) {
  LauncherSite::Options options;
  options.appLoginArguments = "document.getElementById('account').value";
  secrets_.push_back("abcdefghijkl");
  LauncherSite site(options);
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, Environment(), home.installDir());
  const Window w = WaitForLauncherWindow(process.pid());
  ASSERT_TRUE(WaitUntil([&] { return PageShown(w); }, 30s));
  ClickAt(w, LauncherSite::kPageLeft + LauncherSite::kFieldX,
          LauncherSite::kPageTop + LauncherSite::kFieldY);
  Xdotool({"type", "--delay", "20", "abc"});
  // Over the logo, then over the panel beside the page, then over the frame's title: no click.
  for (const auto& [x, y, keys] :
       {std::tuple{250, 150, "def"}, std::tuple{300, 500, "ghi"}, std::tuple{700, 200, "jkl"}}) {
    Xdotool({"mousemove", std::to_string(w.geometry.x + x), std::to_string(w.geometry.y + y)});
    Xdotool({"type", "--delay", "20", keys});
  }
  SignIn(w);
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
  EXPECT_EQ(GameArguments(gameDump()), (std::vector<std::string>{"abcdefghijkl"}));
}

}  // namespace
