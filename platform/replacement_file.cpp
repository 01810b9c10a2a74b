#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/whole_files.h"

namespace platform {
namespace {

// "<name>.~<8 hex digits>.tmp": short, so that paths near the length limit still fit, and unlike
// any name a game ships, so that leftovers can be told apart.
constexpr std::string_view kMark = ".~";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 8;

std::string TemporaryName(const std::string& path, std::uint32_t random) {
  char digits[kDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random));
  return path + std::string(kMark) + digits + std::string(kSuffix);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::optional<ReplacementFile> ReplacementFile::Create(const std::string& path,
                                                       Permissions permissions) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temporary = TemporaryName(path, random());
    std::optional<WritableFile> file = WritableFile::CreateNew(temporary, permissions);
    if (file) return ReplacementFile(path, std::move(temporary), std::move(*file));
    // Anything but a name taken by chance fails again.
    if (KindOf(temporary) == PathKind::kNone) return std::nullopt;
  }
  return std::nullopt;
}

ReplacementFile::ReplacementFile(std::string path, std::string temporary, WritableFile file)
    : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      file_(std::move(other.file_)) {}

ReplacementFile::~ReplacementFile() {
  if (temporary_.empty()) return;
  file_.Close();
  RemoveFile(temporary_);
}

bool ReplacementFile::Commit() {
  if (temporary_.empty()) return false;
  const bool closed = file_.Close();
  if (!closed || !MoveFileReplacing(temporary_, path_)) {
    RemoveFile(temporary_);
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

bool IsReplacementLeftover(std::string_view fileName) {
  if (!fileName.ends_with(kSuffix)) return false;
  fileName.remove_suffix(kSuffix.size());
  if (fileName.size() < kMark.size() + kDigits + 1) return false;
  const std::string_view digits = fileName.substr(fileName.size() - kDigits);
  for (const char c : digits) {
    if (!IsHexDigit(c)) return false;
  }
  fileName.remove_suffix(kDigits);
  return fileName.ends_with(kMark);
}

bool WriteFileAtomically(const std::string& path, std::string_view content,
                         std::optional<Permissions> permissions) {
  std::optional<ReplacementFile> replacement =
      ReplacementFile::Create(path, permissions.value_or(0666));
  if (!replacement) return false;
  WritableFile& file = replacement->file();
  // The umask may have narrowed the bits asked for.
  if (!file.Write(content.data(), content.size()) ||
      (permissions && !file.SetPermissions(*permissions)) || !file.Sync() ||
      !replacement->Commit()) {
    return false;
  }
  // Makes the move itself durable; the new content is in place either way, so a failure here
  // changes nothing for the caller.
  const std::size_t slash = path.find_last_of("/\\");
  SyncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
  return true;
}

}  // namespace platform
