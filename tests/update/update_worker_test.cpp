// The update worker against real servers: nginx for packages, tests/support/fault_server.py for
// faults, and a driver process for what only a whole process shows (exit code, being killed).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/http_fault_server.h"
#include "tests/support/http_server_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "update/update_worker.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultServer;
using testing_support::NginxServer;
using testing_support::ReadFile;
using testing_support::ServerProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr char kOldVersion[] = "0.0.1";
constexpr char kNewVersion[] = "0.0.2";

// One entry of a fixture package, as a Unix zip tool writes it; a name ending in "/" is a folder.
struct PackageEntry {
  std::string name;
  std::string content;
  unsigned mode = 0644;
};

void WritePackage(const fs::path& path, const std::vector<PackageEntry>& entries) {
  fs::create_directories(path.parent_path());
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const PackageEntry& entry : entries) {
    const bool folder = entry.name.ends_with('/');
    zip_fileinfo info{};
    info.tmz_date = {0, 0, 12, 1, 5, 2024};
    info.external_fa = ((folder ? S_IFDIR : S_IFREG) | entry.mode) << 16;
    constexpr uLong kMadeOnUnix = (3 << 8) | 20;
    ASSERT_EQ(
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0, 0),
        ZIP_OK);
    ASSERT_EQ(
        zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())),
        ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Bytes that deflate cannot shrink, so that transfers take many rounds.
std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// A file as a comparison shows it: the owner's write and execute bits, then the content, or for
// long content its size and hash.
std::string FileView(const std::string& bits, const std::string& content) {
  if (content.size() <= 64) return bits + " " + content;
  return bits + " " + std::to_string(content.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>()(content));
}

// What a player would see of a folder: each path with its kind and file view.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    const fs::perms perms = item.status().permissions();
    std::string bits;
    bits += (perms & fs::perms::owner_write) != fs::perms::none ? 'w' : '-';
    bits += (perms & fs::perms::owner_exec) != fs::perms::none ? 'x' : '-';
    tree[fs::relative(item.path(), root).generic_string()] =
        item.is_directory() ? "folder" : FileView(bits, ReadFile(item.path()));
  }
  return tree;
}

class RecordingListener final : public IUpdateListener {
 public:
  explicit RecordingListener(fs::path configPath) : configPath_(std::move(configPath)) {}

  void OnProgress(double fraction) override { fractions.push_back(fraction); }
  void OnFinished() override {
    ++finished;
    versionAtFinish = RecordedVersion(configPath_);
  }
  void OnFailed(const std::string& text) override { failures.push_back(text); }

  static std::string RecordedVersion(const fs::path& configPath) {
    return platform::ReadIniString(configPath.string(), "Launcher", "DownloadedVersion", "0");
  }

  std::vector<double> fractions;
  int finished = 0;
  std::string versionAtFinish;
  std::vector<std::string> failures;

 private:
  fs::path configPath_;
};

class UpdateWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(launcherDir_);
    WriteFile(configPath_, "[Launcher]\nDownloadedVersion=0.0.1\n");
  }

  UpdateJob Job(const std::string& url) const {
    return {url, launcherDir_.string(), configPath_.string(), kNewVersion, 1};
  }

  RecordingListener Run(const std::string& url) {
    RecordingListener listener(configPath_);
    RunUpdateWorker(Job(url), listener);
    return listener;
  }

  std::string RecordedVersion() const { return RecordingListener::RecordedVersion(configPath_); }

  // The launcher's folder as the package should leave it, config.ini aside.
  std::map<std::string, std::string> ExtractedTree() const {
    std::map<std::string, std::string> tree = Tree(launcherDir_);
    tree.erase("config.ini");
    return tree;
  }

  TempDir temp_;
  const fs::path servedDir_ = temp_ / "served";
  const fs::path launcherDir_ = temp_ / "launcher";
  const fs::path configPath_ = launcherDir_ / "config.ini";
  const fs::path packagePath_ = launcherDir_ / "download.zip";
};

TEST_F(UpdateWorkerTest, ExtractsThePackageThenRecordsTheVersion) {
  const std::string big = Noise(300 * 1024);
  WritePackage(servedDir_ / "client.zip", {{"mqtdr/", "", 0755},
                                           {"mqtdr/game.exe", "#!/bin/sh\n", 0755},
                                           {"mqtdr/data/readme.txt", "read only", 0444},
                                           {"mqtdr/data/empty.dat", ""},
                                           {"mqtdr/data/big.bin", big},
                                           {"empty-folder/", "", 0755},
                                           {"old.txt", "fresh"}});
  WriteFile(launcherDir_ / "old.txt", "stale");
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("client.zip"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  const std::map<std::string, std::string> expected = {
      {"empty-folder", "folder"},
      {"mqtdr", "folder"},
      {"mqtdr/data", "folder"},
      {"mqtdr/data/big.bin", FileView("w-", big)},
      {"mqtdr/data/empty.dat", "w- "},
      {"mqtdr/data/readme.txt", "-- read only"},
      {"mqtdr/game.exe", "wx #!/bin/sh\n"},
      {"old.txt", "w- fresh"},
  };
  // download.zip is gone too.
  EXPECT_EQ(ExtractedTree(), expected);
  EXPECT_EQ(result.versionAtFinish, kNewVersion);

  ASSERT_FALSE(result.fractions.empty());
  for (double fraction : result.fractions) EXPECT_TRUE(fraction >= 0.0 && fraction <= 1.0);
  EXPECT_TRUE(std::is_sorted(result.fractions.begin(), result.fractions.end()));
  EXPECT_EQ(result.fractions.back(), 1.0);
}

TEST_F(UpdateWorkerTest, EmptyPackageCompletes) {
  WritePackage(servedDir_ / "empty.zip", {});
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("empty.zip"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  EXPECT_FALSE(fs::exists(packagePath_));
  EXPECT_EQ(RecordedVersion(), kNewVersion);
}

TEST_F(UpdateWorkerTest, EntryThatCannotBeWrittenStopsBeforeTheVersion) {
  WritePackage(servedDir_ / "client.zip", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  // A folder where the package wants a file.
  WriteFile(launcherDir_ / "b.txt" / "kept.txt", "kept");
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("client.zip"));

  EXPECT_EQ(result.failures, std::vector<std::string>{"解压失败，请重启电脑再试"});
  EXPECT_EQ(result.finished, 0);
  EXPECT_EQ(ReadFile(launcherDir_ / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(launcherDir_ / "c.txt"));
  EXPECT_EQ(RecordedVersion(), kOldVersion);
}

TEST_F(UpdateWorkerTest, PackageFileThatCannotBeCreatedFails) {
  WritePackage(servedDir_ / "client.zip", {{"a.txt", "a"}});
  fs::create_directories(packagePath_);
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("client.zip"));

  EXPECT_EQ(result.failures, std::vector<std::string>{"下载失败，请重启电脑重试"});
  EXPECT_EQ(result.finished, 0);
  EXPECT_FALSE(fs::exists(launcherDir_ / "a.txt"));
  EXPECT_EQ(RecordedVersion(), kOldVersion);
}

// A trickled package reports its progress in steps and still arrives whole.
TEST_F(UpdateWorkerTest, SlowPackageReportsProgressInSteps) {
  const std::string content = Noise(64 * 1024);
  WritePackage(servedDir_ / "client.zip", {{"slow.bin", content}});
  FaultServer server(servedDir_);

  const RecordingListener result = Run(server.Url("files/client.zip?rate=400000&chunk=8192"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  EXPECT_TRUE(ReadFile(launcherDir_ / "slow.bin") == content);
  std::vector<double> between;
  for (double fraction : result.fractions) {
    if (fraction > 0.0 && fraction < 1.0) between.push_back(fraction);
  }
  EXPECT_GE(between.size(), 4u);
  EXPECT_TRUE(std::is_sorted(result.fractions.begin(), result.fractions.end()));
  ASSERT_FALSE(result.fractions.empty());
  EXPECT_EQ(result.fractions.back(), 1.0);
}

TEST_F(UpdateWorkerTest, ProgressIsBytesSoFarOverTotal) {
  WriteFile(servedDir_ / "half.bin", std::string(1024, 'h'));
  FaultServer server(servedDir_);

  const RecordingListener result = Run(server.Url("files/half.bin?rate=2048&chunk=512"));

  EXPECT_NE(std::find(result.fractions.begin(), result.fractions.end(), 0.5),
            result.fractions.end());
  EXPECT_EQ(result.failures, std::vector<std::string>{"解压失败，请重启电脑再试"});
}

TEST_F(UpdateWorkerTest, UnknownTotalCompletesWithoutProgress) {
  WritePackage(servedDir_ / "client.zip", {{"a.txt", "a"}});
  FaultServer server(servedDir_);

  const RecordingListener result = Run(server.Url("files/client.zip?nolength=1"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  EXPECT_EQ(ReadFile(launcherDir_ / "a.txt"), "a");
  EXPECT_TRUE(result.fractions.empty());
}

struct FaultCase {
  const char* name;
  const char* path;  // on the fault server; null for a port nothing listens on
  const char* text;
  const char* storedBody;  // what download.zip holds afterwards; null when not checked
};

class UpdateWorkerFaultTest : public UpdateWorkerTest,
                              public testing::WithParamInterface<FaultCase> {};

TEST_P(UpdateWorkerFaultTest, FailsWithItsTextAndKeepsTheVersion) {
  const FaultCase& fault = GetParam();
  WriteFile(servedDir_ / "not-a-zip.txt", "plain text");
  FaultServer server(servedDir_);
  const std::string url =
      fault.path != nullptr
          ? server.Url(fault.path)
          : "http://127.0.0.1:" + std::to_string(testing_support::FreeLocalPort()) + "/client.zip";

  const auto start = std::chrono::steady_clock::now();
  const RecordingListener result = Run(url);

  EXPECT_EQ(result.failures, std::vector<std::string>{fault.text});
  EXPECT_EQ(result.finished, 0);
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  if (fault.storedBody != nullptr) {
    EXPECT_EQ(ReadFile(packagePath_), fault.storedBody);
  }
  for (double fraction : result.fractions) EXPECT_TRUE(fraction >= 0.0 && fraction <= 1.0);
  // Nothing keeps the worker waiting: a stalled transfer ends after the low-speed time (1 s here).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UpdateWorkerFaultTest,
    testing::Values(
        // Error pages and redirects are not the package: the download failed.
        FaultCase{"NotFound", "status/404", "下载失败,请稍后重试", ""},
        FaultCase{"Redirect", "redirect", "下载失败,请稍后重试", ""},
        FaultCase{"NotAZip", "files/not-a-zip.txt", "解压失败，请重启电脑再试", "plain text"},
        FaultCase{"Refused", nullptr, "下载失败,请稍后重试", nullptr},
        FaultCase{"Stall", "stall", "下载失败,请稍后重试", nullptr},
        FaultCase{"CutShort", "short", "下载失败,请稍后重试", nullptr},
        FaultCase{"Reset", "reset", "下载失败,请稍后重试", nullptr}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Whole processes: StartUpdateWorker's thread beside the application's message loop. The player
// has signed in, so a finished update starts the "game", which touches a marker file.
class UpdateWorkerProcessTest : public UpdateWorkerTest {
 protected:
  std::unique_ptr<ServerProcess> StartLauncher(const std::string& url) const {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{UPDATE_WORKER_DRIVER, url, launcherDir_.string(),
                                 configPath_.string(), kNewVersion, "1", "/usr/bin/touch",
                                 gameMarker_.string()},
        true);
  }

  // Waits for the launcher's end; its exit code, and what it wrote to stderr.
  static std::pair<std::optional<int>, std::string> Finish(ServerProcess& launcher) {
    std::string output = launcher.ReadRest(std::chrono::seconds(60));
    const std::optional<int> exitCode = launcher.Wait(std::chrono::seconds(5));
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    return {exitCode, std::move(output)};
  }

  // The game may still be starting when the launcher that started it has ended.
  bool GameStarted(std::chrono::milliseconds wait) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(gameMarker_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fs::exists(gameMarker_);
  }

  const fs::path gameMarker_ = temp_ / "game-started";
};

TEST_F(UpdateWorkerProcessTest, FinishedUpdateStartsTheGame) {
  WritePackage(servedDir_ / "client.zip", {{"mqtdr/game.exe", "game", 0755}});
  NginxServer nginx(servedDir_);

  auto launcher = StartLauncher(nginx.Url("client.zip"));
  const auto [exitCode, output] = Finish(*launcher);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output.find("MessageBox"), std::string::npos) << output;
  EXPECT_TRUE(GameStarted(std::chrono::seconds(5)));
  EXPECT_EQ(ReadFile(launcherDir_ / "mqtdr/game.exe"), "game");
  EXPECT_FALSE(fs::exists(packagePath_));
  EXPECT_EQ(RecordedVersion(), kNewVersion);
}

TEST_F(UpdateWorkerProcessTest, FailureShowsItsTextThenExitsWithZero) {
  WriteFile(servedDir_ / "not-a-zip.txt", "plain text");
  FaultServer server(servedDir_);
  for (const auto& [path, text] : {std::pair{"files/not-a-zip.txt", "解压失败，请重启电脑再试"},
                                   std::pair{"reset", "下载失败,请稍后重试"}}) {
    auto launcher = StartLauncher(server.Url(path));
    const auto [exitCode, output] = Finish(*launcher);

    EXPECT_EQ(exitCode, 0) << path;
    EXPECT_NE(output.find(std::string("MessageBox[error]: ") + text + "\n"), std::string::npos)
        << output;
    EXPECT_EQ(RecordedVersion(), kOldVersion);
  }
  EXPECT_FALSE(GameStarted(std::chrono::milliseconds(200)));
}

TEST_F(UpdateWorkerProcessTest, KilledMidDownloadLeavesTheNextRunToDownloadAgain) {
  const std::string content = Noise(2 << 20);
  WritePackage(servedDir_ / "client.zip", {{"big.bin", content}});
  FaultServer slow(servedDir_);
  auto launcher = StartLauncher(slow.Url("files/client.zip?rate=200000"));
  for (int i = 0; i < 1000 && !fs::exists(packagePath_); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(packagePath_));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(launcher->Running());
  launcher->Kill();

  EXPECT_EQ(RecordedVersion(), kOldVersion);
  EXPECT_FALSE(fs::exists(launcherDir_ / "big.bin"));

  NginxServer nginx(servedDir_);
  const RecordingListener next = Run(nginx.Url("client.zip"));
  EXPECT_EQ(next.finished, 1);
  EXPECT_TRUE(ReadFile(launcherDir_ / "big.bin") == content);
  EXPECT_EQ(RecordedVersion(), kNewVersion);
}

}  // namespace
