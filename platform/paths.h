// Paths of this program and of the desktop's folders.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The running executable's full path.
std::string ExecutablePath();
// The path up to, not including, its last slash or backslash; the whole path when it has neither.
std::string FolderOf(const std::string& path);
// $XDG_DATA_HOME, else $HOME/.local/share; nothing when neither can be found.
std::optional<std::string> UserDataFolder();
// XDG_DESKTOP_DIR from user-dirs.dirs, else $HOME/Desktop; nothing when HOME is unknown.
std::optional<std::string> DesktopFolder();
// The canonical absolute path of an existing folder or file; nothing when it cannot be resolved.
std::optional<std::string> ResolvePath(const std::string& path);

}  // namespace platform
