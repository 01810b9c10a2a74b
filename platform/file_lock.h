// An advisory lock on a file, held by a running launcher on its own executable: another launcher
// then knows not to replace it.
#pragma once

#include <optional>
#include <string>

namespace platform {

class FileLock {
 public:
  // Takes the lock without waiting; nothing when the file cannot be opened or another process
  // holds the lock.
  static std::optional<FileLock> TryAcquire(const std::string& path);
  // True when another process holds the lock on an existing file.
  static bool IsHeldElsewhere(const std::string& path);

  FileLock(FileLock&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace platform
