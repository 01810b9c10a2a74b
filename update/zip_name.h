// Entry names: decoding their bytes and cleaning them of drive letters, roots and parent steps.
#pragma once

#include <string>
#include <string_view>

// A name that is valid UTF-8 is taken as it is, whatever the entry's UTF-8 flag says: packages
// made by tools that never set the flag rely on that. One that is not, from an entry without the
// flag, was written by an archiver on a Chinese Windows system, in code page 936. Otherwise each
// maximal ill-formed subsequence becomes U+FFFD.
std::string DecodeEntryName(std::string_view bytes, bool utf8Flag);

// Drops drive prefixes, leading separators and everything up to a parent step ("\..\", "\../",
// "/../", "/..\", searched in that order), from the front, until none is left.
std::string CleanEntryName(std::string name);

// True when the (cleaned) name stays inside the folder it is extracted to: no ".." level, no NUL.
bool IsContainedName(std::string_view name);
