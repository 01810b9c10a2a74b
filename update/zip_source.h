// Where an archive's bytes come from: a file, or the parts of a package fetched so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

class ZipSource {
 public:
  virtual ~ZipSource() = default;
  // The archive's whole size in bytes.
  virtual std::uint64_t size() const = 0;
  // Reads up to size bytes from offset on; short only at the end of the archive. Nothing when the
  // bytes cannot be read, or are not there.
  virtual std::optional<std::size_t> readAt(std::uint64_t offset, void* data,
                                            std::size_t size) const = 0;
};

// An archive file on disk.
class ZipFileSource final : public ZipSource {
 public:
  // Null when the file cannot be opened or its size cannot be told.
  static std::unique_ptr<ZipFileSource> Open(const std::string& path);

  std::uint64_t size() const override { return size_; }
  std::optional<std::size_t> readAt(std::uint64_t offset, void* data,
                                    std::size_t size) const override {
    return file_.ReadAt(offset, data, size);
  }

 private:
  ZipFileSource(platform::ReadableFile file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}

  platform::ReadableFile file_;
  std::uint64_t size_ = 0;
};
