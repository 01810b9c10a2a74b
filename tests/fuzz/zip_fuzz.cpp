// Arbitrary bytes as a package from the network: the end records, the central directory, each
// entry's local header, name, attributes and times, and the decompression and checks of its data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "update/zip_archive.h"
#include "update/zip_attributes.h"
#include "update/zip_name.h"
#include "update/zip_reader.h"
#include "update/zip_source.h"
#include "update/zip_times.h"

namespace {

// Output beyond this per input is not read: a bomb of zeros must not slow the run down. The
// entries themselves need no bound: each central record takes bytes of the input.
constexpr std::size_t kMaxOutput = 1 << 20;

class MemorySource final : public ZipSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::optional<std::size_t> readAt(std::uint64_t offset, void* data,
                                    std::size_t size) const override {
    if (offset >= size_) return 0;
    const std::size_t count = std::min<std::uint64_t>(size, size_ - offset);
    std::memcpy(data, data_ + offset, count);
    return count;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

void ReadEntries(ZipReader& reader) {
  static unsigned char buffer[16384];
  std::size_t output = 0;
  for (std::int32_t index = 0; index < reader.count(); ++index) {
    ZipEntryHeader header;
    if (reader.readHeader(index, &header) != ZR_OK) continue;
    IsContainedName(CleanEntryName(
        DecodeEntryName(header.central.nameBytes, (header.central.flags & 0x0800) != 0)));
    MapEntryAttributes(header.central.versionMadeBy, header.central.externalAttributes);
    ReadEntryTimes(header.central.dosDateTime, header.localExtraField);
    if (reader.openEntry(index, "password") != ZR_OK) continue;
    for (std::size_t count = 1; count > 0 && output < kMaxOutput; output += count) {
      if (reader.readEntry(buffer, &count) != ZR_OK) break;
    }
    reader.closeEntry();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::unique_ptr<ZipReader> reader =
          ZipReader::Open(std::make_unique<MemorySource>(data, size))) {
    ReadEntries(*reader);
  }
  // The layer's own walk of the directory: the ranged update's, before any entry has arrived, and
  // the whole download's. Where both read an entry they must agree on it.
  if (ZipHandle* handle = ZipArchive::open(std::make_unique<MemorySource>(data, size), nullptr)) {
    ZipEntryInfo count;
    if (ZipArchive::entryInfo(handle, -1, &count) != ZR_OK) __builtin_trap();
    for (std::int32_t index = 0; index < count.index; ++index) {
      ZipDirectoryEntry entry;
      ZipEntryInfo info;
      const bool listed = ZipArchive::directoryEntry(handle, index, &entry) == ZR_OK;
      if (ZipArchive::entryInfo(handle, index, &info) == ZR_OK) {
        if (!listed || info.name != entry.name ||
            ((info.attributes & kZipAttrDirectory) != 0) != entry.directory ||
            info.uncompressedSize != static_cast<std::int64_t>(entry.uncompressedSize)) {
          __builtin_trap();
        }
      }
    }
    if (ZipArchive::entryInfo(handle, count.index, &count) != ZR_ARGS) __builtin_trap();
    ZipArchive::close(handle);
  }
  return 0;
}
