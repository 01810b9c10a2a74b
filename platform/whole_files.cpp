#include "platform/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/file_descriptor.h"

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A name of our own beside the target, so that the rename stays within one file system.
std::optional<std::string> CreateTemporary(const std::string& path, mode_t mode,
                                           std::optional<FileDescriptor>& fd) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::uint64_t suffix = (std::uint64_t{random()} << 32) | random();
    std::string name = path + ".tmp" + std::to_string(suffix);
    fd.emplace(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd->valid()) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool MakeFolderTree(const std::string& path) {
  // Most calls find the folder made already; one look settles those.
  if (path.empty() || IsFolder(path)) return !path.empty();
  const std::size_t slash = path.find_last_of('/');
  // A level that cannot be made is left to the deepest one to report.
  if (slash != std::string::npos && slash > 0) MakeFolderTree(path.substr(0, slash));
  return MakeFolder(path) || IsFolder(path);
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions) {
  const FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  std::optional<WritableFile> out = WritableFile::Create(to, permissions);
  if (!out) return false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!out->Write(buffer, static_cast<std::size_t>(n))) return false;
  }
  return out->SetPermissions(permissions) && out->Close();
}

bool WriteFileAtomically(const std::string& path, std::string_view content,
                         std::optional<Permissions> permissions) {
  std::optional<FileDescriptor> fd;
  const std::optional<std::string> temporary =
      CreateTemporary(path, permissions.value_or(0666), fd);
  if (!temporary) return false;
  // The umask may have narrowed the bits asked for.
  bool written = WriteAll(fd->get(), content) &&
                 (!permissions || ::fchmod(fd->get(), *permissions) == 0) &&
                 ::fsync(fd->get()) == 0;
  written = fd->Close() && written;
  if (!written || ::rename(temporary->c_str(), path.c_str()) != 0) {
    ::unlink(temporary->c_str());
    return false;
  }
  // Makes the rename itself durable; the new content is in place either way, so a failure here
  // changes nothing for the caller.
  const std::size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace platform
