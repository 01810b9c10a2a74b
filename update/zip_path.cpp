/*
 * Splits and tests path text, treating "\" and "/" alike.
 */
#include "update/zip_path.h"

#include <algorithm>

#include "platform/utf8_text.h"

bool IsAbsolutePath(std::string_view path) {
  if (path.empty()) return false;
  if (IsPathSeparator(path[0])) return true;
  const std::size_t first = platform::Utf8FirstCharacterLength(path);
  return first < path.size() && path[first] == ':';
}

bool HasParentLevel(std::string_view path) {
  std::size_t start = 0;
  // For "a\..\b" the levels are a, .., b, and true comes at the second. After the last level,
  // start passes the size and the loop ends.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string ToPlatformSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::vector<std::string_view> PathLevels(std::string_view path) {
  std::vector<std::string_view> levels;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    // Each level is a view into path, so path's storage must outlive the returned vector.
    if (end > start) levels.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return levels;
}
