// Paths of this program and of the desktop's folders.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The running executable's full path; empty when it cannot be read.
std::string ExecutablePath();
// The path up to, not including, its last slash or backslash; the whole path when it has neither.
std::string FolderOf(const std::string& path);
// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share (the home folder from the user
// database when HOME is unset or relative); nothing when no home folder can be found.
std::optional<std::string> UserDataFolder();
// XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset or relative), else
// $HOME/Desktop; nothing when no home folder can be found.
std::optional<std::string> DesktopFolder();
// The file name of an executable called stem on this platform: with ".exe" on Windows.
std::string ExecutableFileName(const std::string& stem);
// The name releases give this platform's launcher: "linux-x86_64", "windows".
std::string PlatformName();
// The canonical absolute path of an existing folder or file; nothing when it cannot be resolved.
std::optional<std::string> ResolvePath(const std::string& path);

}  // namespace platform
