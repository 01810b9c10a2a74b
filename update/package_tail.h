// How much of the package's end the first request asks for. The central directory lies there, and
// asking for too little costs a round trip more: the size the last package's directory took, with
// room to grow, is kept in config.ini beside the version.
#pragma once

#include <cstdint>
#include <string>

// At least kZipTailSize, which holds the end records of any package.
std::uint64_t FirstReadSize(const std::string& configPath);
// tailBytes: from the package's central directory to its end.
void RememberTailSize(const std::string& configPath, std::uint64_t tailBytes);
