// A byte far beyond the end of the file is locked: Windows locks are mandatory, and a lock on the
// file's own bytes would keep the shell from reading a running launcher's icon.
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include "platform/file_lock.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

bool LockByte(int descriptor) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)),
                    LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

}  // namespace

std::optional<FileLock> FileLock::TryAcquire(const std::string& path) {
  int descriptor = -1;
  if (_wsopen_s(&descriptor, win32::Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT,
                _SH_DENYNO, 0) != 0) {
    return std::nullopt;
  }
  if (!LockByte(descriptor)) {
    _close(descriptor);
    return std::nullopt;
  }
  return FileLock(descriptor);
}

bool FileLock::IsHeldElsewhere(const std::string& path) {
  if (GetFileAttributesW(win32::Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  return !TryAcquire(path).has_value();
}

FileLock::~FileLock() {
  // Closing the descriptor releases its locks.
  if (descriptor_ >= 0) _close(descriptor_);
}

}  // namespace platform
