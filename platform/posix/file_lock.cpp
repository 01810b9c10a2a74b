/*
 * Holds a launcher lock as an exclusive, non-blocking flock on a file that must already exist.
 * TryAcquire keeps the locked descriptor in the FileLock, and the destructor's close releases it.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::optional<FileLock> FileLock::TryAcquire(const std::string& path) {
  // Close-on-exec: a game started from the launcher must not keep its launcher locked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

// Takes and at once drops the lock to probe it; only EWOULDBLOCK counts as held, so a missing file
// or any other error reads as free.
bool FileLock::IsHeldElsewhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

FileLock::~FileLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace platform
