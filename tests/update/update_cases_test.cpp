// Release 1 installed, release 2 on nginx: what the player's folder holds after the update, for
// the packages and folders that have broken clients before (damaged entries, a killed run's
// leftovers, read-only files, files that become folders and back, modes open to everyone, links
// inside the folder, overlapping entries, archives with a stub or a false zip64 locator, names
// listed out of their data's order), and a bound on what a scattered release fetches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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

constexpr char kExtractFailed[] = "解压失败，请重启电脑再试";

std::uint64_t GetLe(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::size_t EndRecord(const std::string& bytes) {
  return bytes.rfind(std::string("PK\x05\x06", 4));
}

// Offsets of the central records, in the directory's order.
std::vector<std::size_t> CentralRecords(const std::string& bytes) {
  std::vector<std::size_t> records;
  std::size_t at = GetLe(bytes, EndRecord(bytes) + 16, 4);
  for (std::uint64_t count = GetLe(bytes, EndRecord(bytes) + 10, 2); count > 0; --count) {
    records.push_back(at);
    at += 46 + GetLe(bytes, at + 28, 2) + GetLe(bytes, at + 30, 2) + GetLe(bytes, at + 32, 2);
  }
  return records;
}

std::size_t CentralSize(const std::string& bytes, std::size_t record) {
  return 46 + GetLe(bytes, record + 28, 2) + GetLe(bytes, record + 30, 2) +
         GetLe(bytes, record + 32, 2);
}

// The first byte of an entry's data, by its central record.
std::size_t DataOf(const std::string& bytes, std::size_t record) {
  const std::size_t local = GetLe(bytes, record + 42, 4);
  return local + 30 + GetLe(bytes, local + 26, 2) + GetLe(bytes, local + 28, 2);
}

// Entries written for the tests: 0600 so that the umask does not matter where a test is not
// about modes.
PackageEntry File(std::string name, std::string content, unsigned mode = 0600) {
  return {std::move(name), std::move(content), mode};
}
PackageEntry Folder(std::string name) {
  return {std::move(name), "", 0700};
}

struct UpdateCase {
  const char* name;
  std::vector<PackageEntry> release1{};
  std::vector<PackageEntry> release2{};
  // Changes release 2's bytes after it was written.
  std::function<void(std::string& bytes)> damage{};
  // What the player, or a killed run, did to the installed folder between the releases; outside
  // is a folder beside it that nothing may touch.
  std::function<void(const fs::path& installed, const fs::path& outside)> between{};
  // Empty: the update finishes.
  std::string failure{};
  // Paths below the installed folder and what each must be: "folder", "absent", or a file's
  // content.
  std::map<std::string, std::string> expected{};
  // Permission bits of some of those paths, under umask 022.
  std::map<std::string, unsigned> modes{};
  // A text the support log must hold.
  std::string logged{};
};

void PrintTo(const UpdateCase& test, std::ostream* out) {
  *out << test.name;
}

std::vector<UpdateCase> Cases() {
  const std::string big = Noise(60000, 1);
  return {
      {.name = "CorruptEntryOverAnInstalledFile",
       .release1 = {File("a.bin", "release 1"), File("b.txt", "b")},
       .release2 = {File("a.bin", big), File("b.txt", "b")},
       .damage =
           [](std::string& bytes) { bytes[DataOf(bytes, CentralRecords(bytes)[0]) + 30000] ^= 1; },
       .failure = kExtractFailed,
       .expected = {{"a.bin", "release 1"}}},
      {.name = "LeftoversOfAKilledRunGo",
       .release1 = {File("a.txt", "1"), Folder("data/"), File("data/b.txt", "b")},
       .release2 = {File("a.txt", "2"), Folder("data/"), File("data/b.txt", "b")},
       .between =
           [](const fs::path& installed, const fs::path&) {
             WriteFile(installed / "a.txt.~0badf00d.tmp", "half");
             WriteFile(installed / "data/b.txt.~12345678.tmp", "half");
             WriteFile(installed / "data/notes.txt", "the player's");
           },
       .expected = {{"a.txt", "2"},
                    {"a.txt.~0badf00d.tmp", "absent"},
                    {"data/b.txt.~12345678.tmp", "absent"},
                    {"data/notes.txt", "the player's"}}},
      {.name = "ReadOnlyFileThatChanges",
       .release1 = {File("fixed.dat", "1", 0444), File("kept.dat", "k", 0444)},
       .release2 = {File("fixed.dat", "2", 0444), File("kept.dat", "k", 0444)},
       .expected = {{"fixed.dat", "2"}, {"kept.dat", "k"}},
       .modes = {{"fixed.dat", 0444}, {"kept.dat", 0444}}},
      {.name = "FileBecomesAFolder",
       .release1 = {File("maps", "one file")},
       .release2 = {Folder("maps/"), File("maps/a.map", "a")},
       .expected = {{"maps", "folder"}, {"maps/a.map", "a"}}},
      {.name = "FileBecomesAFolderWithoutItsFolderEntry",
       .release1 = {File("maps", "one file")},
       .release2 = {File("maps/a.map", "a")},
       .expected = {{"maps/a.map", "a"}}},
      {.name = "EmptyFolderBecomesAFile",
       .release1 = {Folder("logs/")},
       .release2 = {File("logs", "a file now")},
       .expected = {{"logs", "a file now"}}},
      {.name = "FolderWithThePlayersFilesInTheWayOfAFile",
       .release1 = {Folder("saves/")},
       .release2 = {File("saves", "a file now")},
       .between = [](const fs::path& installed,
                     const fs::path&) { WriteFile(installed / "saves/mine.sav", "the player's"); },
       .failure = kExtractFailed,
       .expected = {{"saves/mine.sav", "the player's"}},
       .logged = "/saves\" is a folder that is not empty"},
      {.name = "ModesOpenToEveryoneAreNarrowed",
       .release1 = {File("game.exe", "1", 0755)},
       .release2 = {File("game.exe", "2", 0777), File("shared.cfg", "c", 0666),
                    File("setuid", "s", 04755)},
       .expected = {{"game.exe", "2"}},
       .modes = {{"game.exe", 0755}, {"shared.cfg", 0644}, {"setuid", 0755}}},
      {.name = "EntryThroughALinkedFolder",
       .release1 = {File("a.txt", "1")},
       .release2 = {File("a.txt", "1"), File("wine/dosdevices/z/planted.txt", "planted")},
       .between =
           [](const fs::path& installed, const fs::path& outside) {
             fs::create_directories(installed / "wine/dosdevices");
             fs::create_directory_symlink(outside, installed / "wine/dosdevices/z");
           },
       .failure = kExtractFailed,
       .logged = "/wine/dosdevices/z\" is a link"},
      {.name = "OverlappingEntries",
       .release1 = {File("a.bin", "1"), File("b.bin", "1")},
       .release2 = {File("a.bin", big), File("b.bin", big)},
       // b's central record becomes a copy of a's: two records for the same bytes.
       .damage =
           [](std::string& bytes) {
             const std::vector<std::size_t> records = CentralRecords(bytes);
             bytes.replace(records[1], CentralSize(bytes, records[0]),
                           bytes.substr(records[0], CentralSize(bytes, records[0])));
           },
       .failure = kExtractFailed,
       .expected = {{"a.bin", "1"}, {"b.bin", "1"}}},
      {.name = "StubInFrontOfTheArchive",
       .release1 = {File("a.txt", "1")},
       .release2 = {File("a.txt", "2"), Folder("d/"), File("d/b.bin", big)},
       .damage = [](std::string& bytes) { bytes.insert(0, std::string(5000, 'M')); },
       .expected = {{"a.txt", "2"}, {"d/b.bin", big}}},
      {.name = "FalseZip64LocatorBeforeTheEndRecord",
       .release1 = {File("a.txt", "1")},
       .release2 = {File("a.txt", "2"), File("b.txt", "b")},
       // The last central record gets a comment that reads as a locator pointing at a local
       // header, where no zip64 record stands.
       .damage =
           [](std::string& bytes) {
             const std::size_t end = EndRecord(bytes);
             std::string locator("PK\x06\x07", 4);
             locator += std::string(4, '\0') + std::string(8, '\0') + std::string("\x01\0\0\0", 4);
             PutLe(bytes, CentralRecords(bytes).back() + 32, locator.size(), 2);
             PutLe(bytes, end + 12, GetLe(bytes, end + 12, 4) + locator.size(), 4);
             bytes.insert(end, locator);
           },
       .expected = {{"a.txt", "2"}, {"b.txt", "b"}}},
      {.name = "OneNameListedOutOfItsDataOrder",
       .release1 = {File("a.txt", "1")},
       .release2 = {File("x.txt", "first data"), File("x.txt", "later data")},
       // The directory lists the later data first: the last one listed stays, as from a whole
       // download.
       .damage =
           [](std::string& bytes) {
             const std::vector<std::size_t> records = CentralRecords(bytes);
             const std::string first = bytes.substr(records[0], CentralSize(bytes, records[0]));
             const std::string second = bytes.substr(records[1], CentralSize(bytes, records[1]));
             bytes.replace(records[0], first.size() + second.size(), second + first);
           },
       .expected = {{"x.txt", "first data"}}},
      {.name = "FolderEntryWithADamagedLocalHeader",
       .release1 = {File("a.txt", "1")},
       .release2 = {File("a.txt", "1"), Folder("extras/")},
       .damage =
           [](std::string& bytes) { bytes[GetLe(bytes, CentralRecords(bytes)[1] + 42, 4)] = 'X'; },
       .failure = kExtractFailed,
       .expected = {{"extras", "absent"}}},
  };
}

// Every path below root that a replacement left behind.
std::vector<std::string> Temporaries(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    if (item.path().extension() == ".tmp") found.push_back(item.path().string());
  }
  return found;
}

class PackageUpdateCasesTest : public UpdateWorkerTest,
                               public testing::WithParamInterface<UpdateCase> {
 protected:
  static void SetUpTestSuite() { testing_support::TestSupportLog(); }

  // Installs the release from nginx, as a fresh update would.
  RecordingListener Update(const std::string& package) {
    WriteFile(servedDir_ / "client.zip", package);
    WriteFile(configPath_, std::string("[Launcher]\nDownloadedVersion=") + kOldVersion + "\n");
    const NginxServer nginx(servedDir_);
    return Run(nginx.Url("client.zip"));
  }

  // Each package ends with a large entry that every release keeps: fetching what changed then
  // costs less than the rest of the package even on loopback, so the ranged path is the one under
  // test.
  static std::string Package(std::vector<PackageEntry> entries) {
    static const std::string kept = Noise(2 * 1024 * 1024, 99);
    entries.push_back(File("kept.bin", kept));
    const TempDir folder;
    WritePackage(folder / "p.zip", entries);
    return ReadFile(folder / "p.zip");
  }

  const fs::path outside_ = temp_ / "outside";
};

TEST_P(PackageUpdateCasesTest, LeavesTheClientWhole) {
  const UpdateCase& test = GetParam();
  // Packages made under umask 000 are the point of one case; the player's umask is 022.
  const mode_t previousMask = umask(022);
  fs::create_directories(outside_);
  ASSERT_EQ(Update(Package(test.release1)).finished, 1);
  if (test.between) test.between(launcherDir_, outside_);

  std::string release2 = Package(test.release2);
  if (test.damage) test.damage(release2);
  const RecordingListener result = Update(release2);
  umask(previousMask);

  if (test.failure.empty()) {
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    EXPECT_EQ(result.finished, 1);
  } else {
    EXPECT_EQ(result.failures, std::vector<std::string>{test.failure});
    EXPECT_EQ(RecordedVersion(), kOldVersion);
  }
  for (const auto& [path, wanted] : test.expected) {
    const fs::path file = launcherDir_ / path;
    if (wanted == "absent") {
      EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << path;
    } else if (wanted == "folder") {
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(file))) << path;
    } else {
      EXPECT_EQ(ReadFile(file), wanted) << path;
    }
  }
  for (const auto& [path, mode] : test.modes) {
    struct stat status {};
    ASSERT_EQ(lstat((launcherDir_ / path).c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_mode & 07777, mode) << path;
  }
  EXPECT_EQ(Temporaries(launcherDir_), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(outside_));
  if (!test.logged.empty()) {
    EXPECT_NE(testing_support::ReadSupportLog().find(test.logged), std::string::npos)
        << test.logged;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageUpdateCasesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<UpdateCase>& info) {
                           return std::string(info.param.name);
                         });

// A release that changed every other one of many small entries, half of them to another size:
// however the ranges are planned and joined, the update fetches no more than the package.
TEST_F(UpdateWorkerTest, ScatteredChangesNeverFetchMoreThanThePackage) {
  std::vector<PackageEntry> release1{};
  for (unsigned index = 0; index < 700; ++index) {
    release1.push_back({"data/" + std::to_string(index) + ".bin", Noise(3000, index)});
  }
  std::vector<PackageEntry> release2 = release1;
  for (unsigned index = 1; index < release2.size(); index += 2) {
    release2[index].content = Noise(index % 4 == 1 ? 3000 : 2500, 10000 + index);
  }
  WritePackage(servedDir_ / "client.zip", release1);
  {
    const NginxServer nginx(servedDir_);
    ASSERT_EQ(Run(nginx.Url("client.zip")).finished, 1);
  }
  WritePackage(servedDir_ / "client.zip", release2);
  WriteFile(configPath_, std::string("[Launcher]\nDownloadedVersion=") + kOldVersion + "\n");
  const NginxServer nginx(servedDir_);
  EXPECT_EQ(Run(nginx.Url("client.zip")).finished, 1);
  EXPECT_LE(nginx.SentBytes(), fs::file_size(servedDir_ / "client.zip"));
  EXPECT_EQ(ReadFile(launcherDir_ / "data/699.bin"), release2[699].content);
}

}  // namespace
