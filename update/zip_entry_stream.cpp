/*
 * Streams one entry through readRaw, which reads at a running offset within the entry's compressed
 * bytes and decrypts them, and then either hands the bytes out as stored or feeds them to a
 * raw-deflate inflater. Calls go begin, then read until *count is 0, then end; read keeps a byte
 * count and a running CRC-32 that end compares with the declared values. The inflater and input
 * buffer outlive one entry and are reset rather than rebuilt.
 */
#include "update/zip_entry_stream.h"

#include <algorithm>

#include "update/zip_crc32.h"

ZipEntryStream::ZipEntryStream() = default;

ZipEntryStream::~ZipEntryStream() {
  if (inflaterReady_) inflateEnd(&inflater_);
}

ZipResult ZipEntryStream::begin(const ZipSource& archive, const ZipEntryData& entry,
                                const char* password) {
  archive_ = &archive;
  entry_ = entry;
  decryptor_.reset();
  rawOffset_ = entry.offset;
  rawLeft_ = entry.compressedSize;
  produced_ = 0;
  crc_ = 0;
  ended_ = false;

  if (entry.encrypted) {
    // The 12-byte header is part of compressedSize; once it has been read, rawLeft_ counts only
    // the entry's data, which the stored check below relies on.
    if (password == nullptr || rawLeft_ < ZipDecryptor::kHeaderSize) return ZR_PASSWORD;
    decryptor_.emplace(password);
    unsigned char header[ZipDecryptor::kHeaderSize];
    if (readRaw(header, sizeof header) != ZR_OK) return ZR_PASSWORD;
    // Only the header's last byte can be checked, against the value the central directory gives.
    if (header[sizeof header - 1] != entry.passwordCheck) return ZR_PASSWORD;
  }
  if (!entry.deflated) {
    // Stored data is exactly as long as the file: anything else ends early or runs past it.
    return rawLeft_ == entry.uncompressedSize ? ZR_OK : ZR_FLATE;
  }
  if (!input_) input_ = std::make_unique_for_overwrite<unsigned char[]>(kInputSize);
  // Negative window bits select raw deflate with no zlib wrapper, as zip stores it.
  const int status =
      inflaterReady_ ? inflateReset(&inflater_) : inflateInit2(&inflater_, -MAX_WBITS);
  // Once set, this stays true, so the destructor ends an inflater made for an earlier entry.
  inflaterReady_ = inflaterReady_ || status == Z_OK;
  // Drops input left over from an earlier entry, so the first readDeflated fetches this entry's
  // bytes.
  inflater_.avail_in = 0;
  return status == Z_OK ? ZR_OK : ZR_FLATE;
}

ZipResult ZipEntryStream::readRaw(unsigned char* bytes, std::size_t size) {
  // Bounded by rawLeft_, so reads never go past the entry's compressed data; with nothing left,
  // this reads nothing and succeeds.
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, rawLeft_));
  const std::optional<std::size_t> got = archive_->readAt(rawOffset_, bytes, want);
  // An archive file that ends inside the data: it ended before its end.
  if (!got || *got != want) return failure();
  rawOffset_ += want;
  rawLeft_ -= want;
  if (decryptor_) decryptor_->decrypt({bytes, want});
  return ZR_OK;
}

ZipResult ZipEntryStream::read(std::span<unsigned char> out, std::size_t* count) {
  *count = 0;
  if (ended_) return ZR_OK;
  const ZipResult result = entry_.deflated ? readDeflated(out, count) : readStored(out, count);
  if (result != ZR_OK) return result;
  produced_ += *count;
  // Checked before the CRC is updated, so bytes past the declared size fail the read.
  if (produced_ > entry_.uncompressedSize) return failure();
  crc_ = ZipCrc32(crc_, out.first(*count));
  return ZR_OK;
}

ZipResult ZipEntryStream::readStored(std::span<unsigned char> out, std::size_t* count) {
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), rawLeft_));
  if (const ZipResult result = readRaw(out.data(), size); result != ZR_OK) return result;
  *count = size;
  // A stored entry ends once its raw bytes are used up.
  ended_ = rawLeft_ == 0;
  return ZR_OK;
}

ZipResult ZipEntryStream::readDeflated(std::span<unsigned char> out, std::size_t* count) {
  inflater_.next_out = out.data();
  inflater_.avail_out = static_cast<uInt>(out.size());
  while (inflater_.avail_out > 0 && !ended_) {
    // New input is fetched only after inflate has used up all of the last batch.
    if (inflater_.avail_in == 0 && rawLeft_ > 0) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kInputSize, rawLeft_));
      if (const ZipResult result = readRaw(input_.get(), size); result != ZR_OK) return result;
      inflater_.next_in = input_.get();
      inflater_.avail_in = static_cast<uInt>(size);
    }
    // With no input left, inflate still hands out what it holds; when it can make no progress at
    // all (Z_BUF_ERROR), the data ended before the deflate stream did.
    const int status = inflate(&inflater_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      ended_ = true;
    } else if (status != Z_OK) {
      return failure();
    }
  }
  *count = out.size() - inflater_.avail_out;
  return ZR_OK;
}

ZipResult ZipEntryStream::end() {
  archive_ = nullptr;
  decryptor_.reset();
  // archive_ is cleared first, so the stream keeps no pointer even when this fails; data that
  // stopped early, or came to a different size or CRC, fails.
  if (!ended_ || produced_ != entry_.uncompressedSize || crc_ != entry_.crc) return failure();
  return ZR_OK;
}
