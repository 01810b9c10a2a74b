// Whole-file operations for installing the launcher: copies, replacements and removals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

// True when a file (not a folder) exists at path.
bool IsFile(const std::string& path);
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool MakeFolderTree(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames a file, replacing what is at `to`.
bool MoveFileReplacing(const std::string& from, const std::string& to);
// Copies the file's bytes to `to`, replacing what is there, with the given permission bits.
bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions);
// Writes the content to a synced temporary file beside path and renames it into place, so that
// readers see the old file or the new one, never half of one. Nothing changes when it fails. The
// file gets exactly the given permission bits; without them, 0666 less the umask, like any file
// the player's programs create.
bool WriteFileAtomically(const std::string& path, std::string_view content,
                         std::optional<Permissions> permissions);
// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace platform
