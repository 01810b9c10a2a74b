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

// Output beyond this per input is not read: a bomb of zeros must not slow the run down.
constexpr std::size_t kMaxOutput = 1 << 20;
constexpr std::int32_t kMaxEntries = 256;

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
  for (std::int32_t index = 0; index < std::min(reader.count(), kMaxEntries); ++index) {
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
  // The layer's own records, as the update reads them before any entry has arrived.
  if (ZipHandle* handle = ZipArchive::open(std::make_unique<MemorySource>(data, size), nullptr)) {
    ZipEntryInfo info;
    ZipArchive::entryInfo(handle, -1, &info);
    for (std::int32_t index = 0; index < std::min(info.index, kMaxEntries); ++index) {
      ZipDirectoryEntry entry;
      ZipArchive::directoryEntry(handle, index, &entry);
      ZipArchive::entryInfo(handle, index, &info);
    }
    ZipArchive::close(handle);
  }
  return 0;
}
