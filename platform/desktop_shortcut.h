// The shortcut on the player's desktop that starts a program again.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct DesktopShortcut {
  std::string title;    // the shortcut's name and its description
  std::string program;  // the full path of the program it starts
  std::string folder;   // the folder the program starts in
  // The picture of the shortcut, where the desktop needs a file of its own (a Windows shortcut
  // shows the program's own icon instead).
  std::span<const std::uint8_t> iconPng;
};

// Writes the shortcut into the desktop folder, replacing one of the same title: a freedesktop
// entry, with its icon beside the program, on Linux; a .lnk through IShellLinkW on Windows. False
// when there is no desktop folder or the shortcut could not be saved.
bool WriteDesktopShortcut(const DesktopShortcut& shortcut);

}  // namespace platform
