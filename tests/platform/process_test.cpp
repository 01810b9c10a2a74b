#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/paths.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::ProcessStart;
using platform::StartExecutable;
using platform::StartProcess;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Args = std::vector<std::string>;

using Dump = testing_support::ArgvDump;

class StartProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(work_);
    setenv("ARGV_DUMP_OUTPUT", output_.c_str(), 1);
    // The caller's working folder, not the program's, is the child's.
    fs::current_path(work_);
  }
  void TearDown() override {
    fs::current_path(previousFolder_);
    unsetenv("ARGV_DUMP_OUTPUT");
  }

  // A copy of argv_dump at a path of the player's kind.
  std::string InstallProgram(const std::string& relativePath) {
    const fs::path program = dir_ / relativePath;
    fs::create_directories(program.parent_path());
    fs::copy_file(ARGV_DUMP_PATH, program);
    return program.string();
  }

  // The child's report, read once it is whole; nothing after ten seconds.
  std::optional<Dump> WaitForDump() {
    std::optional<Dump> dump = testing_support::WaitForArgvDump(output_);
    fs::remove(output_);
    return dump;
  }

  TempDir dir_;
  const fs::path work_ = dir_ / "work";
  const fs::path output_ = dir_ / "dump";
  const fs::path previousFolder_ = fs::current_path();
};

TEST_F(StartProcessTest, PassesSignInResultsThroughUntouchedByAnyShell) {
  const std::string program = InstallProgram("Program Files (x86)/Tarnwick 游戏/game.exe");
  const struct {
    std::string signInResult;
    Args args;
  } cases[] = {
      {"", {}},
      {"token=abc&user=1", {"token=abc&user=1"}},
      {"a b", {"a", "b"}},
      {R"("user name" pass)", {"user name", "pass"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"(C:\dir\ a\\b)", {R"(C:\dir\)", R"(a\\b)"}},
      {"\"tab\there\" x\ty", {"tab\there", "x", "y"}},
      {R"($(touch pwned) `touch pwned` ; touch pwned && x | y > out < in * ~ $HOME)",
       {"$(touch", "pwned)", "`touch", "pwned`", ";", "touch", "pwned", "&&", "x", "|", "y", ">",
        "out", "<", "in", "*", "~", "$HOME"}},
      {"\"$(touch pwned)\" 'quoted'", {"$(touch pwned)", "'quoted'"}},
      {"登录令牌 ключ=значение 🎮", {"登录令牌", "ключ=значение", "🎮"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(StartProcess("\"" + program + "\" " + c.signInResult), ProcessStart::kStarted)
        << c.signInResult;
    const std::optional<Dump> dump = WaitForDump();
    ASSERT_TRUE(dump) << c.signInResult;
    Args expected = {program};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(dump->argv, expected) << c.signInResult;
    EXPECT_EQ(dump->workingFolder, fs::canonical(work_).string());
  }
  // No shell ran: nothing was created in the working folder.
  EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StartProcessTest, ChildStartsWithDefaultSignalsAndOnlyTheStandardDescriptors) {
  const int leaked = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(leaked, 3);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  const auto previousPipe = signal(SIGPIPE, SIG_IGN);

  const bool started =
      StartProcess("\"" + std::string(ARGV_DUMP_PATH) + "\"") == ProcessStart::kStarted;

  signal(SIGPIPE, previousPipe);
  pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
  close(leaked);
  ASSERT_TRUE(started);
  const std::optional<Dump> dump = WaitForDump();
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->blockedSignals, "");
  EXPECT_EQ(dump->ignoredSignals, "");
  for (const char* standard : {"0 1 2", "0 1", "0", ""}) {
    if (dump->descriptors == standard) return;
  }
  ADD_FAILURE() << "the child has open descriptors " << dump->descriptors;
}

TEST_F(StartProcessTest, ReportsAProgramThatCannotStart) {
  WriteFile(dir_ / "not-executable", "#!/bin/sh\n");
  WriteFile(dir_ / "not-a-program", "just text\n");
  fs::permissions(dir_ / "not-a-program", fs::perms::owner_all);
  fs::create_directory(dir_ / "folder");
  for (const char* name : {"missing", "not-executable", "not-a-program", "folder"}) {
    const std::string path = (dir_ / name).string();
    EXPECT_EQ(StartProcess("\"" + path + "\" arg"), ProcessStart::kFailed) << name;
    EXPECT_FALSE(StartExecutable(path)) << name;
  }
  EXPECT_EQ(StartProcess(""), ProcessStart::kFailed);
  EXPECT_EQ(StartProcess(" \"" + std::string(ARGV_DUMP_PATH) + "\""), ProcessStart::kFailed);
  EXPECT_FALSE(StartExecutable(""));
  EXPECT_FALSE(StartExecutable(std::string(ARGV_DUMP_PATH) + std::string(1, '\0') + "x"));
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(StartProcessTest, StartsAnExecutableByItsPathAlone) {
  const std::string program = InstallProgram("it's \"odd\" $(x) dir/Launcher");
  ASSERT_TRUE(StartExecutable(program));
  const std::optional<Dump> dump = WaitForDump();
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->argv, Args{program});
  EXPECT_EQ(dump->workingFolder, fs::canonical(work_).string());
}

// Windows programs go through Wine. A stand-in for wine records the variables Wine reads and then
// hands its arguments to the argument recorder.
class StartWindowsProgramTest : public StartProcessTest {
 protected:
  void SetUp() override {
    StartProcessTest::SetUp();
    for (const char* name : {"WINE", "WINEPREFIX", "WINEDEBUG"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
    WriteFile(fakeWine_,
              "#!/bin/sh\nprintf '%s\\n' \"$WINEPREFIX\" \"$WINEDEBUG\" > \"$0.env\"\nexec " +
                  std::string(ARGV_DUMP_PATH) + " \"$@\"\n");
    fs::permissions(fakeWine_, fs::perms::owner_all);
    setenv("WINE", fakeWine_.c_str(), 1);
    WriteFile(game_, testing_support::WindowsExecutableHeader());
  }
  void TearDown() override {
    for (const char* name : {"WINE", "WINEPREFIX", "WINEDEBUG"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    StartProcessTest::TearDown();
  }
  // WINEPREFIX and WINEDEBUG as the stand-in saw them.
  std::string WineVariables() const { return ReadFile(fakeWine_.string() + ".env"); }

  const fs::path fakeWine_ = dir_ / "fake wine";
  const fs::path game_ = dir_ / "Tarnwick 游戏/mqtdr/game.exe";
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(StartWindowsProgramTest, RunsUnderWineWithTheSameArgumentsInTheLaunchersPrefix) {
  ASSERT_EQ(StartProcess("\"" + game_.string() + "\" \"two words\" a\\\"b $(x) 登录"),
            ProcessStart::kStarted);
  const std::optional<Dump> dump = WaitForDump();
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->argv,
            (Args{ARGV_DUMP_PATH, game_.string(), "two words", R"(a"b)", "$(x)", "登录"}));
  EXPECT_EQ(dump->workingFolder, fs::canonical(work_).string());
  const fs::path launcherFolder = fs::path(platform::ExecutablePath()).parent_path();
  EXPECT_EQ(WineVariables(), (launcherFolder / "wine").string() + "\n-all\n");
  EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StartWindowsProgramTest, KeepsThePlayersOwnPrefixAndDiagnostics) {
  setenv("WINEPREFIX", "/home/player/.wine-games", 1);
  setenv("WINEDEBUG", "err+all", 1);
  ASSERT_EQ(StartProcess("\"" + game_.string() + "\" token"), ProcessStart::kStarted);
  ASSERT_TRUE(WaitForDump());
  EXPECT_EQ(WineVariables(), "/home/player/.wine-games\nerr+all\n");
}

TEST_F(StartWindowsProgramTest, WithoutWineOnlyWindowsProgramsCannotStart) {
  setenv("WINE", (dir_ / "no wine here").c_str(), 1);
  EXPECT_EQ(StartProcess("\"" + game_.string() + "\" token"), ProcessStart::kNoWine);
  EXPECT_FALSE(fs::exists(output_));
  // A missing game is no Windows program, and a Linux program starts directly as ever.
  EXPECT_EQ(StartProcess("\"" + (dir_ / "missing.exe").string() + "\" token"),
            ProcessStart::kFailed);
  ASSERT_EQ(StartProcess("\"" + std::string(ARGV_DUMP_PATH) + "\" token"), ProcessStart::kStarted);
  const std::optional<Dump> dump = WaitForDump();
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->argv, (Args{ARGV_DUMP_PATH, "token"}));
}

TEST(ExitProcessTest, FlushesStdioAndEndsWithTheCode) {
  EXPECT_EXIT(
      {
        std::setvbuf(stderr, nullptr, _IOFBF, 4096);
        std::fputs("still in the buffer", stderr);
        platform::ExitProcess(7);
      },
      testing::ExitedWithCode(7), "still in the buffer");
}

}  // namespace
