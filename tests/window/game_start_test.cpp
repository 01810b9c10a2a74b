/*
 * Tests that the game starts only once both the sign-in result and the finished download are
 * known, and that failed or oversized starts show an error box instead. A dump program stands as
 * the game and records its argv and working folder. Each start runs inside EXPECT_EXIT, where the
 * forked child must exit with code zero. The parent then reads the report that program wrote into
 * the fixture's temporary folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/headless/headless_backend.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_environment.h"
#include "window/gdiplus_app.h"

namespace {

using testing_support::TempDir;

// How the game was started: its argv, argv[0] included.
std::vector<std::string> GameArgv(const std::filesystem::path& report) {
  // Returns an empty argv if no report appears within five seconds.
  const auto dump = testing_support::WaitForArgvDump(report, std::chrono::seconds(5));
  return dump ? dump->argv : std::vector<std::string>{};
}

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forked, not re-run: the child must write where this test reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The dump program writes its report to the path in this variable, so each test gets its own
    // file under its own folder.
    setenv("ARGV_DUMP_OUTPUT", (dir / "argv").c_str(), 1);
    auto owned = std::make_unique<platform::HeadlessBackend>();
    app.SetBackend(std::move(owned));
  }

  // Declared before app, so the folder outlives the app when the fixture is destroyed.
  TempDir dir;
  CGdiPlusApp app;
};

TEST_F(GameStart, SecondFactStartsTheGameWithTheQuotedPathAndTheResultThenEnds) {
  const std::string game = ARGV_DUMP_PATH;
  app.SetGamePath(game);
  // The result is split as a command line: the quotes group "two words" into one argument, and the
  // backslash-quote becomes a literal quote.
  EXPECT_EXIT(
      {
        app.OnLogin(R"(player "two words" back\"slash)");
        app.OnDownloadFinished();
      },
      ::testing::ExitedWithCode(0), "");
  const auto dump = testing_support::WaitForArgvDump(dir / "argv");
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->workingFolder, std::filesystem::current_path().string());
  EXPECT_EQ(dump->argv, (std::vector<std::string>{game, "player", "two words", R"(back"slash)"}));
}

TEST_F(GameStart, ClientAlreadyCurrentStartsOnSignIn) {
  app.SetGamePath(ARGV_DUMP_PATH);
  // The download ends first with no sign-in yet, so nothing may start and no report may exist.
  app.OnDownloadFinished();
  EXPECT_FALSE(std::filesystem::exists(dir / "argv"));
  EXPECT_EXIT(app.OnLogin("token"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(GameArgv(dir / "argv"), (std::vector<std::string>{ARGV_DUMP_PATH, "token"}));
}

TEST_F(GameStart, AGameThatCannotStartShowsTheStartupErrorAndEndsWithZero) {
  app.SetGamePath((dir / "missing" / "game.exe").string());
  app.OnDownloadFinished();
  EXPECT_EXIT(app.OnLogin("token"), ::testing::ExitedWithCode(0),
              "MessageBox\\[error\\]: 启动异常，请卸载游戏重装");
}

TEST_F(GameStart, AWindowsGameWithoutWineShowsThatWineIsNeededAndEndsWithZero) {
  testing_support::WriteFile(dir / "game.exe", testing_support::WindowsExecutableHeader());
  // Points Wine at a file that does not exist, so the Windows executable written above cannot be
  // run.
  setenv("WINE", (dir / "no-wine").c_str(), 1);
  app.SetGamePath((dir / "game.exe").string());
  app.OnDownloadFinished();
  EXPECT_EXIT(app.OnLogin("token"), ::testing::ExitedWithCode(0),
              "MessageBox\\[error\\]: 运行游戏需要安装 Wine，请先安装 Wine 后再启动游戏");
  unsetenv("WINE");
}

TEST_F(GameStart, ACommandLineOverItsLimitIsRefusedNotCut) {
  app.SetGamePath(ARGV_DUMP_PATH);
  app.OnDownloadFinished();
  const std::string limit = std::string(ARGV_DUMP_PATH);
  // "\"" + path + "\" " + result: 511 characters pass, 512 are refused.
  const std::size_t fits = 511 - (limit.size() + 3);
  EXPECT_EXIT(app.OnLogin(std::string(fits + 1, 'x')), ::testing::ExitedWithCode(0),
              "MessageBox\\[error\\]: 启动异常");
  // Gives a game that was started anyway time to write its report before the report's absence is
  // checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(dir / "argv"));
  EXPECT_EXIT(app.OnLogin(std::string(fits, 'x')), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(GameArgv(dir / "argv").back(), std::string(fits, 'x'));
}

}  // namespace
