// Whether a file of the client is already in place: same size, then same CRC-32.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The size of the plain file at path; nothing when there is none (or a folder is there).
std::optional<std::uint64_t> InstalledFileSize(const std::string& path);

class InstalledFileCheck {
 public:
  // Reads the whole file and compares its CRC-32, handing the size of each piece read to onRead,
  // which stops the reading by returning false. False when it cannot be read, differs or was
  // stopped.
  bool hasCrc(const std::string& path, std::uint32_t crc,
              const std::function<bool(std::uint64_t)>& onRead);

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;
  std::unique_ptr<unsigned char[]> buffer_;
};
