/*
 * Cuts the path at its last slash or backslash; with neither, returns it unchanged.
 */
#include "platform/paths.h"

namespace platform {

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(0, separator);
}

}  // namespace platform
