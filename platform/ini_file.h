// Reading and writing one key of an INI file, with the meaning of the Windows profile-string calls.
#pragma once

#include <string>

namespace platform {

// Section and key match without regard to ASCII letter case; the first matching key wins. A missing
// or unreadable file, section or key gives the default. At most maxChars characters are returned.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue,
                          std::size_t maxChars = 259);

// Creates the file, section and key as needed and replaces only that key's value, keeping every
// other line; goes through a temporary file and a rename. False when the file cannot be written.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace platform
