// Files over the C runtime's descriptors, so the portable file types keep one int for both
// platforms; positioned reads and times go through the descriptor's system handle.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// _close on the descriptor also closes this handle, so callers never close it themselves.
HANDLE SystemHandle(int descriptor) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Taken from the handle, so the descriptor's position plays no part.
std::optional<std::uint64_t> HandleSize(int descriptor) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(SystemHandle(descriptor), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Opens for writing without following a link at the path: the file lands where the name says.
std::optional<int> OpenForWriting(const std::string& path, DWORD access, DWORD share,
                                  DWORD disposition, Permissions permissions) {
  const std::wstring wide = win32::Wide(path);
  // A missing path passes and is created; an existing link or junction is refused, whatever it
  // points at.
  const DWORD existing = GetFileAttributesW(wide.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return std::nullopt;
  }
  // Only the write bits count: 0444 & 0222 is 0, giving a read-only file, while 0644 gives 0200, a
  // normal one.
  const DWORD attributes =
      (permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  // On success the descriptor owns the handle; on failure the handle is still ours to close.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(h);
    return std::nullopt;
  }
  return descriptor;
}

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(win32::Wide(path).c_str());
}

// Writes back the basic information it read with only the read-only bit changed, so the times and
// other attributes stay as they were.
bool SetReadOnly(int descriptor, bool readOnly) {
  FILE_BASIC_INFO info{};
  HANDLE h = SystemHandle(descriptor);
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) return false;
  info.FileAttributes = readOnly ? (info.FileAttributes | FILE_ATTRIBUTE_READONLY)
                                 : (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  // Clearing read-only from a file with no other attribute leaves 0, which this call takes as no
  // change, so 0x80 (FILE_ATTRIBUTE_NORMAL) is written instead.
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) != 0;
}

}  // namespace

std::optional<ReadableFile> ReadableFile::Open(const std::string& path) {
  int descriptor = -1;
  if (_wsopen_s(&descriptor, win32::Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT,
                _SH_DENYNO, 0) != 0) {
    return std::nullopt;
  }
  return ReadableFile(descriptor);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

// Without the self check, self-assignment would close the descriptor it then keeps; the source is
// left at -1, so its destructor closes nothing.
ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) _close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ReadableFile::~ReadableFile() {
  if (descriptor_ >= 0) _close(descriptor_);
}

std::optional<std::uint64_t> ReadableFile::Size() const {
  return HandleSize(descriptor_);
}

// Each read names its own offset, so the descriptor's position plays no part. The count comes back
// short only at end of file, and an error discards what was already read.
std::optional<std::size_t> ReadableFile::ReadAt(std::uint64_t offset, void* data,
                                                std::size_t size) const {
  auto* bytes = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + done;
    // Position 0x100000010 splits into Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    // ReadFile counts in DWORD, so each call reads at most 1 GiB: 3 GiB takes three reads.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(SystemHandle(descriptor_), bytes + done, chunk, &read, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return std::nullopt;
    }
    if (read == 0) break;
    done += read;
  }
  return done;
}

// CREATE_ALWAYS empties an existing file; others may read it meanwhile but not write or delete it.
std::optional<WritableFile> WritableFile::Create(const std::string& path, Permissions permissions) {
  const std::optional<int> descriptor = OpenForWriting(path, GENERIC_READ | GENERIC_WRITE,
                                                       FILE_SHARE_READ, CREATE_ALWAYS, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

// CREATE_NEW fails when the name is taken, so of two callers racing for it only one succeeds.
std::optional<WritableFile> WritableFile::CreateNew(const std::string& path,
                                                    Permissions permissions) {
  const std::optional<int> descriptor =
      OpenForWriting(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

// Append data access alone puts each write at the current end, even after another process has
// lengthened the file.
std::optional<WritableFile> WritableFile::Append(const std::string& path, Permissions permissions) {
  // Other launchers may append to the same file, and it may be renamed while open.
  const std::optional<int> descriptor =
      OpenForWriting(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_ALWAYS, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

WritableFile::WritableFile(WritableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) _close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

WritableFile::~WritableFile() {
  if (descriptor_ >= 0) _close(descriptor_);
}

// A write that reports 0 bytes counts as failure, else the loop would spin forever; a size of 0
// succeeds without writing.
bool WritableFile::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(SystemHandle(descriptor_), bytes, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

std::optional<std::uint64_t> WritableFile::Size() const {
  return HandleSize(descriptor_);
}

// The creation time is never touched, and a time of 0 passes null and leaves that time unchanged.
bool WritableFile::SetTimes(FileTime access, FileTime write) {
  // The platform's file time is the system's own: 100 ns since 1601.
  const auto toFileTime = [](FileTime t) {
    // 0x0000000500000007 gives dwLowDateTime 7 and dwHighDateTime 5.
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  };
  const FILETIME accessTime = toFileTime(access);
  const FILETIME writeTime = toFileTime(write);
  return SetFileTime(SystemHandle(descriptor_), nullptr, access != 0 ? &accessTime : nullptr,
                     write != 0 ? &writeTime : nullptr) != 0;
}

// Windows keeps only a read-only mark: 0644 clears it, 0444 sets it, and the other bits are
// dropped.
bool WritableFile::SetPermissions(Permissions permissions) {
  return SetReadOnly(descriptor_, (permissions & 0222) == 0);
}

bool WritableFile::MakeReadOnly() {
  return SetReadOnly(descriptor_, true);
}

bool WritableFile::Sync() {
  return FlushFileBuffers(SystemHandle(descriptor_)) != 0;
}

// The descriptor is set to -1 first, so the destructor never closes it again, even when _close
// fails.
bool WritableFile::Close() {
  return _close(std::exchange(descriptor_, -1)) == 0;
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryW(win32::Wide(path).c_str(), nullptr) != 0;
}

// Fails on a folder that still has entries; on a junction or a link to a folder it removes the
// link, not its target.
bool RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryW(win32::Wide(path).c_str()) != 0;
}

PathKind KindOf(const std::string& path) {
  // The attributes of a link are its own, and the link test comes first because a junction also
  // carries FILE_ATTRIBUTE_DIRECTORY.
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
  // Symbolic links and junctions alike.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  // Names come back bare, in the file system's order; a missing or unreadable folder gives an
  // empty list, just as an empty one does.
  const HANDLE first = FindFirstFileW(win32::Wide(path + "\\*").c_str(), &found);
  if (first == INVALID_HANDLE_VALUE) return names;
  struct SearchClose {
    void operator()(HANDLE search) const { FindClose(search); }
  };
  // FindClose runs on every way out, an exception from push_back included.
  const std::unique_ptr<void, SearchClose> search(first);
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Utf8(name));
  } while (FindNextFileW(search.get(), &found));
  return names;
}

// Moves are made with write-through, and Windows has no call that flushes a folder or a volume
// without administrator rights.
bool SyncFolder(const std::string&) {
  // Does nothing and reports success.
  return true;
}

bool SyncFileSystem(const std::string&) {
  return true;
}

bool Exists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::optional<std::string> CurrentDirectory() {
  // The first call's size counts the terminating null: for C:\work it is 8, and the second call
  // gives a length of 7.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring folder(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, folder.data());
  // A longer folder set between the two calls is reported as failure, not retried.
  if (length == 0 || length >= size) return std::nullopt;
  folder.resize(length);
  return win32::Utf8(folder);
}

}  // namespace platform
