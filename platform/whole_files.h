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
// Where SetRunningExecutableAside moves an executable: beside it, with ".old" added.
std::string AsideNameOf(const std::string& executable);
// Makes way for a new file under a running executable's name. Windows lets a running program's
// file be renamed but not replaced, so it is moved to AsideNameOf(executable), replacing what was
// there, and is removed at a later start; elsewhere a rename over the running file is enough and
// nothing moves. False when the executable stays in the way.
bool SetRunningExecutableAside(const std::string& executable);
// Copies the file's bytes to `to`, replacing what is there, with the given permission bits.
bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions);
// A file written under a name of its own beside path and put in place by Commit alone, so that
// readers see the old file or the new one, never half of one. Dropped before that, the temporary
// file goes and whatever was at path stays as it was.
class ReplacementFile {
 public:
  // A new file gets `permissions` less the process's umask. Empty when it cannot be created.
  static std::optional<ReplacementFile> Create(const std::string& path, Permissions permissions);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // The file being written, for its content, times and permissions.
  WritableFile& file() { return file_; }
  // Closes the file and moves it over path, a read-only file or a link there included. False, and
  // nothing changed at path, when the writes or the move failed.
  bool Commit();

 private:
  ReplacementFile(std::string path, std::string temporary, WritableFile file);

  std::string path_;
  std::string temporary_;  // empty once committed or moved from
  WritableFile file_;
};

// True for the name of a replacement's temporary file: what a killed run left behind.
bool IsReplacementLeftover(std::string_view fileName);

// Writes the content through a ReplacementFile, synced before the move and the move synced after.
// The file gets exactly the given permission bits; without them, 0666 less the umask, like any file
// the player's programs create.
bool WriteFileAtomically(const std::string& path, std::string_view content,
                         std::optional<Permissions> permissions);
// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace platform
