// One entry's data, read straight from the archive file: decrypted when it is encrypted, inflated
// when it is deflated, and held to the size and CRC-32 the central directory declares.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "update/zip_archive.h"
#include "update/zip_cipher.h"
#include "update/zip_source.h"

// Where an entry's data lies and what it must come to.
struct ZipEntryData {
  std::uint64_t offset = 0;  // of the first data byte (the encryption header, if any) in the file
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t crc = 0;
  bool deflated = false;
  bool encrypted = false;
  unsigned char passwordCheck = 0;  // what the encryption header's last byte decrypts to
};

class ZipEntryStream {
 public:
  ZipEntryStream();
  ~ZipEntryStream();
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // Starts on an entry. ZR_PASSWORD when it is encrypted and the password is null or fails the
  // header's check; ZR_FLATE when a stored entry's two sizes disagree.
  ZipResult begin(const ZipSource& archive, const ZipEntryData& entry, const char* password);
  // Fills out as far as the data goes; *count is 0 once the entry ended. Bytes past the declared
  // size are never handed out: they fail the entry.
  ZipResult read(std::span<unsigned char> out, std::size_t* count);
  // Succeeds when the data ended exactly at the declared size with the declared CRC-32.
  ZipResult end();

 private:
  static constexpr std::size_t kInputSize = 16384;

  // Reads the next raw bytes, at most size of them, into bytes and decrypts them.
  ZipResult readRaw(unsigned char* bytes, std::size_t size);
  ZipResult readStored(std::span<unsigned char> out, std::size_t* count);
  ZipResult readDeflated(std::span<unsigned char> out, std::size_t* count);
  // Data that does not decompress or check out in an encrypted entry most likely means a wrong
  // password: the header's one check byte lets 1 in 256 wrong passwords through.
  ZipResult failure() const { return entry_.encrypted ? ZR_PASSWORD : ZR_FLATE; }

  const ZipSource* archive_ = nullptr;
  ZipEntryData entry_;
  std::optional<ZipDecryptor> decryptor_;
  z_stream inflater_{};
  bool inflaterReady_ = false;
  std::unique_ptr<unsigned char[]> input_;  // compressed bytes, made at the first deflated entry
  std::uint64_t rawOffset_ = 0;
  std::uint64_t rawLeft_ = 0;
  std::uint64_t produced_ = 0;
  std::uint32_t crc_ = 0;
  bool ended_ = false;
};
