// Path text as the zip layer reads it: "\" and "/" both separate folder levels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

// Begins with a separator, or has ":" as its second character (a drive).
bool IsAbsolutePath(std::string_view path);

// True when one of the path's levels is "..".
bool HasParentLevel(std::string_view path);

// The path with every "\" turned into "/", the separator this platform's calls understand.
std::string ToPlatformSeparators(std::string path);

// The part of path up to and including its last separator; empty when it has none.
std::string_view FolderPart(std::string_view path);

// The path's folder levels in order; empty levels (doubled separators) are left out.
std::vector<std::string_view> PathLevels(std::string_view path);
