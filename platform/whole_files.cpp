#include "platform/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// A descriptor to read from, closed when it goes out of scope.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool MakeFolderTree(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeFolderTree(path.substr(0, slash));
  ::mkdir(path.c_str(), 0755);
  return IsFolder(path);
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions) {
  ReadDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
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

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         Permissions permissions) {
  // A name of our own beside the target, so the rename stays on one file system.
  std::string temporary = path + ".XXXXXX";
  const int reserved = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (reserved < 0) return false;
  ::close(reserved);
  std::optional<WritableFile> out = WritableFile::Create(temporary, permissions);
  const bool written = out && out->Write(content.data(), content.size()) &&
                       out->SetPermissions(permissions) && out->Sync() && out->Close() &&
                       ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) ::unlink(temporary.c_str());
  return written;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace platform
