// The handle and the entry records: opening, counting, positioning, broken archives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/update/zip_fixture.h"
#include "update/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using zip_fixture::Entry;
using zip_fixture::WriteZip;

// Fixture built on ZipSandbox, which supplies package() as the archive path and game() as the
// extraction folder; the helpers below write or alter the package file before a test opens it.
class ZipArchiveTest : public zip_fixture::ZipSandbox {
 protected:
  // Entry i holds i + 1 bytes of the digit '1' + i ("1", "22", "333"), so later checks can derive
  // each size and content from the index alone.
  void WriteThree() {
    WriteZip(package(), {{.name = "one.txt", .data = "1"},
                         {.name = "dir/two.txt", .data = "22"},
                         {.name = "three.txt", .data = "333"}});
  }

  // Replaces the first occurrence of from in the package.
  void Patch(const std::string& from, const std::string& to) {
    std::string bytes = ReadFile(package());
    const auto at = bytes.find(from);
    // Inside a void helper ASSERT_NE only returns from Patch, so the calling test keeps running
    // with the file unchanged if the pattern is missing.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    WriteFile(package(), bytes);
  }
};

// Two refusals are told apart: a null handle gives ZR_ARGS, while a handle whose kind is not the
// one open sets gives ZR_NOTOPEN, for each of the three entry points.
TEST_F(ZipArchiveTest, HandlesOtherThanAnOpenArchiveAreRefused) {
  ZipEntryInfo info;
  EXPECT_EQ(ZipArchive::entryInfo(nullptr, -1, &info), ZR_ARGS);
  EXPECT_EQ(ZipArchive::extractEntry(nullptr, 0, (game() / "x").string()), ZR_ARGS);
  EXPECT_EQ(ZipArchive::close(nullptr), ZR_ARGS);

  ZipHandle wrongKind;
  wrongKind.kind = 2;
  EXPECT_EQ(ZipArchive::entryInfo(&wrongKind, -1, &info), ZR_NOTOPEN);
  EXPECT_EQ(ZipArchive::extractEntry(&wrongKind, 0, (game() / "x").string()), ZR_NOTOPEN);
  EXPECT_EQ(ZipArchive::close(&wrongKind), ZR_NOTOPEN);
}

TEST_F(ZipArchiveTest, CountsAndRefusesIndicesOutOfRange) {
  WriteThree();
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  ZipEntryInfo info;
  info.name = "stale";
  // Index -1 asks for the archive as a whole: info.index receives the entry count (3 here), and
  // name and size are cleared, which the "stale" name set beforehand makes visible.
  EXPECT_EQ(ZipArchive::entryInfo(handle, -1, &info), ZR_OK);
  EXPECT_EQ(info.index, 3);
  EXPECT_EQ(info.name, "");
  EXPECT_EQ(info.uncompressedSize, 0);

  // 3 is one past the last entry and -2 is below the -1 counting request; both fail and reset
  // every field to zero or empty instead of leaving the caller's values.
  for (const std::int32_t index : {3, -2}) {
    info.index = 7;
    info.name = "stale";
    info.uncompressedSize = 9;
    EXPECT_EQ(ZipArchive::entryInfo(handle, index, &info), ZR_ARGS) << index;
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.uncompressedSize, 0);
  }
  // extractEntry has no counting form, so -1 is out of range for it.
  EXPECT_EQ(ZipArchive::extractEntry(handle, 3, (game() / "x").string()), ZR_ARGS);
  EXPECT_EQ(ZipArchive::extractEntry(handle, -1, (game() / "x").string()), ZR_ARGS);
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
}

TEST_F(ZipArchiveTest, AnyOrderOfIndicesFindsTheRightEntry) {
  WriteThree();
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  // Jumps backwards and forwards and repeats indices, so a lookup cannot depend on entries being
  // read in sequence.
  const std::vector<std::pair<int, std::string>> order = {{2, "three.txt"},   {0, "one.txt"},
                                                          {1, "dir/two.txt"}, {1, "dir/two.txt"},
                                                          {2, "three.txt"},   {1, "dir/two.txt"}};
  for (const auto& [index, name] : order) {
    ZipEntryInfo info;
    ASSERT_EQ(ZipArchive::entryInfo(handle, index, &info), ZR_OK);
    EXPECT_EQ(info.index, index);
    EXPECT_EQ(info.name, name);
    EXPECT_EQ(info.uncompressedSize, index + 1);
    // Extraction after a lookup of another index still takes its own entry's data.
    EXPECT_EQ(ZipArchive::extractEntry(handle, index, (game() / "out").string()), ZR_OK);
    // For index 2 this expects "333": index + 1 copies of the character '1' + index.
    EXPECT_EQ(ReadFile(game() / "out"), std::string(index + 1, static_cast<char>('1' + index)));
  }
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
}

TEST_F(ZipArchiveTest, AnEmptyArchiveHasNoEntries) {
  // An archive with no entries still opens; counting gives 0, and index 0 is already out of range.
  WriteZip(package(), {});
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  ZipEntryInfo info;
  EXPECT_EQ(ZipArchive::entryInfo(handle, -1, &info), ZR_OK);
  EXPECT_EQ(info.index, 0);
  EXPECT_EQ(ZipArchive::entryInfo(handle, 0, &info), ZR_ARGS);
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
}

TEST_F(ZipArchiveTest, FilesThatAreNoArchiveDoNotOpen) {
  WriteThree();
  // The valid bytes are read once so the broken variants can be cut from them.
  const std::string archive = ReadFile(package());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text", "<html>404 Not Found</html>\n"},
      {"empty", ""},
      {"central directory cut off", archive.substr(0, archive.size() - 30)},
      {"only the local entries", archive.substr(0, archive.find("PK\x01\x02"))},
      // Found by fuzzing: a zip64 locator so near the start that its record would lie before it.
      {"zip64 locator near the start",
       std::string("P\0\0\n\2\0\0\0\0\0\0PK\6\7\0\0\0\0\xd9\3\0\0\0\0\0\0\1\0\0\0"
                   "PK\5\6\0\0\0\0\5\0\5\0\xcf\1\0\0\xff\xff\xff\xff\0\0",
                   53)},
  };
  // Every case overwrites the same package file, and open must return null for each.
  for (const auto& [what, bytes] : cases) {
    WriteFile(package(), bytes);
    EXPECT_EQ(ZipArchive::open(package().string(), nullptr), nullptr) << what;
  }
  // A path that does not exist and a path that is a folder also fail to open.
  EXPECT_EQ(ZipArchive::open((sandbox_ / "missing.zip").string(), nullptr), nullptr);
  EXPECT_EQ(ZipArchive::open(game().string(), nullptr), nullptr);
}

TEST_F(ZipArchiveTest, ALocalHeaderThatDisagreesIsCorrupt) {
  WriteThree();
  // Only the first local header's signature changes; the central directory still lists entry 0, so
  // open succeeds and the mismatch appears only when that entry is looked up or extracted.
  Patch("PK\x03\x04", "PK\x07\x07");
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  ZipEntryInfo info;
  EXPECT_EQ(ZipArchive::entryInfo(handle, 0, &info), ZR_CORRUPT);
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, (game() / "one.txt").string()), ZR_CORRUPT);
  // The handle stays usable for the other entries.
  EXPECT_EQ(ZipArchive::entryInfo(handle, 1, &info), ZR_OK);
  EXPECT_EQ(info.name, "dir/two.txt");
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
  // The failed extraction left nothing in the game folder.
  EXPECT_EQ(zip_fixture::ListTree(game()), std::set<std::string>{});
}

TEST_F(ZipArchiveTest, ALocalExtraFieldPastTheFileEndCannotBeRead) {
  WriteZip(package(),
           {{.name = "a.txt", .data = "a", .localExtra = std::string("zz\x01\x00!", 5)}});
  // The local extra field's length (at offset 28) grows past the end of the file.
  std::string bytes = ReadFile(package());
  // In the local header the extra-field length is a little-endian 16-bit field at bytes 28 and 29;
  // checking that it holds 5 confirms the replace hits the right bytes.
  ASSERT_EQ(bytes.substr(28, 2), std::string("\x05\x00", 2));
  // 0xffff claims 65535 extra bytes, far beyond the end of the file, so the lookup fails with
  // ZR_READ rather than ZR_CORRUPT.
  bytes.replace(28, 2, "\xff\xff");
  WriteFile(package(), bytes);
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  ZipEntryInfo info;
  EXPECT_EQ(ZipArchive::entryInfo(handle, 0, &info), ZR_READ);
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
}

}  // namespace
