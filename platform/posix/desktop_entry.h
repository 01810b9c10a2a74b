// The desktop entry that starts the launcher, in the freedesktop.org format.
#pragma once

#include <string>

namespace platform {

// Quotes one argument of an Exec line and escapes it for the entry's string value, so that the
// desktop gives the program exactly this path.
std::string QuoteExecArgument(const std::string& argument);
// Escapes a string value of an entry (backslashes, line breaks, tabs).
std::string EscapeEntryValue(const std::string& value);
// The whole entry for an executable, its folder and its icon.
std::string DesktopEntry(const std::string& title, const std::string& executable,
                         const std::string& folder, const std::string& icon);

}  // namespace platform
