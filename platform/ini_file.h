// Reading and writing one key of an INI file, with the meaning of the Windows profile-string calls.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Section and key match without regard to ASCII letter case, in every section of that name; the
// first matching key wins. Names and values are trimmed of blanks, and a value wholly enclosed in
// matching single or double quotes loses them. A missing or unreadable file, section or key gives
// the default. At most maxChars characters (code points) are returned. The file is UTF-8, with or
// without a byte order mark; lines end in LF or CRLF; lines starting with ';' or '#' are comments.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue,
                          std::size_t maxChars = 259);

// Creates the file, section and key as needed and replaces only the first value of that key,
// keeping every other line byte for byte; new lines take the file's own line ending (LF for a new
// file). Goes through a synced temporary file in the same folder and a rename. False when the file
// cannot be read or written, or when a name or the value would not read back as written (a line
// break, a key holding '=').
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace platform
