// Small zip archives for the extraction layer's tests, written with minizip's writer so that each
// header field a test is about can be set, and a sandbox to extract them into.
#pragma once

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "update/zip_archive.h"

namespace zip_fixture {

namespace fs = std::filesystem;

constexpr std::uint32_t MadeBy(std::uint32_t host) {
  return (host << 8) | 20;
}
constexpr std::uint32_t UnixMode(std::uint32_t mode) {
  return mode << 16;
}
constexpr std::uint32_t kHostDos = 0;
constexpr std::uint32_t kHostUnix = 3;
constexpr std::uint32_t kUtf8NameFlag = 0x0800;

// 2021-06-15 12:30:00 as an MS-DOS date (upper 16 bits) and time (lower 16 bits).
constexpr std::uint32_t kDosDateTime =
    ((2021u - 1980u) << 25) | (6u << 21) | (15u << 16) | (12u << 11) | (30u << 5);

struct Entry {
  std::string name{};
  std::string data{};
  std::uint32_t versionMadeBy = MadeBy(kHostUnix);
  std::uint32_t externalAttributes = UnixMode(0100644);
  std::string localExtra{};
  int method = Z_DEFLATED;
  const char* password = nullptr;
  // When set, the data is written raw under this declared uncompressed size (and the real CRC-32).
  std::optional<std::uint64_t> declaredSize{};
  // General purpose flags, such as kUtf8NameFlag.
  std::uint32_t flags = 0;
};

inline std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline void WriteZip(const fs::path& path, const std::vector<Entry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const Entry& entry : entries) {
    zip_fileinfo info{};
    info.dosDate = kDosDateTime;
    info.external_fa = entry.externalAttributes;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                           static_cast<uInt>(entry.data.size()));
    const bool raw = entry.declaredSize.has_value();
    const std::string payload =
        raw && entry.method == Z_DEFLATED ? RawDeflate(entry.data) : entry.data;
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, entry.localExtra.data(),
                                      static_cast<uInt>(entry.localExtra.size()), nullptr, 0,
                                      nullptr, entry.method, entry.method == 0 ? 0 : 6, raw ? 1 : 0,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, entry.password,
                                      crc, entry.versionMadeBy, entry.flags, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, payload.data(), static_cast<unsigned>(payload.size())),
              ZIP_OK);
    ASSERT_EQ(raw ? zipCloseFileInZipRaw64(zip, *entry.declaredSize, crc) : zipCloseFileInZip(zip),
              ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Text that deflate shrinks a lot, long enough to take several 16384-byte rounds.
inline std::string Text(std::size_t size) {
  std::string text;
  for (std::size_t line = 0; text.size() < size; ++line) {
    text += "line " + std::to_string(line) + " of the client's data\n";
  }
  text.resize(size);
  return text;
}

// Every path below root, relative, folders ending in "/".
inline std::set<std::string> ListTree(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(item.path(), root).generic_string();
    if (item.is_directory() && !item.is_symlink()) relative += '/';
    paths.insert(relative);
  }
  return paths;
}

// A sandbox holding the package and the folder the package is extracted into.
class ZipSandbox : public ::testing::Test {
 protected:
  fs::path package() const { return sandbox_ / "package.zip"; }
  fs::path game() const { return sandbox_ / "game"; }

  void SetUp() override { fs::create_directory(game()); }

  // What the update worker does: every entry, in order, to game() + "/" + its cleaned name. The
  // first failure ends it.
  ZipResult ExtractAll(const char* password = nullptr) {
    ZipHandle* handle = ZipArchive::open(package().string(), password);
    if (handle == nullptr) return ZR_NOFILE;
    ZipEntryInfo info;
    ZipResult result = ZipArchive::entryInfo(handle, -1, &info);
    const std::int32_t count = info.index;
    for (std::int32_t index = 0; result == ZR_OK && index < count; ++index) {
      result = ZipArchive::entryInfo(handle, index, &info);
      if (result == ZR_OK) {
        result = ZipArchive::extractEntry(handle, index, game().string() + "/" + info.name);
      }
    }
    EXPECT_EQ(ZipArchive::close(handle), ZR_OK);
    return result;
  }

  // What lies in the sandbox besides the package and the game folder's content.
  std::set<std::string> OutsideGame() const {
    std::set<std::string> outside;
    for (const std::string& path : ListTree(sandbox_.path())) {
      if (path != "package.zip" && !path.starts_with("game/")) outside.insert(path);
    }
    return outside;
  }

  testing_support::TempDir sandbox_;
};

}  // namespace zip_fixture
