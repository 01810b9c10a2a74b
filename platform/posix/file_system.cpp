/*
 * POSIX implementations of the file helpers. ReadableFile and WritableFile each own one
 * descriptor, opened close-on-exec, which is handed over on move and closed by the destructor.
 * Writes loop over partial results and retry on EINTR, as reads do. Path queries go through stat
 * or lstat. Durability comes from fsync on files and folders and syncfs on a whole file system.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string_view>
#include <utility>

#include "platform/posix/file_descriptor.h"

namespace platform {

namespace {

// O_NOFOLLOW fails the open when the last path component is a symbolic link. The mode applies only
// when the file is created; it is masked to permission, setuid, setgid and sticky bits, and the
// process umask then reduces it.
std::optional<int> OpenForWriting(const std::string& path, int how, Permissions permissions) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | how,
                                static_cast<mode_t>(permissions & 07777));
  if (descriptor < 0) return std::nullopt;
  return descriptor;
}

std::optional<std::uint64_t> DescriptorSize(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;

// A zero FileTime maps to UTIME_OMIT, which leaves that timestamp unchanged. Example:
// kUnixEpochAsFileTime + 15000000 gives 1 second and 500000000 ns. For 5 units before 1970,
// truncation gives 0 s and -5 units, and the correction turns this into -1 s and 999999500 ns.
timespec ToTimespec(FileTime time) {
  if (time == 0) return timespec{0, UTIME_OMIT};
  const std::int64_t sinceEpoch = static_cast<std::int64_t>(time) - kUnixEpochAsFileTime;
  std::int64_t seconds = sinceEpoch / kFileTimeUnitsPerSecond;
  std::int64_t units = sinceEpoch % kFileTimeUnitsPerSecond;
  if (units < 0) {  // times before 1970 round towards the past, as timespec requires
    --seconds;
    units += kFileTimeUnitsPerSecond;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(units * 100)};
}

}  // namespace

std::optional<ReadableFile> ReadableFile::Open(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  return ReadableFile(descriptor);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ReadableFile::~ReadableFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Reads until size bytes arrive or end of file, so a short count means end of file. An error
// returns nothing, even when some bytes were already read.
std::optional<std::size_t> ReadableFile::ReadAt(std::uint64_t offset, void* data,
                                                std::size_t size) const {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(descriptor_, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<std::uint64_t> ReadableFile::Size() const {
  return DescriptorSize(descriptor_);
}

// Create truncates an existing file, CreateNew fails if the path exists (O_EXCL), and Append
// positions every write at the end.
std::optional<WritableFile> WritableFile::Create(const std::string& path, Permissions permissions) {
  const std::optional<int> descriptor = OpenForWriting(path, O_TRUNC, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

std::optional<WritableFile> WritableFile::CreateNew(const std::string& path,
                                                    Permissions permissions) {
  const std::optional<int> descriptor = OpenForWriting(path, O_EXCL, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

std::optional<WritableFile> WritableFile::Append(const std::string& path, Permissions permissions) {
  const std::optional<int> descriptor = OpenForWriting(path, O_APPEND, permissions);
  if (!descriptor) return std::nullopt;
  return WritableFile(*descriptor);
}

WritableFile::WritableFile(WritableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

// The current descriptor is closed first; a close error is ignored here.
WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

WritableFile::~WritableFile() {
  Close();
}

// A write that returns 0 is treated as failure instead of looping forever. After a failure, part
// of the data may already be in the file.
bool WritableFile::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<std::uint64_t> WritableFile::Size() const {
  return DescriptorSize(descriptor_);
}

bool WritableFile::SetTimes(FileTime access, FileTime write) {
  const timespec times[2] = {ToTimespec(access), ToTimespec(write)};
  return ::futimens(descriptor_, times) == 0;
}

bool WritableFile::SetPermissions(Permissions permissions) {
  return ::fchmod(descriptor_, static_cast<mode_t>(permissions & 07777)) == 0;
}

// Clears every write bit and keeps the rest: 0644 becomes 0444, and 0755 becomes 0555.
bool WritableFile::MakeReadOnly() {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return false;
  return ::fchmod(descriptor_, status.st_mode & 07555) == 0;
}

bool WritableFile::Sync() {
  return ::fsync(descriptor_) == 0;
}

bool WritableFile::Close() {
  if (descriptor_ < 0) return true;
  // The descriptor is gone even when close reports an error, so it is never retried.
  return ::close(std::exchange(descriptor_, -1)) == 0;
}

// Mode 0777 is reduced by the process umask. Fails when the path exists, even as a folder.
bool MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
  return ::rmdir(path.c_str()) == 0;
}

// Uses lstat, so a link is reported as itself and not as its target. Anything that is neither a
// link nor a folder, such as a device or a pipe, counts as a file.
PathKind KindOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return PathKind::kNone;
  if (S_ISLNK(status.st_mode)) return PathKind::kLink;
  return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

// A folder that cannot be opened gives the same empty list as an empty folder. Names come in
// readdir order, unsorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  struct FolderClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
  };
  const std::unique_ptr<DIR, FolderClose> folder(::opendir(path.c_str()));
  if (!folder) return names;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

// Syncing the folder's descriptor makes changes to its entries durable, such as a rename into it.
bool SyncFolder(const std::string& path) {
  const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && ::fsync(folder.get()) == 0;
}

// Flushes the whole file system that holds the folder, not just the folder.
bool SyncFileSystem(const std::string& path) {
  const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && ::syncfs(folder.get()) == 0;
}

// stat follows links, so a dangling link does not exist here. In IsReadOnly, a file is read-only
// only when nobody has a write bit.
bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && (status.st_mode & 0222) == 0;
}

// getcwd(nullptr, 0) allocates a buffer of the needed size, which the unique_ptr frees.
std::optional<std::string> CurrentDirectory() {
  const std::unique_ptr<char, decltype(&::free)> path(::getcwd(nullptr, 0), &::free);
  if (!path) return std::nullopt;
  return std::string(path.get());
}

}  // namespace platform
