// The update worker's test fixture: packages written as a Unix zip tool writes them, a listener
// that records what the worker reports, and a launcher folder with its config.ini.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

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
#include "tests/support/http_server_process.h"
#include "tests/support/temp_dir.h"
#include "update/update_worker.h"

namespace update_fixture {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ServerProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

inline constexpr char kOldVersion[] = "0.0.1";
inline constexpr char kNewVersion[] = "0.0.2";

// One entry of a fixture package, as a Unix zip tool writes it; a name ending in "/" is a folder.
struct PackageEntry {
  std::string name;
  std::string content;
  unsigned mode = 0644;
};

inline void WritePackage(const fs::path& path, const std::vector<PackageEntry>& entries) {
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
inline std::string Noise(std::size_t size, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// A file as a comparison shows it: the owner's write and execute bits, then the content, or for
// long content its size and hash.
inline std::string FileView(const std::string& bits, const std::string& content) {
  if (content.size() <= 64) return bits + " " + content;
  return bits + " " + std::to_string(content.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>()(content));
}

// What a player would see of a folder: each path with its kind and file view.
inline std::map<std::string, std::string> Tree(const fs::path& root) {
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

  void OnProgress(double fraction) override {
    fractions.push_back(fraction);
    if (onProgress) onProgress(fraction);
  }
  void OnFinished() override {
    ++finished;
    versionAtFinish = RecordedVersion(configPath_);
  }
  void OnFailed(const std::string& text) override { failures.push_back(text); }

  static std::string RecordedVersion(const fs::path& configPath) {
    return platform::ReadIniString(configPath.string(), "Launcher", "DownloadedVersion", "0");
  }

  // Called after each report is recorded, on the thread that reports.
  std::function<void(double)> onProgress;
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
    UpdateJob job{url, launcherDir_.string(), configPath_.string(), kNewVersion, 1};
    job.certificateAuthorities = certificateAuthorities_;
    return job;
  }

  RecordingListener Run(const std::string& url,
                        const std::function<void(double)>& onProgress = nullptr) {
    RecordingListener listener(configPath_);
    listener.onProgress = onProgress;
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
  // Set by tests that serve HTTPS with an authority of their own.
  std::string certificateAuthorities_;
  const fs::path servedDir_ = temp_ / "served";
  const fs::path launcherDir_ = temp_ / "launcher";
  const fs::path configPath_ = launcherDir_ / "config.ini";
  const fs::path packagePath_ = launcherDir_ / "download.zip";
};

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

}  // namespace update_fixture
