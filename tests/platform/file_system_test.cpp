// The file-system calls of the platform layer, against real files in a sandbox.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The FILETIME count of 100 ns ticks at the Unix epoch. Adding n ticks moves n × 100 ns past 1970.
constexpr platform::FileTime kUnixEpoch = 116444736000000000;

// Uses lstat, so a link would be described itself rather than its target. A failed call is flagged
// but still returns the zeroed struct.
struct stat Status(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(FileSystem, WritableFileReplacesContentAndSetsPermissionsAndTimes) {
  TempDir dir;
  const fs::path path = dir / "file";
  WriteFile(path, "old content, longer than the new");
  // Read before Create, so the checks below show that neither the rewrite nor SetTimes touched the
  // access time.
  const timespec accessBefore = Status(path).st_atim;

  std::optional<platform::WritableFile> file = platform::WritableFile::Create(path, 0600);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Write("new", 3));
  // 2017-07-14 02:40:00.5 UTC as the write time; the access time stays.
  EXPECT_TRUE(file->SetTimes(0, kUnixEpoch + 15000000005000000));
  EXPECT_TRUE(file->SetPermissions(04754));
  EXPECT_TRUE(file->Close());

  const struct stat status = Status(path);
  EXPECT_EQ(ReadFile(path), "new");
  // The 07777 mask keeps the set-user-ID bit in the comparison, so SetPermissions must carry it
  // over.
  EXPECT_EQ(status.st_mode & 07777, 04754u);
  EXPECT_EQ(status.st_mtim.tv_sec, 1500000000);
  EXPECT_EQ(status.st_mtim.tv_nsec, 500000000);
  EXPECT_EQ(status.st_atim.tv_sec, accessBefore.tv_sec);
  EXPECT_EQ(status.st_atim.tv_nsec, accessBefore.tv_nsec);

  // Times before 1970 round towards the past: 1.5 s before is -2 s plus 0.5 s.
  file = platform::WritableFile::Create(path, 0600);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->SetTimes(kUnixEpoch - 15000000, kUnixEpoch - 15000000));
  EXPECT_TRUE(file->MakeReadOnly());
  // Destroys the file object before the status is read.
  file.reset();
  EXPECT_EQ(Status(path).st_mtim.tv_sec, -2);
  EXPECT_EQ(Status(path).st_mtim.tv_nsec, 500000000);
  // 04554 is 04754 without the owner's write bit. Every other bit, set-user-ID included, stays.
  EXPECT_EQ(Status(path).st_mode & 07777, 04554u);
  EXPECT_TRUE(platform::IsReadOnly(path.string()));
}

TEST(FileSystem, WritableFileNeverFollowsALink) {
  TempDir dir;
  fs::create_symlink(dir / "target", dir / "link");
  // Create refuses a symbolic link even when its target does not exist, and must not create the
  // target through it.
  EXPECT_FALSE(platform::WritableFile::Create((dir / "link").string(), 0644));
  EXPECT_FALSE(fs::exists(dir / "target"));
}

TEST(FileSystem, FoldersQueriesAndReading) {
  TempDir dir;
  const std::string folder = (dir / "folder").string();
  EXPECT_TRUE(platform::MakeFolder(folder));
  // A second MakeFolder on an existing folder reports false, and missing parents are not created.
  EXPECT_FALSE(platform::MakeFolder(folder));
  EXPECT_FALSE(platform::MakeFolder((dir / "missing/folder").string()));
  EXPECT_TRUE(platform::IsFolder(folder));
  EXPECT_TRUE(platform::Exists(folder));
  EXPECT_FALSE(platform::IsReadOnly(folder));

  WriteFile(dir / "digits", "0123456789");
  const std::string digits = (dir / "digits").string();
  EXPECT_TRUE(platform::Exists(digits));
  EXPECT_FALSE(platform::IsFolder(digits));
  EXPECT_FALSE(platform::Exists((dir / "missing").string()));
  // A path that does not exist is not reported read-only.
  EXPECT_FALSE(platform::IsReadOnly((dir / "missing").string()));

  std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(digits);
  ASSERT_TRUE(file);
  char buffer[16] = {};
  EXPECT_EQ(file->ReadAt(2, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  // A read past the end returns only the bytes there: 4 of 16 from offset 6, and 0 from offset 10.
  EXPECT_EQ(file->ReadAt(6, buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(file->ReadAt(10, buffer, sizeof buffer), 0u);
  EXPECT_EQ(file->Size(), 10u);
  EXPECT_FALSE(platform::ReadableFile::Open((dir / "missing").string()));

  EXPECT_EQ(platform::CurrentDirectory(), fs::current_path().string());
}

}  // namespace
