// The INI functions' file access on POSIX: the whole file read without blocking on a FIFO.
#include "platform/ini_file_storage.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/file_descriptor.h"

namespace platform {

std::optional<IniFileBytes> ReadIniFileBytes(const std::string& path) {
  // Non-blocking, so that a FIFO in the file's place cannot stall the launcher.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT) return IniFileBytes{};
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  IniFileBytes file{{}, status.st_mode & 07777};
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return file;
    if (n < 0 && errno != EINTR) return std::nullopt;
    if (n > 0) file.bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
