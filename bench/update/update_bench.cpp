// The update worker against its peers, all served by nginx on loopback, best of several runs:
//   first install: a package of about 200 MB in about 5,000 files, fetched by ranges with each
//     entry extracted as it arrives, against `curl -o` + `unzip -o -q`, and against the worker's
//     own whole download from a server without ranges (the gain of extracting while fetching);
//   incremental: release 1 to release 2 of a client of 500 MB in 2,000 files with 5 % changed:
//     bytes fetched over the changed entries' bytes, and time against `curl` fetching just those
//     ranges on one connection plus reading the unchanged files once;
//   resume: a first install of release 2 killed half way and started again: bytes over both runs
//     over the package's size, and the killed launcher's peak memory.
//
//   at a distance: the same kind of 5 % update of a 33 MB client through an emulated link of
//     100 ms round trip and 100 Mbit/s, over HTTP/1.1 and over HTTP/2 (HTTPS with an authority of
//     the benchmark's own): round trips spent beyond moving the changed bytes, and time against
//     curl fetching the whole package through the same link;
//   first install at a distance: release 2 through the same link, once, against curl and
//     aria2c -x 4 fetching it.
//
//   update_bench package.zip release1.zip release2.zip [runs [near1.zip near2.zip]]
//                                                                  (run.sh makes the packages)
// UPDATE_BENCH_ONLY=<section> (first, incremental, verification, resume, distance,
// distant-install) runs that section alone.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "release/package_description.h"
#include "tests/support/http_server_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificates.h"
#include "update/byte_spans.h"
#include "update/download_setup.h"
#include "update/update_worker.h"
#include "update/zip_reader.h"
#include "window/app_update_listener.h"
#include "window/gdiplus_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::NginxServer;

double Seconds(const std::function<void()>& step) {
  // Dirty pages of the previous step must not be written back on this step's time.
  sync();
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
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

// The launcher's folder, emptied or kept, and its whole update from url.
class Launcher {
 public:
  explicit Launcher(fs::path dir) : dir_(std::move(dir)) {}
  const fs::path& dir() const { return dir_; }
  void Empty() const {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // For servers that answer HTTPS with a certificate of the benchmark's own authority.
  void Trust(std::string authorities) { authorities_ = std::move(authorities); }
  double Update(const std::string& url, std::shared_ptr<const PackageManifest> manifest = nullptr) {
    UpdateJob job{url, dir_.string(), (dir_ / "config.ini").string(), "0.0.2"};
    job.manifest = std::move(manifest);
    job.certificateAuthorities = authorities_;
    return Seconds([&] { WithMessageLoop([&] { RunUpdateWorker(job, listener_); }); });
  }

 private:
  fs::path dir_;
  std::string authorities_;
  ExitOnFailure listener_;
};

// An entry of a package: its name, CRC-32 and size, and where its bytes lie.
using EntryKey = std::tuple<std::string, std::uint32_t, std::uint64_t>;
struct PackageEntry {
  EntryKey key;
  ByteSpan span;
};

std::vector<PackageEntry> Entries(const fs::path& package) {
  std::unique_ptr<ZipReader> reader = ZipReader::Open(ZipFileSource::Open(package.string()));
  if (!reader) {
    std::fprintf(stderr, "%s is no archive\n", package.c_str());
    std::exit(1);
  }
  std::vector<PackageEntry> entries;
  for (std::int32_t index = 0; index < reader->count(); ++index) {
    ZipCentralEntry central;
    reader->readCentral(index, &central);
    entries.push_back({{central.nameBytes, central.crc, central.uncompressedSize},
                       {central.localHeaderOffset, 0}});
  }
  std::sort(entries.begin(), entries.end(), [](const PackageEntry& a, const PackageEntry& b) {
    return a.span.begin < b.span.begin;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].span.end =
        i + 1 < entries.size() ? entries[i + 1].span.begin : reader->directory().offset;
  }
  return entries;
}

// What release 2 changed: its changed entries' bytes, and the names of the others.
struct Changes {
  std::vector<ByteSpan> spans;
  std::uint64_t bytes = 0;
  std::vector<std::string> unchanged;
};

Changes Compare(const fs::path& release1, const fs::path& release2) {
  std::set<EntryKey> old;
  for (const PackageEntry& entry : Entries(release1)) old.insert(entry.key);
  Changes changes;
  for (const PackageEntry& entry : Entries(release2)) {
    if (old.contains(entry.key)) {
      changes.unchanged.push_back(std::get<0>(entry.key));
    } else {
      changes.spans.push_back(entry.span);
      changes.bytes += entry.span.end - entry.span.begin;
    }
  }
  return changes;
}

void FirstInstall(const fs::path& package, int runs, Launcher& launcher) {
  NginxServer ranges(package.parent_path());
  NginxServer whole(package.parent_path(),
                    {.port = 0, .rateLimit = "", .ranges = false, .proxies = {}});
  const std::string name = package.filename().string();
  const std::string packagePath = (launcher.dir() / "download.zip").string();
  std::vector<double> curl, unzip, peer, overlapped, sequential;
  for (int run = 0; run < runs; ++run) {
    launcher.Empty();
    curl.push_back(Seconds([&] {
      RunProgram({"curl", "-s", "-f", "-o", packagePath, ranges.Url(name)});
    }));
    unzip.push_back(Seconds([&] {
      RunProgram({"unzip", "-o", "-q", packagePath, "-d", launcher.dir().string()});
    }));
    peer.push_back(curl.back() + unzip.back());
    // Less download.zip, plus config.ini: what the worker leaves.
    const int expectedFiles = CountFiles(launcher.dir());
    launcher.Empty();
    overlapped.push_back(launcher.Update(ranges.Url(name)));
    launcher.Empty();
    sequential.push_back(launcher.Update(whole.Url(name)));
    if (CountFiles(launcher.dir()) != expectedFiles) {
      std::fprintf(stderr, "the update left %d files, unzip %d\n", CountFiles(launcher.dir()),
                   expectedFiles);
      std::exit(1);
    }
    std::printf(
        "  run %d: curl %.3f s + unzip %.3f s = %.3f s | by ranges %.3f s, whole download "
        "%.3f s\n",
        run + 1, curl.back(), unzip.back(), peer.back(), overlapped.back(), sequential.back());
  }
  std::printf("first install by ranges / (curl -o + unzip -o -q): %.3f (goal <= 1.0)\n",
              Best(overlapped) / Best(peer));
  std::printf("whole download then extraction / by ranges, extracting while fetching: %.3f\n",
              Best(sequential) / Best(overlapped));
}

void Incremental(const fs::path& release1, const fs::path& release2, int runs, Launcher& launcher) {
  const fs::path served = release2.parent_path() / "served";
  fs::create_directories(served);
  const auto serve = [&](const fs::path& release) {
    fs::copy_file(release, served / "client.zip", fs::copy_options::overwrite_existing);
  };
  NginxServer nginx(served);
  const std::string url = nginx.Url("client.zip");

  const Changes changes = Compare(release1, release2);
  const std::vector<ByteSpan>& changed = changes.spans;
  const std::uint64_t changedBytes = changes.bytes;
  std::vector<std::string> unchanged;
  for (const std::string& name : changes.unchanged) {
    unchanged.push_back((launcher.dir() / name).string());
  }
  const fs::path curlConfig = served.parent_path() / "ranges.curl";
  {
    std::ofstream config(curlConfig);
    // Without "next" between them, every URL of the file would take the last range given.
    for (const ByteSpan& span : changed) {
      if (&span != &changed.front()) config << "next\n";
      config << "url = \"" << url << "\"\nrange = " << span.begin << "-" << span.end - 1
             << "\noutput = \"/dev/null\"\n";
    }
  }

  launcher.Empty();
  serve(release1);
  launcher.Update(url);
  std::vector<double> update, fetch, read, ratio;
  std::vector<char> buffer(1 << 20);
  for (int run = 0; run < runs; ++run) {
    serve(release2);
    const std::uint64_t before = nginx.SentBytes();
    update.push_back(launcher.Update(url));
    ratio.push_back(static_cast<double>(nginx.SentBytes() - before) /
                    static_cast<double>(changedBytes));
    fetch.push_back(Seconds([&] { RunProgram({"curl", "-s", "-f", "-K", curlConfig.string()}); }));
    read.push_back(Seconds([&] {
      for (const std::string& path : unchanged) {
        const std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(path);
        for (std::uint64_t at = 0; file;) {
          const std::size_t got = file->ReadAt(at, buffer.data(), buffer.size()).value_or(0);
          if (got == 0) break;
          at += got;
        }
      }
    }));
    std::printf(
        "  run %d: update %.3f s, %.4f of the changed bytes | curl of the changed ranges %.3f s + "
        "reading the unchanged files %.3f s\n",
        run + 1, update.back(), ratio.back(), fetch.back(), read.back());
    // Back to release 1 for the next run, untimed.
    serve(release1);
    launcher.Update(url);
  }
  std::printf("incremental: %zu of %zu entries changed, %.1f MB\n", changed.size(),
              changed.size() + unchanged.size(), static_cast<double>(changedBytes) / 1e6);
  std::printf("bytes fetched / bytes of the changed entries: %.4f (goal <= 1.05)\n", Best(ratio));
  std::printf(
      "update / (curl of the changed ranges + reading the unchanged files): %.3f "
      "(goal <= 1.2)\n",
      Best(update) / (Best(fetch) + Best(read)));
}

// A signed release's checks: the same first install and incremental update with the release's
// manifest and without, one after the other.
void Verification(const fs::path& package, const fs::path& release1, const fs::path& release2,
                  int runs, Launcher& launcher) {
  const auto describe = [](const fs::path& path) {
    std::string error;
    std::optional<PackageManifest> manifest = DescribePackage(path.string(), &error);
    if (!manifest) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      std::exit(1);
    }
    return std::make_shared<const PackageManifest>(std::move(*manifest));
  };
  const fs::path served = release2.parent_path() / "served-verified";
  fs::create_directories(served);
  const auto serve = [&](const fs::path& file) {
    fs::copy_file(file, served / "client.zip", fs::copy_options::overwrite_existing);
  };
  NginxServer nginx(served);
  const std::string url = nginx.Url("client.zip");
  const auto first = describe(package);
  const auto second = describe(release2);
  std::vector<double> plainInstall, checkedInstall, plainUpdate, checkedUpdate;
  for (int run = 0; run < runs; ++run) {
    serve(package);
    launcher.Empty();
    plainInstall.push_back(launcher.Update(url));
    launcher.Empty();
    checkedInstall.push_back(launcher.Update(url, first));
    for (const bool checked : {false, true}) {
      launcher.Empty();
      serve(release1);
      launcher.Update(url);
      serve(release2);
      (checked ? checkedUpdate : plainUpdate)
          .push_back(launcher.Update(url, checked ? second : nullptr));
    }
    std::printf(
        "  run %d: first install %.3f s, checked %.3f s | incremental %.3f s, checked %.3f s\n",
        run + 1, plainInstall.back(), checkedInstall.back(), plainUpdate.back(),
        checkedUpdate.back());
  }
  std::printf("first install with a signed release's checks / without: %.3f (goal <= 1.05)\n",
              Best(checkedInstall) / Best(plainInstall));
  std::printf("incremental update with a signed release's checks / without: %.3f (goal <= 1.05)\n",
              Best(checkedUpdate) / Best(plainUpdate));
}

// A player far from the server: every connection through the link emulator, 100 ms round trip
// and 100 Mbit/s shared.
constexpr double kRoundTripSeconds = 0.1;
constexpr double kLinkBytesPerSecond = 100e6 / 8;

class Link {
 public:
  Link(std::uint16_t serverPort, std::string scheme)
      : process_({LINK_EMULATOR, std::to_string(serverPort), "100", "100"}),
        scheme_(std::move(scheme)) {
    const std::optional<std::string> line = process_.ReadLine(std::chrono::seconds(10));
    if (!line || !line->starts_with("PORT ")) {
      std::fprintf(stderr, "the link emulator did not start\n");
      std::exit(1);
    }
    port_ = line->substr(5);
  }
  std::string Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + port_ + "/" + path;
  }

 private:
  testing_support::ServerProcess process_;
  std::string scheme_;
  std::string port_;
};

// The requests an update made, and the connections they came on, from nginx's log.
struct Traffic {
  std::size_t requests = 0;
  std::size_t connections = 0;
};

Traffic TrafficSince(const NginxServer& nginx, std::size_t before) {
  const std::vector<NginxServer::Request> requests = nginx.Requests();
  std::set<std::uint64_t> connections;
  for (std::size_t i = before; i < requests.size(); ++i) connections.insert(requests[i].connection);
  return {requests.size() - std::min(before, requests.size()), connections.size()};
}

// nginx over HTTPS with HTTP/2, or plain HTTP/1.1; the launcher trusts the first's authority.
class Server {
 public:
  Server(const fs::path& root, bool https, Launcher& launcher)
      : certificates_(https ? std::make_unique<testing_support::TestCertificates>() : nullptr),
        nginx_(root, Options(certificates_.get())) {
    launcher.Trust(certificates_ ? certificates_->authority() : "");
  }
  const NginxServer& nginx() const { return nginx_; }
  // curl's options for the same trust.
  std::vector<std::string> Curl() const {
    if (!certificates_) return {"curl", "-s", "-f"};
    return {"curl", "-s", "-f", "--cacert", certificates_->authority()};
  }

 private:
  static NginxServer::Options Options(const testing_support::TestCertificates* certificates) {
    NginxServer::Options options;
    if (certificates != nullptr) {
      options.certificate = certificates->certificate();
      options.certificateKey = certificates->key();
    }
    return options;
  }

  std::unique_ptr<testing_support::TestCertificates> certificates_;
  NginxServer nginx_;
};

int CountLines(const fs::path& file) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

// The 5 % update of a smaller client through the link: the round trips it spends beyond moving
// the changed bytes, and its time against the whole package fetched by curl through the link.
void Distance(const fs::path& release1, const fs::path& release2, int runs, Launcher& launcher,
              bool https) {
  const fs::path served = release2.parent_path() / "served";
  fs::create_directories(served);
  const auto serve = [&](const fs::path& release) {
    fs::copy_file(release, served / "client.zip", fs::copy_options::overwrite_existing);
  };
  const Server server(served, https, launcher);
  const NginxServer& nginx = server.nginx();
  const Link link(nginx.port(), https ? "https" : "http");
  const Changes changes = Compare(release1, release2);
  const auto fromRelease1 = [&](const std::string& url) {
    serve(release1);
    launcher.Empty();
    launcher.Update(nginx.Url("client.zip"));
    serve(release2);
    const std::size_t before = nginx.Requests().size();
    const double seconds = launcher.Update(url);
    return std::pair(seconds, TrafficSince(nginx, before));
  };
  std::vector<double> near, far, whole;
  for (int run = 0; run < runs; ++run) {
    near.push_back(fromRelease1(nginx.Url("client.zip")).first);
    const auto [seconds, traffic] = fromRelease1(link.Url("client.zip"));
    far.push_back(seconds);
    std::vector<std::string> curl = server.Curl();
    curl.insert(curl.end(), {"-o", "/dev/null", link.Url("client.zip")});
    whole.push_back(Seconds([&] { RunProgram(curl); }));
    std::printf(
        "  run %d: update on loopback %.3f s, through the link %.3f s (%zu requests on %zu "
        "connections) | curl of the whole package through the link %.3f s\n",
        run + 1, near.back(), far.back(), traffic.requests, traffic.connections, whole.back());
  }
  std::printf("at a distance: %zu of %zu entries changed, %.2f MB of %.1f MB\n",
              changes.spans.size(), changes.spans.size() + changes.unchanged.size(),
              static_cast<double>(changes.bytes) / 1e6,
              static_cast<double>(fs::file_size(release2)) / 1e6);
  const double moving = static_cast<double>(changes.bytes) / kLinkBytesPerSecond;
  std::printf(
      "round trips beyond the changed bytes: (%.3f - %.3f - %.3f) / %.1f = %.1f "
      "(goal <= 8)\n",
      Best(far), Best(near), moving, kRoundTripSeconds,
      (Best(far) - Best(near) - moving) / kRoundTripSeconds);
  std::printf(
      "update through the link / curl of the whole package through it: %.3f "
      "(goal <= 0.6)\n",
      Best(far) / Best(whole));
}

// A first install of the large client through the link, once (each takes about half a minute),
// against curl on one connection and aria2c on four.
void FirstInstallAtDistance(const fs::path& package, Launcher& launcher) {
  const Server server(package.parent_path(), false, launcher);
  const NginxServer& nginx = server.nginx();
  const Link link(nginx.port(), "http");
  const std::string url = link.Url(package.filename().string());
  launcher.Empty();
  const std::size_t before = nginx.Requests().size();
  const double update = launcher.Update(url);
  const Traffic traffic = TrafficSince(nginx, before);
  launcher.Empty();
  std::vector<std::string> curlCommand = server.Curl();
  curlCommand.insert(curlCommand.end(), {"-o", (launcher.dir() / "download.zip").string(), url});
  const double curl = Seconds([&] { RunProgram(curlCommand); });
  launcher.Empty();
  const double aria2 = Seconds([&] {
    RunProgram({"aria2c", "-q", "-x", "4", "-s", "4", "--file-allocation=none", "-d",
                launcher.dir().string(), "-o", "download.zip", url});
  });
  std::printf(
      "  update %.3f s (%zu requests on %zu connections), extraction included | curl %.3f s | "
      "aria2c -x 4 %.3f s\n",
      update, traffic.requests, traffic.connections, curl, aria2);
  std::printf(
      "first install through the link / the faster of curl and aria2c: %.3f (goal <= 1.0)\n",
      update / std::min(curl, aria2));
}

// The highest resident set size of a running process so far, from /proc (kB there).
double PeakMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void Resume(const fs::path& release2, Launcher& launcher) {
  NginxServer nginx(release2.parent_path(),
                    {.port = 0, .rateLimit = "100m", .ranges = true, .proxies = {}});
  const std::string url = nginx.Url(release2.filename().string());
  const std::uint64_t size = fs::file_size(release2);
  launcher.Empty();
  const fs::path packagePath = launcher.dir() / "download.zip";
  double peakMegabytes = 0;
  {
    testing_support::ServerProcess killed({UPDATE_WORKER_DRIVER, url, launcher.dir().string(),
                                           (launcher.dir() / "config.ini").string(), "0.0.2", "30",
                                           "/bin/true", "signed-in"});
    std::error_code error;
    while (fs::file_size(packagePath, error) < size / 2 || error) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peakMegabytes = PeakMegabytes(killed.pid());
    killed.Kill();
  }
  // nginx logs the cut-off request once it notices the closed connection: the end's request and
  // that one.
  for (int wait = 0; wait < 500 && CountLines(nginx.AccessLog()) < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double firstRun = static_cast<double>(nginx.SentBytes()) / static_cast<double>(size);
  launcher.Update(url);
  std::printf(
      "resume: killed at %.3f of the package; bytes over both runs / package size: %.4f "
      "(goal <= 1.05)\n",
      firstRun, static_cast<double>(nginx.SentBytes()) / static_cast<double>(size));
  std::printf("peak memory of the killed launcher (500 MB package): %.1f MB\n", peakMegabytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s package.zip release1.zip release2.zip [runs]\n", argv[0]);
    return 2;
  }
  if (!SetUpDownloads()) return 1;
  const int runs = argc > 4 ? std::stoi(argv[4]) : 3;
  testing_support::TempDir work;
  Launcher launcher(work / "launcher");
  const char* only = std::getenv("UPDATE_BENCH_ONLY");
  const auto section = [&](const char* name) {
    return only == nullptr || name == std::string(only);
  };
  if (section("first")) {
    std::printf("== first install, %.1f MB\n", static_cast<double>(fs::file_size(argv[1])) / 1e6);
    FirstInstall(fs::absolute(argv[1]), runs, launcher);
  }
  if (section("incremental")) {
    std::printf("== incremental, %.1f MB\n", static_cast<double>(fs::file_size(argv[3])) / 1e6);
    Incremental(fs::absolute(argv[2]), fs::absolute(argv[3]), runs, launcher);
  }
  if (section("verification")) {
    std::printf("== a signed release's checks\n");
    Verification(fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3]), runs,
                 launcher);
  }
  if (section("resume")) {
    std::printf("== resume\n");
    Resume(fs::absolute(argv[3]), launcher);
  }
  if (argc > 6 && section("distance")) {
    std::printf("== at a distance (100 ms, 100 Mbit/s), HTTP/1.1\n");
    Distance(fs::absolute(argv[5]), fs::absolute(argv[6]), runs, launcher, false);
    std::printf("== at a distance (100 ms, 100 Mbit/s), HTTP/2 over HTTPS\n");
    Distance(fs::absolute(argv[5]), fs::absolute(argv[6]), runs, launcher, true);
  }
  if (section("distant-install")) {
    std::printf("== first install at a distance (100 ms, 100 Mbit/s), %.1f MB\n",
                static_cast<double>(fs::file_size(argv[3])) / 1e6);
    FirstInstallAtDistance(fs::absolute(argv[3]), launcher);
  }
  return 0;
}
