#include "platform/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/posix/file_descriptor.h"

namespace platform {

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

std::string AsideNameOf(const std::string& executable) {
  return executable + ".old";
}

// The running program keeps its inode: a rename over its name is all it takes.
bool SetRunningExecutableAside(const std::string&) {
  return true;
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

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace platform
