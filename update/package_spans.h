// download.zip as the update fills it: the parts of the package fetched so far, one after another,
// each remembered with its place in the package, so that the zip layer reads the package through
// them as if it were whole. A package fetched whole is one part at offset 0.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <vector>

#include "platform/file_system.h"
#include "update/byte_spans.h"
#include "update/zip_source.h"

class PackageSpans {
 public:
  // Creates or empties the file; null when it cannot be.
  static std::unique_ptr<PackageSpans> Create(const std::string& path);

  // The package's whole size, once known.
  void setSize(std::uint64_t size) { size_ = size; }
  std::uint64_t size() const { return size_; }

  // Starts a part at offset in the package; the bytes appended next belong to it.
  void begin(std::uint64_t offset);
  bool append(std::span<const char> bytes);
  // Bytes of the current part so far.
  std::uint64_t partSize() const { return current_ == parts_.end() ? 0 : current_->second.size; }

  // Appends bytes that belong at offset in the package: to the current part where they follow
  // it, else to a new part. Answers that arrive interleaved so share the file.
  bool appendAt(std::uint64_t offset, std::span<const char> bytes);

  // Forgets every part and empties the file, for a package that comes whole after all.
  bool reset();
  // The pieces of span that no part holds yet, in order.
  std::vector<ByteSpan> missing(const ByteSpan& span) const;

  // Reads package bytes; nothing when any of them has not arrived.
  std::optional<std::size_t> readAt(std::uint64_t offset, void* data, std::size_t size) const;

  // A view for the zip layer, which must not outlive this.
  std::unique_ptr<ZipSource> source() const;

 private:
  struct Part {
    std::uint64_t fileOffset = 0;
    std::uint64_t size = 0;
  };

  PackageSpans(std::string path, platform::WritableFile writer, platform::ReadableFile reader)
      : path_(std::move(path)), writer_(std::move(writer)), reader_(std::move(reader)) {}

  std::string path_;
  platform::WritableFile writer_;
  platform::ReadableFile reader_;
  std::map<std::uint64_t, Part> parts_;  // by offset in the package
  std::map<std::uint64_t, Part>::iterator current_ = parts_.end();
  std::uint64_t fileSize_ = 0;
  std::uint64_t size_ = 0;
};
