// The INI functions' file access on Windows: the whole file read, its read-only mark kept as
// permissions for the rewrite.
#include "platform/ini_file_storage.h"
#include "platform/win32/windows_api.h"

namespace platform {

std::optional<IniFileBytes> ReadIniFileBytes(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return IniFileBytes{};
    return std::nullopt;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  std::optional<ReadableFile> in = ReadableFile::Open(path);
  if (!in) return std::nullopt;
  IniFileBytes file{{}, (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u};
  char buffer[16384];
  for (;;) {
    const std::optional<std::size_t> n = in->ReadAt(file.bytes.size(), buffer, sizeof buffer);
    if (!n) return std::nullopt;
    if (*n == 0) return file;
    file.bytes.append(buffer, *n);
  }
}

}  // namespace platform
