// The shortcut as a freedesktop entry, written to a temporary file and renamed into place.
#include "platform/desktop_shortcut.h"

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/posix/desktop_entry.h"
#include "platform/whole_files.h"

namespace platform {
namespace {

// The entry's icon is a file beside the program; it is rewritten only when it differs.
std::string WriteIcon(const DesktopShortcut& shortcut) {
  const std::string path = shortcut.folder + "/" + shortcut.title + ".png";
  const std::string content(shortcut.iconPng.begin(), shortcut.iconPng.end());
  if (ReadWholeFile(path) != content) WriteFileAtomically(path, content, 0644);
  return path;
}

}  // namespace

bool WriteDesktopShortcut(const DesktopShortcut& shortcut) {
  const std::optional<std::string> desktop = DesktopFolder();
  // Without a desktop folder there is nowhere to put it; it is not made for the player.
  if (!desktop || !IsFolder(*desktop)) return false;
  const std::string icon = WriteIcon(shortcut);
  const std::string entry = DesktopEntry(shortcut.title, shortcut.program, shortcut.folder, icon);
  return WriteFileAtomically(*desktop + "/" + shortcut.title + ".desktop", entry, 0755);
}

}  // namespace platform
