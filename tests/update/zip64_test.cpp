// zip64 as the tools that write it for clients over 4 GB or 65,535 entries write it: Info-ZIP's
// `zip -fz` and Python's zipfile with force_zip64, end records that are unusual but sound, and
// end records or headers that contradict each other.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/update/zip_fixture.h"
#include "update/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using zip_fixture::ListTree;
using zip_fixture::Text;
using Paths = std::set<std::string>;

// ASSERT_EQ in a void helper returns only from RunShell: a failing command marks the test failed,
// but the caller carries on.
void RunShell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The client both makers pack: a folder, deflated text, a stored file and an executable.
void WriteClient(const fs::path& dir) {
  WriteFile(dir / "data/text.txt", Text(50000));
  WriteFile(dir / "data/stored.bin", "stored as it is");
  WriteFile(dir / "game.exe", "#!/bin/sh\n");
  // owner_all | group_read is 0700 | 0040 = 0740, the mode ExpectTheClient looks for after
  // extraction.
  fs::permissions(dir / "game.exe", fs::perms::owner_all | fs::perms::group_read);
}

void MakeWithInfoZip(const fs::path& client, const fs::path& package) {
  // -fz forces zip64 records even for this small client, -n .bin keeps .bin files stored and not
  // deflated, and -r from inside the client folder makes entry names relative to it.
  RunShell("cd '" + client.string() + "' && zip -q -fz -n .bin -r '" + package.string() + "' .");
}

void MakeWithPython(const fs::path& client, const fs::path& package) {
  // The script goes beside the package and not into the client folder it walks, so it is never
  // packed itself.
  const fs::path script = package.parent_path() / "make_zip64.py";
  // The script walks the client in sorted order and adds a folder entry for each subfolder. It
  // writes every file with force_zip64, so each local header carries zip64 sizes.
  // ZipInfo.from_file takes each file's mode, and .bin files are stored, as Info-ZIP's -n does.
  WriteFile(
      script,
      "import os, sys, zipfile\n"
      "root, out = sys.argv[1], sys.argv[2]\n"
      "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for folder, dirs, files in sorted(os.walk(root)):\n"
      "        rel = os.path.relpath(folder, root)\n"
      "        if rel != '.': z.mkdir(rel)\n"
      "        for name in sorted(files):\n"
      "            path = os.path.join(folder, name)\n"
      "            info = zipfile.ZipInfo.from_file(path, os.path.relpath(path, root))\n"
      "            stored = name.endswith('.bin')\n"
      "            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED\n"
      "            with open(path, 'rb') as f, z.open(info, 'w', force_zip64=True) as w:\n"
      "                w.write(f.read())\n");
  RunShell("python3 '" + script.string() + "' '" + client.string() + "' '" + package.string() +
           "'");
}

// Offsets of the last occurrence of each record's signature.
std::size_t Last(const std::string& bytes, const char* signature) {
  return bytes.rfind(std::string(signature, 4));
}

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
  // The value goes out little-endian: byte i gets bits 8i to 8i+7, so PutLe(b, at, 60, 8) writes
  // 0x3C and then seven zero bytes.
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class Zip64Test : public zip_fixture::ZipSandbox {
 protected:
  void SetUp() override {
    ZipSandbox::SetUp();
    // The client is written once per test, and each maker packs it from client_ into package().
    WriteClient(client_.path());
  }

  void ExpectTheClient() {
    EXPECT_EQ(ListTree(game()), (Paths{"data/", "data/text.txt", "data/stored.bin", "game.exe"}));
    EXPECT_EQ(ReadFile(game() / "data/text.txt"), Text(50000));
    EXPECT_EQ(ReadFile(game() / "data/stored.bin"), "stored as it is");
    struct stat status {};
    ASSERT_EQ(stat((game() / "game.exe").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0740u);
  }

  TempDir client_;
};

TEST_F(Zip64Test, PackagesOfInfoZipAndPythonExtract) {
  for (const auto& make : {MakeWithInfoZip, MakeWithPython}) {
    // Clears the previous maker's package and extracted files, so each maker's output is judged on
    // its own.
    fs::remove(package());
    fs::remove_all(game());
    fs::create_directory(game());
    make(client_.path(), package());
    ASSERT_EQ(ExtractAll(), ZR_OK);
    ExpectTheClient();
  }
}

TEST_F(Zip64Test, EntriesPastFourGigabytesAreFound) {
  // A sparse file: the entry's local header lies 5 GB in, after a hole that is never read.
  RunShell(
      "python3 -c \"import sys, zipfile\nf = open(sys.argv[1], 'wb'); f.seek(5 << 30)\n"
      "with zipfile.ZipFile(f, 'w') as z: z.writestr('far.txt', b'far away')\" '" +
      package().string() + "'");
  // 5 << 30 is 5,368,709,120, past 0xFFFFFFFF, so the entry's header offset can only be given by
  // its zip64 field.
  ASSERT_EQ(ExtractAll(), ZR_OK);
  EXPECT_EQ(ReadFile(game() / "far.txt"), "far away");
}

struct EndCase {
  const char* name;
  std::function<void(std::string&)> change;  // of Info-ZIP's package
  // When true, extraction succeeds and yields the whole client. When false, ZipArchive::open gives
  // null.
  bool opens;
};

class Zip64EndTest : public Zip64Test, public testing::WithParamInterface<EndCase> {};

TEST_P(Zip64EndTest, ReadsEndRecordsStrictly) {
  MakeWithInfoZip(client_.path(), package());
  std::string bytes = ReadFile(package());
  // Each case edits a fresh copy of Info-ZIP's output in memory, then the package is rewritten
  // with it.
  GetParam().change(bytes);
  WriteFile(package(), bytes);
  if (GetParam().opens) {
    ASSERT_EQ(ExtractAll(), ZR_OK);
    ExpectTheClient();
  } else {
    EXPECT_EQ(ZipArchive::open(package(), nullptr), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Zip64EndTest,
    testing::Values(
        EndCase{"AsItIs", [](std::string&) {}, true},
        // As 7-Zip writes it: every field of the plain end record defers to the zip64 one.
        EndCase{"EveryFieldDeferred",
                [](std::string& bytes) {
                  // In the plain end record, +4 and +6 are the disk numbers, +8 and +10 the entry
                  // counts, +12 the directory size and +16 its offset. All are set to all ones,
                  // which sends a reader to the zip64 record.
                  const std::size_t end = Last(bytes, "PK\x05\x06");
                  for (const std::size_t at : {end + 4, end + 6, end + 8, end + 10}) {
                    PutLe(bytes, at, 0xFFFF, 2);
                  }
                  PutLe(bytes, end + 12, 0xFFFFFFFF, 4);
                  PutLe(bytes, end + 16, 0xFFFFFFFF, 4);
                },
                true},
        EndCase{"Zip64RecordWithExtensibleData",
                [](std::string& bytes) {
                  // The 16 extra bytes go just before the locator, at the end of the zip64 record.
                  // Its size field at +4 counts the record after its first 12 bytes and grows from
                  // 44 to 60. The locator still points at the record, which has not moved.
                  const std::size_t zip64 = Last(bytes, "PK\x06\x06");
                  bytes.insert(Last(bytes, "PK\x06\x07"), std::string(16, 'x'));
                  PutLe(bytes, zip64 + 4, 44 + 16, 8);
                },
                true},
        EndCase{"CommentHoldingAFakeEndRecord",
                [](std::string& bytes) {
                  // A 22-byte end record with zero counts. The real record's comment length at +20
                  // becomes 22, so the fake is its comment and the last end signature in the file.
                  // The archive still has to open, so the fake must not be taken for the end.
                  const std::string fake = std::string("PK\x05\x06", 4) + std::string(18, '\0');
                  PutLe(bytes, Last(bytes, "PK\x05\x06") + 20, fake.size(), 2);
                  bytes += fake;
                },
                true},
        EndCase{"CountThatContradictsZip64",
                [](std::string& bytes) { PutLe(bytes, Last(bytes, "PK\x05\x06") + 10, 2, 2); },
                false},
        EndCase{"DirectorySizeThatContradictsZip64",
                [](std::string& bytes) {
                  // The plain directory size is set to all ones so that it defers. The zip64
                  // directory size at +40 is changed by one in its low byte, so it no longer
                  // matches the directory.
                  const std::size_t zip64 = Last(bytes, "PK\x06\x06");
                  PutLe(bytes, Last(bytes, "PK\x05\x06") + 12, 0xFFFFFFFF, 4);
                  bytes[zip64 + 40] = static_cast<char>(bytes[zip64 + 40] - 1);
                },
                false},
        EndCase{"LocatorPointingElsewhere",
                [](std::string& bytes) {
                  const std::size_t locator = Last(bytes, "PK\x06\x07");
                  // The locator's offset field at +8 is aimed 8 bytes before the zip64 end record,
                  // where no record begins.
                  PutLe(bytes, locator + 8, Last(bytes, "PK\x06\x06") - 8, 8);
                },
                false},
        EndCase{"MoreEntriesThanTheDirectoryHolds",
                [](std::string& bytes) {
                  // Both plain counts defer, while the zip64 counts at +24 and +32 claim 5
                  // entries, one more than the four the client packs.
                  const std::size_t zip64 = Last(bytes, "PK\x06\x06");
                  PutLe(bytes, Last(bytes, "PK\x05\x06") + 8, 0xFFFF, 2);
                  PutLe(bytes, Last(bytes, "PK\x05\x06") + 10, 0xFFFF, 2);
                  PutLe(bytes, zip64 + 24, 5, 8);
                  PutLe(bytes, zip64 + 32, 5, 8);
                },
                false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Zip64Test, SignatureBytesInANameAreOnlyAName) {
  // 19 bytes: the end, locator, zip64 end and central signatures, 4 bytes each, with three spaces
  // between them. They sit in both headers, ahead of the real end records.
  const std::string name = std::string("PK\x05\x06 PK\x06\x07 PK\x06\x06 PK\x01\x02", 19);
  zip_fixture::WriteZip(package(), {{.name = name, .data = "odd"}, {.name = "b", .data = "b"}});
  ASSERT_EQ(ExtractAll(), ZR_OK);
  EXPECT_EQ(ReadFile(game() / "b"), "b");
  // Exactly the oddly named file and b.
  EXPECT_EQ(ListTree(game()).size(), 2u);
}

TEST_F(Zip64Test, HeadersThatDisagreeWithTheirZip64FieldsAreCorrupt) {
  MakeWithInfoZip(client_.path(), package());
  const std::string original = ReadFile(package());
  // data/text.txt's central record defers its uncompressed size to its zip64 field.
  const std::size_t central = original.find(std::string("PK\x01\x02", 4));
  const std::size_t textEntry = original.find("data/text.txt", central);
  ASSERT_NE(textEntry, std::string::npos);
  // 13 is the length of "data/text.txt", so the search starts where the central record's extra
  // field begins.
  const std::size_t centralExtra = textEntry + 13;
  // Header ID 0x0001 with 8 bytes of data: the zip64 field holding only the uncompressed size.
  const std::size_t zip64Field = original.find(std::string("\x01\x00\x08\x00", 4), centralExtra);
  // The first copy of the name is the local header's, since local headers come before the central
  // directory.
  const std::size_t local = original.find("data/text.txt");
  // In the local header the zip64 field has 16 bytes, both sizes. +12 skips its 4-byte header and
  // the 8-byte uncompressed size and lands on the compressed size's low byte.
  const std::size_t localZip64 = original.find(std::string("\x01\x00\x10\x00", 4), local);

  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    ZipResult result;  // ZR_NOFILE: the archive does not open
  };
  // 'z' replaces the field's ID, so the central record defers its size to a zip64 field it no
  // longer has, and the archive does not open. Flipping the low bit of either stored size makes
  // the two headers disagree, and the entry reads as corrupt.
  const std::vector<Case> cases = {
      {"central zip64 field missing", [&](std::string& b) { b[zip64Field] = 'z'; }, ZR_NOFILE},
      {"central zip64 size disagrees", [&](std::string& b) { b[zip64Field + 4] ^= 1; }, ZR_CORRUPT},
      {"local zip64 size disagrees", [&](std::string& b) { b[localZip64 + 12] ^= 1; }, ZR_CORRUPT},
  };
  // Each case starts from the unaltered bytes, so only one field differs at a time.
  for (const Case& test : cases) {
    std::string bytes = original;
    test.change(bytes);
    WriteFile(package(), bytes);
    EXPECT_EQ(ExtractAll(), test.result) << test.what;
    // No case leaves even part of data/text.txt behind.
    EXPECT_FALSE(fs::exists(game() / "data/text.txt")) << test.what;
  }
}

}  // namespace
