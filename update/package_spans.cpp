/*
 * Keeps download.zip as a log of package parts: each part's bytes are written after those already
 * in the file, and parts_ maps the part's package offset to where it starts in the file and how
 * long it is. begin or appendAt opens a part, append grows it, missing finds the holes in a span,
 * and readAt joins bytes back up through the parts, which SpansSource hands to the zip layer.
 * reset forgets every part and empties the file.
 */
#include "update/package_spans.h"

#include <algorithm>

namespace {

class SpansSource final : public ZipSource {
 public:
  explicit SpansSource(const PackageSpans& spans) : spans_(spans) {}
  std::uint64_t size() const override { return spans_.size(); }
  std::optional<std::size_t> readAt(std::uint64_t offset, void* data,
                                    std::size_t size) const override {
    return spans_.readAt(offset, data, size);
  }

 private:
  const PackageSpans& spans_;
};

}  // namespace

std::unique_ptr<PackageSpans> PackageSpans::Create(const std::string& path) {
  std::optional<platform::WritableFile> writer = platform::WritableFile::Create(path, 0644);
  if (!writer) return nullptr;
  std::optional<platform::ReadableFile> reader = platform::ReadableFile::Open(path);
  if (!reader) return nullptr;
  return std::unique_ptr<PackageSpans>(
      new PackageSpans(path, std::move(*writer), std::move(*reader)));
}

bool PackageSpans::reset() {
  parts_.clear();
  // clear invalidates current_; pointing it at end() makes append refuse bytes until begin opens a
  // part.
  current_ = parts_.end();
  fileSize_ = 0;
  size_ = 0;
  std::optional<platform::WritableFile> writer = platform::WritableFile::Create(path_, 0644);
  if (!writer) return false;
  writer_ = std::move(*writer);
  return true;
}

// Example: parts at 0 (100 bytes) and 150 (50 bytes), span [50,300): the first moves from to 100,
// the second yields [100,150) and moves from to 200, and the tail yields [200,300).
std::vector<ByteSpan> PackageSpans::missing(const ByteSpan& span) const {
  std::vector<ByteSpan> pieces;
  std::uint64_t from = span.begin;
  // Parts may overlap, so every part that starts before the span's end is looked at.
  for (auto part = parts_.begin(); part != parts_.end() && part->first < span.end; ++part) {
    const std::uint64_t partEnd = part->first + part->second.size;
    if (partEnd <= from) continue;
    if (part->first > from) pieces.push_back({from, part->first});
    from = std::max(from, partEnd);
    if (from >= span.end) return pieces;
  }
  if (from < span.end) pieces.push_back({from, span.end});
  return pieces;
}

void PackageSpans::begin(std::uint64_t offset) {
  // A part begun again at the same offset replaces the old one; the old bytes stay in the file but
  // are no longer read.
  current_ = parts_.insert_or_assign(offset, Part{fileSize_, 0}).first;
}

bool PackageSpans::append(std::span<const char> bytes) {
  if (current_ == parts_.end() || !writer_.Write(bytes.data(), bytes.size())) return false;
  current_->second.size += bytes.size();
  fileSize_ += bytes.size();
  return true;
}

bool PackageSpans::appendAt(std::uint64_t offset, std::span<const char> bytes) {
  // Only bytes that continue the current part in the package, while it is still the file's last
  // part, join it: a part at 1000 of 200 bytes takes bytes for 1200.
  const bool follows = current_ != parts_.end() &&
                       current_->first + current_->second.size == offset &&
                       current_->second.fileOffset + current_->second.size == fileSize_;
  if (!follows) begin(offset);
  return append(bytes);
}

std::optional<std::size_t> PackageSpans::readAt(std::uint64_t offset, void* data,
                                                std::size_t size) const {
  // Until setSize, size_ is 0 and every read yields 0 bytes.
  if (offset >= size_) return 0;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < wanted) {
    const std::uint64_t at = offset + done;
    // Parts fetched in different rounds may overlap (one's gap is another's entry), and any part
    // that holds the byte holds the same byte: the nearest one before may not reach it.
    auto part = parts_.upper_bound(at);
    do {
      if (part == parts_.begin()) return std::nullopt;
      --part;
    } while (at - part->first >= part->second.size);
    const std::uint64_t into = at - part->first;
    const auto piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, part->second.size - into));
    // A short read of the file makes the whole read fail.
    if (reader_.ReadAt(part->second.fileOffset + into, bytes + done, piece) != piece) {
      return std::nullopt;
    }
    done += piece;
  }
  return wanted;
}

std::unique_ptr<ZipSource> PackageSpans::source() const {
  return std::make_unique<SpansSource>(*this);
}
