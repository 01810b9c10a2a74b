// Entry names: decoding their bytes and cleaning them of drive letters, roots and parent steps.
#pragma once

#include <string>
#include <string_view>

// Decodes the name's bytes as UTF-8 whatever the archive's flags say; each maximal ill-formed
// subsequence becomes U+FFFD.
std::string DecodeEntryName(std::string_view bytes);

// Drops drive prefixes, leading separators and everything up to a parent step ("\..\", "\../",
// "/../", "/..\", searched in that order), from the front, until none is left.
std::string CleanEntryName(std::string name);

// True when the (cleaned) name stays inside the folder it is extracted to: no ".." level, no NUL.
bool IsContainedName(std::string_view name);
