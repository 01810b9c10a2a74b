#include "platform/posix/desktop_entry.h"

namespace platform {

std::string EscapeEntryValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string QuoteExecArgument(const std::string& argument) {
  // Inside double quotes the Exec rules want ", `, $ and \ behind a backslash; a literal % is %%,
  // since % starts a field code. The string-value escaping then doubles every backslash again.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeEntryValue(quoted);
}

std::string DesktopEntry(const std::string& title, const std::string& executable,
                         const std::string& folder, const std::string& icon) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         EscapeEntryValue(title) +
         "\n"
         "Comment=" +
         EscapeEntryValue(title) +
         "\n"
         "Exec=" +
         QuoteExecArgument(executable) +
         "\n"
         "Path=" +
         EscapeEntryValue(folder) +
         "\n"
         "Icon=" +
         EscapeEntryValue(icon) +
         "\n"
         "Terminal=false\n";
}

}  // namespace platform
