// The whole update of a package of about 200 MB in about 5,000 files, served by nginx on loopback:
// the update worker, handing its progress to the application's message loop as the launcher does,
// against `curl -o` followed by `unzip -o -q` of the same package in the same run. Best of each.
//
//   update_bench package.zip [runs]      (run.sh makes the package with bench/zip_extract's maker)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "tests/support/http_server_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "update/download_setup.h"
#include "update/update_worker.h"
#include "window/app_update_listener.h"
#include "window/gdiplus_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& step) {
  // Dirty pages of the previous step must not be written back on this step's time.
  sync();
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunProgram(const std::vector<std::string>& argv) {
  testing_support::ServerProcess program(argv);
  if (program.Wait(std::chrono::minutes(10)) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
}

// Runs work on a worker thread while this thread runs the application's message loop, which takes
// the worker's progress once a frame, as in the launcher.
void WithMessageLoop(const std::function<void()>& work) {
  // A fresh backend each time: the quit that ends one loop stays with its backend.
  auto backend = std::make_unique<platform::HeadlessBackend>();
  platform::HeadlessBackend* loop = backend.get();
  CGdiPlusApp::Instance().SetBackend(std::move(backend));
  std::thread worker([&] {
    work();
    loop->PostQuit();
  });
  CGdiPlusApp::Instance().Run();
  worker.join();
}

int CountFiles(const fs::path& dir) {
  int count = 0;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(dir)) {
    if (item.is_regular_file()) ++count;
  }
  return count;
}

class ExitOnFailure final : public IUpdateListener {
 public:
  void OnProgress(double fraction) override { app_.OnProgress(fraction); }
  void OnFinished() override { app_.OnFinished(); }
  void OnFailed(const std::string& text) override {
    std::fprintf(stderr, "update failed: %s\n", text.c_str());
    std::exit(1);
  }

 private:
  AppUpdateListener app_{CGdiPlusApp::Instance()};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s package.zip [runs]\n", argv[0]);
    return 2;
  }
  if (!SetUpDownloads()) return 1;
  const fs::path package = fs::absolute(argv[1]);
  const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
  std::printf("package: %s, %.1f MB\n", package.filename().c_str(),
              static_cast<double>(fs::file_size(package)) / 1e6);
  testing_support::NginxServer nginx(package.parent_path());
  const std::string url = nginx.Url(package.filename().string());
  testing_support::TempDir work;
  const fs::path dir = work / "launcher";

  auto fresh = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
  };
  const std::string packagePath = (dir / "download.zip").string();
  std::vector<double> curl, unzip, peer, update;
  ExitOnFailure listener;
  for (int run = 0; run < runs; ++run) {
    fresh();
    curl.push_back(Seconds([&] { RunProgram({"curl", "-s", "-f", "-o", packagePath, url}); }));
    unzip.push_back(Seconds([&] {
      RunProgram({"unzip", "-o", "-q", packagePath, "-d", dir.string()});
    }));
    peer.push_back(curl.back() + unzip.back());
    // Less download.zip, plus config.ini: what the worker leaves.
    const int expectedFiles = CountFiles(dir);

    fresh();
    const UpdateJob job{url, dir.string(), (dir / "config.ini").string(), "0.0.2"};
    update.push_back(Seconds([&] { WithMessageLoop([&] { RunUpdateWorker(job, listener); }); }));
    if (CountFiles(dir) != expectedFiles) {
      std::fprintf(stderr, "the update left %d files, unzip %d\n", CountFiles(dir), expectedFiles);
      return 1;
    }
    std::printf("run %d: curl %.3f s + unzip %.3f s = %.3f s | whole update %.3f s\n", run + 1,
                curl.back(), unzip.back(), peer.back(), update.back());
  }
  const auto best = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  std::printf("whole update / (curl -o + unzip -o -q): %.3f (goal <= 1.05)\n",
              best(update) / best(peer));
  return 0;
}
