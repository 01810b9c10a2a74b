// An update handed a signed release's manifest installs nothing that is not the release's: a
// package whose directory or entry list differs from the manifest fails with the verification box
// before anything is extracted, and an entry whose content differs never takes the installed
// file's place; from the whole download and from ranges alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "release/package_description.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_support_log.h"
#include "tests/update/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::NginxServer;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using update_fixture::kOldVersion;
using update_fixture::Noise;
using update_fixture::PackageEntry;
using update_fixture::RecordingListener;
using update_fixture::UpdateWorkerTest;
using update_fixture::WritePackage;

const std::vector<PackageEntry> kRelease1 = {
    {"a.txt", "release 1"}, {"data/", ""}, {"data/b.bin", "b of release 1"}};
// Release 2 as the operator published it, and as someone changed it on the server: one byte of
// b.bin, its CRC-32 right for the new bytes, so that only the digests can tell.
const std::vector<PackageEntry> kRelease2 = {
    {"a.txt", "release 2"}, {"data/", ""}, {"data/b.bin", Noise(40000, 2)}};
std::vector<PackageEntry> Forged() {
  std::vector<PackageEntry> entries = kRelease2;
  entries[2].content[20000] ^= 1;
  return entries;
}

struct VerifiedCase {
  const char* name;
  // The package the server holds.
  std::function<std::vector<PackageEntry>()> served;
  // What the feed says, made from release 2's description and the served package's.
  std::function<void(PackageManifest& manifest, const PackageManifest& served)> feed;
  bool fails = true;
  // Found before any entry is extracted: nothing at all of the package is in place. Otherwise
  // entries that checked out before the failing one may be.
  bool beforeAnyEntry = true;
  // Files the update leaves, when it finishes.
  std::map<std::string, std::string> files{};
};

void PrintTo(const VerifiedCase& test, std::ostream* out) {
  *out << test.name;
}

const VerifiedCase kCases[] = {
    {"TheReleaseItselfIsInstalled", [] { return kRelease2; }, nullptr, false},
    {"AChangedEntryChangesTheDirectory", Forged, nullptr},
    {"AChangedEntryUnderTheRightDirectoryFailsItsDigest", Forged,
     [](PackageManifest& manifest, const PackageManifest& served) {
       manifest.size = served.size;
       manifest.directorySha256 = served.directorySha256;
     },
     true, false},
    {"AnEntryTheReleaseDoesNotList", [] { return kRelease2; },
     [](PackageManifest& manifest, const PackageManifest&) { manifest.entries.erase("a.txt"); }},
    {"AListedEntryThatIsMissing", [] { return kRelease2; },
     [](PackageManifest& manifest, const PackageManifest&) {
       manifest.entries["extra.txt"] = manifest.entries["a.txt"];
     }},
    {"AnotherSize", [] { return kRelease2; },
     [](PackageManifest& manifest, const PackageManifest&) { manifest.size += 1; }},
    // A checked file is put in place after the next entry's data is under way, yet before that
    // entry does anything where it lies.
    {"AFileThatALaterEntryTurnsIntoAFolder",
     [] {
       std::vector<PackageEntry> entries = kRelease2;
       entries.push_back({"x", "a file first"});
       entries.push_back({"x/y", "then a folder"});
       return entries;
     },
     [](PackageManifest& manifest, const PackageManifest& served) { manifest = served; },
     false,
     true,
     {{"x/y", "then a folder"}, {"a.txt", "release 2"}}},
};

class VerifiedUpdateTest : public UpdateWorkerTest,
                           public testing::WithParamInterface<std::tuple<VerifiedCase, bool>> {
 protected:
  static void SetUpTestSuite() { testing_support::TestSupportLog(); }

  static std::shared_ptr<const PackageManifest> Describe(const fs::path& package) {
    std::string error;
    std::optional<PackageManifest> manifest = DescribePackage(package.string(), &error);
    EXPECT_TRUE(manifest) << error;
    return std::make_shared<const PackageManifest>(manifest.value_or(PackageManifest{}));
  }

  RecordingListener Update(const fs::path& package, std::shared_ptr<const PackageManifest> manifest,
                           bool ranges) {
    fs::copy_file(package, servedDir_ / "client.zip", fs::copy_options::overwrite_existing);
    WriteFile(configPath_, std::string("[Launcher]\nDownloadedVersion=") + kOldVersion + "\n");
    NginxServer::Options options;
    options.ranges = ranges;
    const NginxServer nginx(servedDir_, options);
    RecordingListener listener(configPath_);
    UpdateJob job = Job(nginx.Url("client.zip"));
    job.manifest = std::move(manifest);
    RunUpdateWorker(job, listener);
    return listener;
  }
};

TEST_P(VerifiedUpdateTest, InstallsOnlyTheRelease) {
  const auto& [test, ranges] = GetParam();
  const TempDir packages;
  WritePackage(packages / "1.zip", kRelease1);
  WritePackage(packages / "2.zip", kRelease2);
  WritePackage(packages / "served.zip", test.served());
  fs::create_directories(servedDir_);
  ASSERT_EQ(Update(packages / "1.zip", Describe(packages / "1.zip"), ranges).finished, 1);
  const auto installed = ExtractedTree();

  PackageManifest manifest = *Describe(packages / "2.zip");
  if (test.feed) test.feed(manifest, *Describe(packages / "served.zip"));
  const RecordingListener result =
      Update(packages / "served.zip", std::make_shared<const PackageManifest>(manifest), ranges);

  if (!test.fails) {
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(launcherDir_ / "data/b.bin"), kRelease2[2].content);
    for (const auto& [path, content] : test.files)
      EXPECT_EQ(ReadFile(launcherDir_ / path), content);
    return;
  }
  EXPECT_EQ(result.failures, std::vector<std::string>{kVerificationFailedText});
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  EXPECT_EQ(ReadFile(launcherDir_ / "data/b.bin"), kRelease1[2].content);
  // Nothing of the package is in place: download.zip aside, the folder is release 1's.
  auto after = ExtractedTree();
  after.erase("download.zip");
  if (test.beforeAnyEntry) {
    EXPECT_EQ(after, installed);
  }
  EXPECT_NE(testing_support::ReadSupportLog().find("verification: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Packages, VerifiedUpdateTest,
                         testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Ranges" : "_Whole");
                         });

}  // namespace
