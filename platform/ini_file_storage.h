// The system's part of the INI functions: reading a file whole, with what a rewrite must keep.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace platform {

struct IniFileBytes {
  std::string bytes;
  std::optional<Permissions> permissions;  // set when the file exists
};

// A missing file reads as empty; anything else that is not a readable regular file fails.
std::optional<IniFileBytes> ReadIniFileBytes(const std::string& path);

}  // namespace platform
