// Files and folders: the few file-system calls the portable code makes, behind plain C++ types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A platform file time: 100-nanosecond intervals since 1601-01-01 UTC. 0 stands for "no time".
using FileTime = std::uint64_t;

// Permission bits in the Unix layout (0755 ...); read-only means no write bit at all.
using Permissions = std::uint32_t;

// A file open for reading at any offset, closed when destroyed.
class ReadableFile {
 public:
  // Empty when the file does not exist or cannot be opened for reading.
  static std::optional<ReadableFile> Open(const std::string& path);

  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&& other) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // Reads up to size bytes from offset on. The count read falls short of size only at the end of
  // the file; nothing when the system reports an error.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
  // The file's size now; nothing when the system cannot tell.
  std::optional<std::uint64_t> Size() const;

 private:
  explicit ReadableFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// A file open for writing, closed when destroyed.
class WritableFile {
 public:
  // Creates the file, or empties an existing one. A new file gets `permissions` less the process's
  // umask. A symbolic link at path is never followed. Empty when the file cannot be opened.
  static std::optional<WritableFile> Create(const std::string& path, Permissions permissions);
  // Opens the file for appending, creating it when missing: every write lands at its end, also
  // when another process appends to it. Otherwise as Create.
  static std::optional<WritableFile> Append(const std::string& path, Permissions permissions);
  // Creates a new file; empty when anything, a link included, is at path already.
  static std::optional<WritableFile> CreateNew(const std::string& path, Permissions permissions);

  WritableFile(WritableFile&& other) noexcept;
  WritableFile& operator=(WritableFile&& other) noexcept;
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;
  ~WritableFile();

  // Writes all of data; false when any of it could not be written.
  bool Write(const void* data, std::size_t size);
  // The file's size now; nothing when the system cannot tell.
  std::optional<std::uint64_t> Size() const;
  // Sets the last access and last write time; a time of 0 stays as it is.
  bool SetTimes(FileTime access, FileTime write);
  // Sets exactly these permission bits, the umask notwithstanding.
  bool SetPermissions(Permissions permissions);
  // Takes away every write bit, keeping the others.
  bool MakeReadOnly();
  // Waits until what was written is on the disk.
  bool Sync();
  // Closes the file; false when the system reports that earlier writes failed.
  bool Close();

 private:
  explicit WritableFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// Creates one folder level; false when it could not be made (it exists, or its parent does not).
bool MakeFolder(const std::string& path);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const std::string& path);

// What stands at path, a link taken as itself, never as what it leads to.
enum class PathKind { kNone, kFile, kFolder, kLink };
PathKind KindOf(const std::string& path);
// The names in a folder, "." and ".." aside; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& path);
// Waits until the folder's own changes (files renamed into it) are on the disk.
bool SyncFolder(const std::string& path);
// Waits until everything written to the file system that holds path is on the disk.
bool SyncFileSystem(const std::string& path);
// True when something exists at path, a file or a folder (links followed).
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// True when something exists at path and has no write permission for anyone.
bool IsReadOnly(const std::string& path);
// The process's current folder, as an absolute path; nothing when it cannot be found.
std::optional<std::string> CurrentDirectory();

}  // namespace platform
