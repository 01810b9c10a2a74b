// Recognising a Windows program by its file, whatever its name.
#pragma once

#include <string>

namespace platform {

// Whether the file is a Windows executable: an MZ header whose PE offset points at the signature
// "PE\0\0". False for anything that cannot be read.
bool IsWindowsExecutable(const std::string& path);

}  // namespace platform
