// Extraction into a sandbox: what lands in the target folder, and that nothing lands beside it.
// Also a Windows test, run under Wine: names, levels and lengths meet the Win32 file layer there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/update/zip_fixture.h"
#include "update/zip_archive.h"
#include "update/zip_times.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using zip_fixture::Entry;
using zip_fixture::kHostDos;
using zip_fixture::kUtf8NameFlag;
using zip_fixture::ListTree;
using zip_fixture::MadeBy;
using zip_fixture::Text;
using zip_fixture::UnixMode;
using zip_fixture::WriteZip;
using Paths = std::set<std::string>;

// File type and permission bits as stat gives them, without following a link. Windows files carry
// no mode: there only the write bits mean something, cleared for a read-only file.
unsigned Mode(const fs::path& path) {
  // symlink_status keeps a link from reporting its target's type; anything neither regular nor a
  // folder gets type 0.
  const fs::file_status status = fs::symlink_status(path);
  const unsigned type = status.type() == fs::file_type::regular     ? S_IFREG
                        : status.type() == fs::file_type::directory ? S_IFDIR
                                                                    : 0u;
  // perms::mask keeps the set-user-ID, set-group-ID and sticky bits too, so comparisons against
  // 0755 also prove those bits are absent.
  return type | static_cast<unsigned>(status.permissions() & fs::perms::mask);
}

// The path a UTF-8 text names: std::filesystem does not take narrow text for UTF-8 on Windows.
fs::path Utf8Path(const std::string& text) {
  // Building from a char8_t string makes path treat the bytes as UTF-8 on every platform.
  return fs::path(std::u8string(text.begin(), text.end()));
}

struct Seconds {
  std::int64_t write;
  std::int64_t access;
};

// The last write and last access times, in whole seconds since 1970.
Seconds FileSeconds(const fs::path& path) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << path;
  const auto seconds = [](FILETIME time) {
    // FILETIME counts 100-nanosecond ticks from 1601; subtracting 116444736000000000 ticks moves
    // the start to 1970, and dividing by 10^7 gives seconds.
    const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>((ticks - 116444736000000000u) / 10000000u);
  };
  return {seconds(data.ftLastWriteTime), seconds(data.ftLastAccessTime)};
#else
  struct stat status {};
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return {status.st_mtim.tv_sec, status.st_atim.tv_sec};
#endif
}

class ZipExtractTest : public zip_fixture::ZipSandbox {
 protected:
  // Every occurrence of from in the package becomes to (of the same length).
  void PatchAll(const std::string& from, const std::string& to) {
    std::string bytes = ReadFile(package());
    // The search resumes one past the match start; because to has the same length as from, the
    // replace shifts no later bytes.
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
      bytes.replace(at, from.size(), to);
    }
    WriteFile(package(), bytes);
  }
};

TEST_F(ZipExtractTest, MakesTheFoldersAndFilesOfEveryKindOfEntry) {
  const std::string big = Text(100000);
  // Covers a DOS folder marked by attribute 0x10, a backslash-separated name, the same data stored
  // and deflated, an empty file, a name with a drive prefix, a folder marked only by its trailing
  // slash, and a nested Unix folder whose parents have no entries.
  WriteZip(package(),
           {{.name = "data/", .versionMadeBy = MadeBy(kHostDos), .externalAttributes = 0x10},
            {.name = "data\\sub\\a.txt", .data = "backslashes separate levels"},
            {.name = "mqtdr/game.exe",
             .data = big,
             .externalAttributes = UnixMode(0100755),
             .method = 0},
            {.name = "mqtdr/game.dat", .data = big},
            {.name = "empty.txt"},
            {.name = "C:\\temp\\b.txt", .data = "b"},
            // Java's zip writer marks folders by their name alone.
            {.name = "docs/", .versionMadeBy = MadeBy(kHostDos), .externalAttributes = 0},
            {.name = "deep/er/still/", .externalAttributes = UnixMode(040755)}});
  ASSERT_EQ(ExtractAll(), ZR_OK);
  // "C:\\temp\\b.txt" lands as temp/b.txt, so the drive prefix is dropped instead of the entry
  // being refused, and missing parents such as deep/er/ are created.
  EXPECT_EQ(
      ListTree(game()),
      (Paths{"data/", "data/sub/", "data/sub/a.txt", "mqtdr/", "mqtdr/game.exe", "mqtdr/game.dat",
             "empty.txt", "temp/", "temp/b.txt", "docs/", "deep/", "deep/er/", "deep/er/still/"}));
  EXPECT_EQ(ReadFile(game() / "data/sub/a.txt"), "backslashes separate levels");
  EXPECT_EQ(ReadFile(game() / "mqtdr/game.exe"), big);
  EXPECT_EQ(ReadFile(game() / "mqtdr/game.dat"), big);
  EXPECT_EQ(fs::file_size(game() / "empty.txt"), 0u);
  EXPECT_EQ(ReadFile(game() / "temp/b.txt"), "b");
#ifndef _WIN32
  // Only POSIX keeps the entry's 0755; Windows has no mode to compare.
  EXPECT_EQ(Mode(game() / "mqtdr/game.exe"), S_IFREG | 0755u);
#endif
  // OutsideGame stays empty: nothing is written beside the game folder.
  EXPECT_EQ(OutsideGame(), Paths{});
}

// Archivers on a Chinese Windows system write names in code page 936 and leave the UTF-8 flag
// clear. Read as UTF-8, both names below would be "mqtdr/????.txt", one file over the other.
TEST_F(ZipExtractTest, NamesFromChineseWindowsArchiversAreReadInTheirCodePage) {
  // The first two names have the DOS host and no UTF-8 flag, so they are decoded as code page 936;
  // the third is valid UTF-8 under the fixture's default host and is kept; the fourth carries the
  // UTF-8 flag but is not valid UTF-8 and comes out with replacement characters, as the expected
  // list shows.
  WriteZip(package(),
           {{.name = "mqtdr/\xD3\xCE\xCF\xB7.txt", .data = "a", .versionMadeBy = MadeBy(kHostDos)},
            {.name = "mqtdr/\xD6\xD0\xCE\xC4.txt", .data = "b", .versionMadeBy = MadeBy(kHostDos)},
            {.name = "mqtdr/\xE6\x95\xB0\xE6\x8D\xAE.txt", .data = "c"},
            {.name = "mqtdr/\xCA\xFD.txt", .data = "d", .flags = kUtf8NameFlag}});
  ASSERT_EQ(ExtractAll(), ZR_OK);
  EXPECT_EQ(ListTree(game()), (Paths{"mqtdr/", "mqtdr/游戏.txt", "mqtdr/中文.txt", "mqtdr/数据.txt",
                                     "mqtdr/\xEF\xBF\xBD\xEF\xBF\xBD.txt"}));
  EXPECT_EQ(ReadFile(game() / Utf8Path("mqtdr/游戏.txt")), "a");
  EXPECT_EQ(ReadFile(game() / Utf8Path("mqtdr/中文.txt")), "b");
}

// Sets the process's umask for one test and puts the previous one back.
class ScopedUmask {
 public:
  // umask returns the previous mask, which is kept for the destructor to restore.
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }
  // A copy would restore the mask a second time.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

TEST_F(ZipExtractTest, KeepsPermissionBitsLessTheUmaskButMakesNoLinksOrSpecialFiles) {
  // With 022 the group and other write bits are removed from whatever an entry asks for: 0666
  // becomes 0644 and 0777 becomes 0755.
  const ScopedUmask mask(022);
  WriteZip(package(),
           {{.name = "read-only", .data = "r", .externalAttributes = UnixMode(0100444)},
            {.name = "dos-read-only",
             .data = "d",
             .versionMadeBy = MadeBy(kHostDos),
             .externalAttributes = 0x21},
            {.name = "set-user-id", .data = "s", .externalAttributes = UnixMode(0104755)},
            {.name = "link", .data = "../../etc/passwd", .externalAttributes = UnixMode(0120777)},
            {.name = "fifo", .externalAttributes = UnixMode(0010640)},
            {.name = "open-to-all.exe", .data = "x", .externalAttributes = UnixMode(0100777)},
            {.name = "writable-by-all", .data = "w", .externalAttributes = UnixMode(0100666)}});
  ASSERT_EQ(ExtractAll(), ZR_OK);
#ifndef _WIN32
  EXPECT_EQ(Mode(game() / "read-only"), S_IFREG | 0444u);
#endif
  // The portable part: on Windows read-only shows only as missing write bits, for both the Unix
  // 0444 entry and the DOS attribute 0x21.
  EXPECT_EQ(Mode(game() / "read-only") & (S_IFMT | 0222u), unsigned{S_IFREG});
  EXPECT_EQ(Mode(game() / "dos-read-only") & (S_IFMT | 0222u), unsigned{S_IFREG});
#ifndef _WIN32
  // The set-user-ID bit 04000 is dropped; the link and the fifo come out as regular files with
  // their permission bits less the umask.
  EXPECT_EQ(Mode(game() / "set-user-id"), S_IFREG | 0755u);
  EXPECT_EQ(Mode(game() / "link"), S_IFREG | 0755u);
  EXPECT_EQ(Mode(game() / "fifo"), S_IFREG | 0640u);
  EXPECT_EQ(Mode(game() / "open-to-all.exe"), S_IFREG | 0755u);
  EXPECT_EQ(Mode(game() / "writable-by-all"), S_IFREG | 0644u);
#endif
  EXPECT_EQ(Mode(game() / "link") & S_IFMT, unsigned{S_IFREG});
  // The link's target text becomes the content of an ordinary file.
  EXPECT_EQ(ReadFile(game() / "link"), "../../etc/passwd");
  EXPECT_EQ(Mode(game() / "fifo") & S_IFMT, unsigned{S_IFREG});
}

TEST_F(ZipExtractTest, ALinkEntryNeverLeadsALaterEntryOutside) {
  // The first entry is a link to the sandbox path and the second tries to write through it.
  WriteZip(package(),
           {{.name = "escape", .data = sandbox_.str(), .externalAttributes = UnixMode(0120777)},
            {.name = "escape/planted.txt", .data = "planted"}});
  // Because "escape" was written as a regular file, "escape/planted.txt" cannot be created under
  // it, so extraction fails with ZR_NOFILE and nothing appears outside.
  EXPECT_EQ(ExtractAll(), ZR_NOFILE);
  EXPECT_EQ(ReadFile(game() / "escape"), sandbox_.str());
  EXPECT_EQ(ListTree(game()), Paths{"escape"});
  EXPECT_EQ(OutsideGame(), Paths{});
}

TEST_F(ZipExtractTest, SetsTheWriteAndAccessTimes) {
  // An extended-timestamp block with the write time only (flags 1): 2001-09-09 01:46:40 UTC.
  const std::string timestamp("UT\x05\x00\x01\x00\xca\x9a\x3b", 9);
  WriteZip(package(), {{.name = "stamped", .data = "s", .localExtra = timestamp},
                       {.name = "dos", .data = "d"}});
  ASSERT_EQ(ExtractAll(), ZR_OK);
  // The fixture's DOS date and time, converted to FILETIME and then to seconds the same way as in
  // FileSeconds.
  const auto dosSeconds = static_cast<std::int64_t>(
      (DosDateTimeToFileTime(zip_fixture::kDosDateTime) - 116444736000000000u) / 10000000u);
  const Seconds stamped = FileSeconds(game() / "stamped");
  const Seconds dos = FileSeconds(game() / "dos");
  EXPECT_EQ(stamped.write, 1000000000);
  // The block carries only a write time, so the access time falls back to the DOS time; the entry
  // without a block gets the DOS time for both.
  EXPECT_EQ(stamped.access, dosSeconds);
  EXPECT_EQ(dos.write, dosSeconds);
  EXPECT_EQ(dos.access, dosSeconds);
}

TEST_F(ZipExtractTest, RefusesNamesThatWouldLeaveTheTargetFolder) {
  // Parent levels in slash, backslash and drive-relative form, a name that is only "..", a
  // 260-character name, and a name whose \x01 is later patched to NUL.
  const std::vector<std::string> names = {"../up.txt",           "a/../../up.txt", "..\\up.txt",
                                          "C:..\\up.txt",        "sub/..",         "..",
                                          std::string(260, 'n'), "nul\x01name"};
  for (const std::string& name : names) {
    WriteZip(package(), {{.name = "before.txt", .data = "ok"}, {.name = name, .data = "out"}});
    // PatchAll replaces every occurrence, so the NUL goes into both the local and the central
    // header name; for the other names the pattern is absent and the package stays as written.
    PatchAll("nul\x01name", std::string("nul\0name", 8));
    EXPECT_EQ(ExtractAll(), ZR_NOFILE) << name;
    // Also for a caller that extracts without looking at the name first.
    ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
    ASSERT_NE(handle, nullptr);
    // The entry's own name is refused even though the target path given here is harmless.
    EXPECT_EQ(ZipArchive::extractEntry(handle, 1, game().string() + "/x"), ZR_NOFILE) << name;
    EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
    // before.txt, extracted first, stays; the loop rewrites the package on each pass.
    EXPECT_EQ(ListTree(game()), Paths{"before.txt"}) << name;
    EXPECT_EQ(OutsideGame(), Paths{}) << name;
  }
}

TEST_F(ZipExtractTest, RefusesTargetsWithAParentLevel) {
  WriteZip(package(), {{.name = "x.txt", .data = "x"},
                       {.name = "d/", .externalAttributes = UnixMode(040755)}});
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  const std::string g = game().string();
  // Here the targets, not the entry names, hold ".." levels, mixing slash and backslash; a folder
  // entry is refused the same way.
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, g + "/../x.txt"), ZR_NOFILE);
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, g + "/sub/..\\..\\x.txt"), ZR_NOFILE);
  EXPECT_EQ(ZipArchive::extractEntry(handle, 1, g + "/d/../../out/"), ZR_NOFILE);
#ifdef _WIN32
  // Win32 drops the dots that end a level ("x.." is the folder "x"), and Wine only in part.
  const std::string dotted = "x..y";
#else
  const std::string dotted = "x..";
#endif
  // ".." inside a level name (..x, x..) is not a parent level, so the target is accepted.
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, g + "/..x/" + dotted + "\\x.txt"), ZR_OK);
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
  EXPECT_EQ(ListTree(game()), (Paths{"..x/", "..x/" + dotted + "/", "..x/" + dotted + "/x.txt"}));
  EXPECT_EQ(OutsideGame(), Paths{});
}

TEST_F(ZipExtractTest, RefusesTargetsOf260CharactersOrMore) {
  WriteZip(package(), {{.name = "x", .data = "x"}});
  // Levels of two-byte characters: the limit counts characters, not bytes.
  const auto targetOf = [&](std::size_t characters) {
    std::string target = game().string() + "/";
    std::size_t count = target.size();
    // Each full level adds 50 two-byte characters and a slash, 51 characters in 101 bytes; levels
    // are added while another one still fits below the limit, and 'x' then pads to the exact
    // count.
    for (; count + 51 < characters; count += 51) {
      for (int i = 0; i < 50; ++i) target += "\xC3\xA9";
      target += '/';
    }
    for (; count < characters; ++count) target += 'x';
    return target;
  };
  ZipHandle* handle = ZipArchive::open(package().string(), nullptr);
  ASSERT_NE(handle, nullptr);
  // A target of 259 characters is written; 260 is refused and creates nothing.
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, targetOf(259)), ZR_OK);
  EXPECT_EQ(ReadFile(Utf8Path(targetOf(259))), "x");
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, targetOf(260)), ZR_NOFILE);
  EXPECT_FALSE(fs::exists(Utf8Path(targetOf(260))));
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
}

TEST_F(ZipExtractTest, DataThatDoesNotCheckOutFails) {
  const std::string text = Text(50000);
  struct Case {
    const char* what;
    Entry entry;
    bool flip = false;
  };
  const std::vector<Case> cases = {
      {"deflated byte flipped", {.name = "a", .data = text}, true},
      {"stored byte flipped", {.name = "a", .data = text, .method = 0}, true},
      {"deflated past the declared size", {.name = "a", .data = text, .declaredSize = 40000}},
      {"deflated, ends early", {.name = "a", .data = text, .declaredSize = 60000}},
      {"stored past the declared size",
       {.name = "a", .data = text, .method = 0, .declaredSize = 40000}},
      {"stored, ends early", {.name = "a", .data = text, .method = 0, .declaredSize = 60000}},
  };
  for (const Case& c : cases) {
    fs::remove(game() / "a");
    WriteZip(package(), {c.entry});
    if (c.flip) {
      std::string bytes = ReadFile(package());
      // Byte 131 lies 100 bytes into the data: the 30-byte local header plus the one-byte name
      // "a", with no local extra field.
      bytes[30 + 1 + 100] ^= 0x55;  // past the 30-byte local header and the name
      WriteFile(package(), bytes);
    }
    // Every case fails with ZR_FLATE, whether the CRC or the length does not match.
    EXPECT_EQ(ExtractAll(), ZR_FLATE) << c.what;
    // Nothing is written past the declared size.
    if (fs::exists(game() / "a")) {
      // Cases without declaredSize are bounded by the text length.
      EXPECT_LE(fs::file_size(game() / "a"), c.entry.declaredSize.value_or(text.size())) << c.what;
    }
  }
}

TEST_F(ZipExtractTest, EncryptedEntriesNeedTheirPassword) {
  // Info-ZIP's zip, since Debian's minizip writes the encryption flag without encrypting.
  TempDir source;
  WriteFile(source / "deflated.txt", Text(20000));
  WriteFile(source / "stored.bin", "stored secret");
  // -P sets the password "right" and -n .bin stores the .bin file uncompressed, so both stored and
  // deflated decryption are covered.
  const std::string command = "cd '" + source.str() + "' && zip -q -P right -n .bin '" +
                              package().string() + "' deflated.txt stored.bin";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // The password is given at open; none, a different case, a prefix and an empty string all give
  // ZR_PASSWORD for both entries.
  for (const char* password : {static_cast<const char*>(nullptr), "wrong", "Right", "righ", ""}) {
    ZipHandle* handle = ZipArchive::open(package().string(), password);
    ASSERT_NE(handle, nullptr);
    for (const std::int32_t index : {0, 1}) {
      EXPECT_EQ(ZipArchive::extractEntry(handle, index, (game() / "out").string()), ZR_PASSWORD)
          << (password ? password : "no password") << " " << index;
    }
    EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
  }
  ASSERT_EQ(ExtractAll("right"), ZR_OK);
  EXPECT_EQ(ReadFile(game() / "deflated.txt"), Text(20000));
  EXPECT_EQ(ReadFile(game() / "stored.bin"), "stored secret");
}

TEST_F(ZipExtractTest, ReplacesReadOnlyFilesAsTheirEntriesSay) {
  const ScopedUmask mask(022);
  // old.txt is longer than its replacement, so a leftover tail would show.
  WriteFile(game() / "old.txt", std::string(1000, 'o'));
  for (const char* name : {"was-read-only.txt", "stays-read-only.txt", "untouched.txt"}) {
    WriteFile(game() / name, "mine");
    // Mode 0440 makes these files read-only before extraction.
    fs::permissions(game() / name, fs::perms::owner_read | fs::perms::group_read);
  }
  WriteZip(package(), {{.name = "old.txt", .data = "new"},
                       {.name = "was-read-only.txt", .data = "theirs"},
                       {.name = "stays-read-only.txt",
                        .data = "theirs too",
                        .externalAttributes = UnixMode(0100444)}});
  // Read-only targets are replaced; was-read-only ends at 0644 with the umask applied,
  // stays-read-only takes 0444 from its entry, and untouched.txt, which has no entry, keeps 0440.
  EXPECT_EQ(ExtractAll(), ZR_OK);
  EXPECT_EQ(ReadFile(game() / "old.txt"), "new");
  EXPECT_EQ(ReadFile(game() / "was-read-only.txt"), "theirs");
  EXPECT_EQ(ReadFile(game() / "stays-read-only.txt"), "theirs too");
#ifndef _WIN32
  EXPECT_EQ(Mode(game() / "was-read-only.txt"), S_IFREG | 0644u);
  EXPECT_EQ(Mode(game() / "stays-read-only.txt"), S_IFREG | 0444u);
  EXPECT_EQ(Mode(game() / "untouched.txt"), S_IFREG | 0440u);
#endif
  EXPECT_NE(Mode(game() / "was-read-only.txt") & 0200u, 0u);
  EXPECT_EQ(Mode(game() / "stays-read-only.txt") & 0222u, 0u);
  EXPECT_EQ(Mode(game() / "untouched.txt") & 0222u, 0u);
  // Nothing of the replacements stays beside them.
  EXPECT_EQ(ListTree(game()),
            (Paths{"old.txt", "stays-read-only.txt", "untouched.txt", "was-read-only.txt"}));
}

TEST_F(ZipExtractTest, AFolderThatCannotBeMadeFails) {
  // A file already holds the folder's name and is not removed.
  WriteFile(game() / "logs", "in the way");
  WriteZip(package(), {{.name = "logs/", .externalAttributes = UnixMode(040755)}});
  EXPECT_EQ(ExtractAll(), ZR_NOFILE);
  EXPECT_EQ(ReadFile(game() / "logs"), "in the way");
}

TEST_F(ZipExtractTest, RelativeTargetsStartInTheFolderCurrentAtOpen) {
  WriteZip(package(), {{.name = "a.txt", .data = "a"}});
  struct RestoreCurrentFolder {
    // The destructor restores the current folder even when an ASSERT ends the test early.
    ~RestoreCurrentFolder() { fs::current_path(previous); }
    fs::path previous = fs::current_path();
  } restore;
  // open resolves the relative package path against game(); the current folder then changes before
  // extraction.
  fs::current_path(game());
  ZipHandle* handle = ZipArchive::open("../package.zip", nullptr);
  fs::current_path(sandbox_.path());
  ASSERT_NE(handle, nullptr);
  // Relative targets resolve against game(), the folder current at open, not the sandbox now
  // current; backslash separates levels here too.
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, "rel\\sub/a.txt"), ZR_OK);
  EXPECT_EQ(ZipArchive::extractEntry(handle, 0, "plain.txt"), ZR_OK);
  EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
  EXPECT_EQ(ListTree(game()), (Paths{"rel/", "rel/sub/", "rel/sub/a.txt", "plain.txt"}));
  EXPECT_EQ(OutsideGame(), Paths{});
}

TEST_F(ZipExtractTest, ExtractsWhatInfoZipWrites) {
  TempDir source;
  WriteFile(source / "bin/run.sh", "#!/bin/sh\necho run\n");
  fs::permissions(source / "bin/run.sh", fs::perms::owner_exec | fs::perms::group_exec,
                  fs::perm_options::add);
  WriteFile(source / "data/readme.txt", Text(30000));
  WriteFile(source / "data/music.ogg", Text(5000));
  fs::create_directory(source / "data/empty");
  // touch sets readme's write time to 1500000000 so the time zip records can be checked after
  // extraction; -r includes the empty folder and -n .ogg stores the music file uncompressed.
  const std::string command = "cd '" + source.str() +
                              "' && touch -d @1500000000 data/readme.txt && "
                              "zip -q -r -n .ogg '" +
                              package().string() + "' bin data";
  ASSERT_EQ(std::system(command.c_str()), 0);

  ASSERT_EQ(ExtractAll(), ZR_OK);
  EXPECT_EQ(ListTree(game()), (Paths{"bin/", "bin/run.sh", "data/", "data/empty/",
                                     "data/readme.txt", "data/music.ogg"}));
  EXPECT_EQ(ReadFile(game() / "bin/run.sh"), ReadFile(source / "bin/run.sh"));
  EXPECT_EQ(ReadFile(game() / "data/readme.txt"), Text(30000));
  EXPECT_EQ(ReadFile(game() / "data/music.ogg"), Text(5000));
  // The execute bits added at the source survive extraction.
  EXPECT_EQ(Mode(game() / "bin/run.sh"), Mode(source / "bin/run.sh"));
  EXPECT_EQ(FileSeconds(game() / "data/readme.txt").write, 1500000000);
}

TEST_F(ZipExtractTest, MethodsOtherThanStoredAndDeflatedFail) {
  TempDir source;
  WriteFile(source / "packed.txt", Text(10000));
  // -Z bzip2 picks a compression method other than stored or deflated.
  const std::string command =
      "cd '" + source.str() + "' && zip -q -Z bzip2 '" + package().string() + "' packed.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The unsupported method fails with ZR_FLATE and leaves no file behind.
  EXPECT_EQ(ExtractAll(), ZR_FLATE);
  EXPECT_EQ(ListTree(game()), Paths{});
}

}  // namespace
