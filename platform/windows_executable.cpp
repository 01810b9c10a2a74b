#include "platform/windows_executable.h"

#include <cstdint>

#include "platform/file_system.h"

namespace platform {

bool IsWindowsExecutable(const std::string& path) {
  const std::optional<ReadableFile> file = ReadableFile::Open(path);
  if (!file) return false;
  // The DOS header: "MZ", and at 0x3C the file offset of the PE header, little-endian.
  unsigned char header[0x40];
  if (file->ReadAt(0, header, sizeof header) != sizeof header || header[0] != 'M' ||
      header[1] != 'Z') {
    return false;
  }
  const std::uint32_t peOffset = header[0x3C] | header[0x3D] << 8 | header[0x3E] << 16 |
                                 static_cast<std::uint32_t>(header[0x3F]) << 24;
  char signature[4];
  return file->ReadAt(peOffset, signature, sizeof signature) == sizeof signature &&
         signature[0] == 'P' && signature[1] == 'E' && signature[2] == '\0' && signature[3] == '\0';
}

}  // namespace platform
