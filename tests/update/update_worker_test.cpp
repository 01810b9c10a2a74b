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
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/http_fault_server.h"
#include "tests/support/http_server_process.h"
#include "tests/support/launcher_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_support_log.h"
#include "tests/update/update_fixture.h"
#include "update/update_worker.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultServer;
using testing_support::NginxServer;
using testing_support::ReadFile;
using testing_support::ServerProcess;
using testing_support::WaitUntil;
using testing_support::WriteFile;
using update_fixture::FileView;
using update_fixture::kNewVersion;
using update_fixture::kOldVersion;
using update_fixture::Noise;
using update_fixture::RecordingListener;
using update_fixture::UpdateWorkerProcessTest;
using update_fixture::UpdateWorkerTest;
using update_fixture::WritePackage;

// A package with folder entries with and without files, a 0444 file, an empty file, a 300 KiB file
// and old.txt, which already exists in the launcher folder.
TEST_F(UpdateWorkerTest, ExtractsThePackageThenRecordsTheVersion) {
  const std::string big = Noise(300 * 1024);
  WritePackage(servedDir_ / "client.zip", {{"mqtdr/", "", 0755},
                                           {"mqtdr/game.exe", "#!/bin/sh\n", 0755},
                                           {"mqtdr/data/readme.txt", "read only", 0444},
                                           {"mqtdr/data/empty.dat", ""},
                                           {"mqtdr/data/big.bin", big},
                                           {"empty-folder/", "", 0755},
                                           {"old.txt", "fresh"}});
  // A stale copy that the package has to overwrite: old.txt is expected to read "fresh"
  // afterwards.
  WriteFile(launcherDir_ / "old.txt", "stale");
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("client.zip"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  // Each file maps to two letters and then its content. 0755 gives "wx", 0444 gives "--" and an
  // entry with no mode gives "w-". Folders map to "folder", and that includes empty-folder, which
  // holds nothing.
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

  // Every fraction lies in [0, 1], none goes backwards, and the last is exactly 1.0, so completion
  // shows as a full bar and not a near-full one.
  ASSERT_FALSE(result.fractions.empty());
  for (double fraction : result.fractions) EXPECT_TRUE(fraction >= 0.0 && fraction <= 1.0);
  EXPECT_TRUE(std::is_sorted(result.fractions.begin(), result.fractions.end()));
  EXPECT_EQ(result.fractions.back(), 1.0);
}

// CDNs sign package addresses with a query: the log keeps the address without it, and tells how
// the update ended.
TEST_F(UpdateWorkerTest, TheLogKeepsTheAddressWithoutItsSignatureAndTellsTheUpdatesEnd) {
  testing_support::TestSupportLog();
  WritePackage(servedDir_ / "signed.zip", {{"a.txt", Noise(40 * 1024)}});
  NginxServer nginx(servedDir_);
  // The query and fragment ride on the requested address, and nginx serves signed.zip by its path,
  // so the update still finishes.
  const RecordingListener result =
      Run(nginx.Url("signed.zip") + "?Expires=1&Signature=sig-8d1e5f#part-2b7c");
  ASSERT_EQ(result.finished, 1);
  const std::string log = testing_support::ReadSupportLog();
  // Status 206 is Partial Content: the worker's GET is answered as a range request, and the
  // address in that line is the bare one.
  EXPECT_NE(log.find("GET " + nginx.Url("signed.zip") + ": status 206, "), std::string::npos)
      << log;
  // The byte count in the finish line is compared with nginx.SentBytes(), what the server itself
  // reports sending.
  EXPECT_NE(log.find("update finished: version " + std::string(kNewVersion) + " recorded; " +
                     std::to_string(nginx.SentBytes()) + " bytes fetched in "),
            std::string::npos)
      << nginx.SentBytes() << " bytes sent, and:\n"
      << log;
  // Neither the signature value nor the fragment may appear anywhere in the log, not just in the
  // GET line.
  EXPECT_EQ(log.find("sig-8d1e5f"), std::string::npos) << log;
  EXPECT_EQ(log.find("part-2b7c"), std::string::npos) << log;
}

TEST_F(UpdateWorkerTest, EmptyPackageCompletes) {
  // A zip with no entries at all: extraction has nothing to do, yet the package file is still
  // removed and the new version recorded.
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

  // The same text as a package that is not a zip, reported once.
  EXPECT_EQ(result.failures, std::vector<std::string>{"解压失败，请重启电脑再试"});
  EXPECT_EQ(result.finished, 0);
  // Entries before the failing one stay in place and those after it are never written, so
  // extraction goes in package order and stops at the first error.
  EXPECT_EQ(ReadFile(launcherDir_ / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(launcherDir_ / "c.txt"));
  EXPECT_EQ(RecordedVersion(), kOldVersion);
}

TEST_F(UpdateWorkerTest, PackageFileThatCannotBeCreatedFails) {
  WritePackage(servedDir_ / "client.zip", {{"a.txt", "a"}});
  // A folder stands where the package file goes, so the download fails before any entry can be
  // extracted.
  fs::create_directories(packagePath_);
  NginxServer nginx(servedDir_);

  const RecordingListener result = Run(nginx.Url("client.zip"));

  // This text differs from the one the transfer faults below give, so a local write failure is
  // told apart from a failed transfer.
  EXPECT_EQ(result.failures, std::vector<std::string>{"下载失败，请重启电脑重试"});
  EXPECT_EQ(result.finished, 0);
  EXPECT_FALSE(fs::exists(launcherDir_ / "a.txt"));
  EXPECT_EQ(RecordedVersion(), kOldVersion);
}

// A package that arrives in chunks reports its progress in steps and still arrives whole. The
// server lets each chunk go only once the one before has been reported, whatever the pace.
TEST_F(UpdateWorkerTest, SlowPackageReportsProgressInSteps) {
  const std::string content = Noise(64 * 1024);
  WritePackage(servedDir_ / "client.zip", {{"slow.bin", content}});
  const std::uint64_t size = fs::file_size(servedDir_ / "client.zip");
  FaultServer server(servedDir_);
  constexpr std::uint64_t kChunk = 8192;
  // The server's allowance in bytes. It starts at 8192, the same as held=8192 in the address.
  std::uint64_t allowed = kChunk;

  const RecordingListener result =
      Run(server.Url("files/client.zip?chunk=8192&held=8192"), [&](double fraction) {
        // Each report above zero lets one more chunk through: the first raises the allowance from
        // 8192 to 16384, the second to 24576. A zero report releases nothing, so no chunk goes out
        // before the one ahead of it has been reported.
        if (fraction > 0.0) server.Allow(allowed += kChunk);
      });

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  EXPECT_TRUE(ReadFile(launcherDir_ / "slow.bin") == content);
  std::vector<double> between;
  for (double fraction : result.fractions) {
    if (fraction > 0.0 && fraction < 1.0) between.push_back(fraction);
  }
  // Every chunk but the last was reported before the next one came.
  EXPECT_GE(between.size(), (size + kChunk - 1) / kChunk - 1);
  EXPECT_TRUE(std::is_sorted(result.fractions.begin(), result.fractions.end()));
  ASSERT_FALSE(result.fractions.empty());
  EXPECT_EQ(result.fractions.back(), 1.0);
}

TEST_F(UpdateWorkerTest, ProgressIsBytesSoFarOverTotal) {
  // 1024 bytes of 'h' are served raw and are not a zip: only the progress matters here, and
  // extraction is bound to fail.
  WriteFile(servedDir_ / "half.bin", std::string(1024, 'h'));
  FaultServer server(servedDir_);

  // The second half comes only once the first has been reported.
  const RecordingListener result =
      Run(server.Url("files/half.bin?chunk=512&held=512"), [&](double fraction) {
        // The first report above zero can only be 512 / 1024 = 0.5, since the server holds the
        // rest until this call releases all 1024 bytes.
        if (fraction > 0.0) server.Allow(1024);
      });

  // 0.5 must appear exactly, so progress is bytes received divided by the total with nothing else
  // mixed in.
  EXPECT_NE(std::find(result.fractions.begin(), result.fractions.end(), 0.5),
            result.fractions.end());
  EXPECT_EQ(result.failures, std::vector<std::string>{"解压失败，请重启电脑再试"});
}

TEST_F(UpdateWorkerTest, UnknownTotalCompletesWithoutProgress) {
  WritePackage(servedDir_ / "client.zip", {{"a.txt", "a"}});
  FaultServer server(servedDir_);

  // The worker gets no total to divide by. The update still completes, but no fraction is reported
  // at all, not even 1.0.
  const RecordingListener result = Run(server.Url("files/client.zip?nolength=1"));

  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(result.finished, 1);
  EXPECT_EQ(ReadFile(launcherDir_ / "a.txt"), "a");
  EXPECT_TRUE(result.fractions.empty());
}

// One failing download. name becomes the instance's suffix, and text is the one failure the
// listener must receive.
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
  // A null path sends the worker to a free local port with nothing listening, so the connection is
  // refused.
  const std::string url =
      fault.path != nullptr
          ? server.Url(fault.path)
          : "http://127.0.0.1:" + std::to_string(testing_support::FreeLocalPort()) + "/client.zip";

  const RecordingListener result = Run(url);

  EXPECT_EQ(result.failures, std::vector<std::string>{fault.text});
  EXPECT_EQ(result.finished, 0);
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  // For NotFound and Redirect, download.zip ends up empty, so an error page or redirect body is
  // never stored as the package. NotAZip keeps the whole body, which extraction then rejects.
  if (fault.storedBody != nullptr) {
    EXPECT_EQ(ReadFile(packagePath_), fault.storedBody);
  }
  // A failed run may still report progress, but never outside [0, 1].
  for (double fraction : result.fractions) EXPECT_TRUE(fraction >= 0.0 && fraction <= 1.0);
}

// Each case's name field names its instance, for example the Stall suffix.
INSTANTIATE_TEST_SUITE_P(
    Faults, UpdateWorkerFaultTest,
    testing::Values(
        // Error pages and redirects are not the package: the download failed.
        FaultCase{"NotFound", "status/404", "下载失败,请稍后重试", ""},
        FaultCase{"Redirect", "redirect", "下载失败,请稍后重试", ""},
        FaultCase{"NotAZip", "files/not-a-zip.txt", "解压失败，请重启电脑再试", "plain text"},
        FaultCase{"Refused", nullptr, "下载失败,请稍后重试", nullptr},
        // A stalled transfer ends after the low-speed time (1 s here); a worker that waited on
        // would get the whole body at last, and fail to extract it.
        FaultCase{"Stall", "stall", "下载失败,请稍后重试", nullptr},
        FaultCase{"CutShort", "short", "下载失败,请稍后重试", nullptr},
        FaultCase{"Reset", "reset", "下载失败,请稍后重试", nullptr}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateWorkerProcessTest, FinishedUpdateStartsTheGame) {
  WritePackage(servedDir_ / "client.zip", {{"mqtdr/game.exe", "game", 0755}});
  NginxServer nginx(servedDir_);

  auto launcher = StartLauncher(nginx.Url("client.zip"));
  const auto [exitCode, output] = Finish(*launcher);

  // The driver's main returns 2, 4 or 3, and 3 only once the message loop returns, so exit code 0
  // means the process was ended from within app.Run().
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output.find("MessageBox"), std::string::npos) << output;
  EXPECT_TRUE(GameStarted(std::chrono::seconds(5)));
  EXPECT_EQ(ReadFile(launcherDir_ / "mqtdr/game.exe"), "game");
  // The downloaded package is gone before the process ends.
  EXPECT_FALSE(fs::exists(packagePath_));
  EXPECT_EQ(RecordedVersion(), kNewVersion);
}

TEST_F(UpdateWorkerProcessTest, FailureShowsItsTextThenExitsWithZero) {
  WriteFile(servedDir_ / "not-a-zip.txt", "plain text");
  FaultServer server(servedDir_);
  // One extraction fault and one transfer fault, each run in its own driver process against the
  // same fault server.
  for (const auto& [path, text] : {std::pair{"files/not-a-zip.txt", "解压失败，请重启电脑再试"},
                                   std::pair{"reset", "下载失败,请稍后重试"}}) {
    auto launcher = StartLauncher(server.Url(path));
    const auto [exitCode, output] = Finish(*launcher);

    // A failure also ends the process from inside the run, with 0 and not the 3 that main returns
    // after Run().
    EXPECT_EQ(exitCode, 0) << path;
    // The whole line, from the prefix to the newline, must appear in the process output.
    EXPECT_NE(output.find(std::string("MessageBox[error]: ") + text + "\n"), std::string::npos)
        << output;
    EXPECT_EQ(RecordedVersion(), kOldVersion);
  }
  EXPECT_FALSE(GameStarted(std::chrono::milliseconds(200)));
}

TEST_F(UpdateWorkerProcessTest, KilledMidDownloadLeavesTheNextRunToDownloadAgain) {
  // 2 << 20 is 2 MiB of noise, twice the 1 << 20 bytes held back below.
  const std::string content = Noise(2 << 20);
  WritePackage(servedDir_ / "client.zip", {{"big.bin", content}});
  FaultServer held(servedDir_);
  // Half the package, then a byte now and then: the download is under way until the kill.
  constexpr std::uint64_t kHeld = 1 << 20;
  auto launcher =
      StartLauncher(held.Url("files/client.zip?held=" + std::to_string(kHeld) + "&trickle=1"));
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The error_code overload of file_size does not throw while download.zip is still missing.
        // On error it returns the all-ones value, which would pass the size test, hence the check
        // on error.
        std::error_code error;
        return fs::file_size(packagePath_, error) >= kHeld && !error;
      },
      std::chrono::seconds(60)));
  // The process must still be running, so the kill lands mid-download and not after an exit of its
  // own.
  ASSERT_TRUE(launcher->Running());
  launcher->Kill();

  // Killed before extraction: the old version stands and nothing of the package is in place.
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  EXPECT_FALSE(fs::exists(launcherDir_ / "big.bin"));

  // A fresh in-process run, with the killed run's partial download.zip left behind, still fetches
  // the whole package and finishes.
  NginxServer nginx(servedDir_);
  const RecordingListener next = Run(nginx.Url("client.zip"));
  EXPECT_EQ(next.finished, 1);
  EXPECT_TRUE(ReadFile(launcherDir_ / "big.bin") == content);
  EXPECT_EQ(RecordedVersion(), kNewVersion);
}

}  // namespace
