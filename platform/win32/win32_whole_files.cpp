#include "platform/whole_files.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolderTree(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos && separator > 0) MakeFolderTree(path.substr(0, separator));
  MakeFolder(path);
  return IsFolder(path);
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(win32::Wide(path).c_str()) != 0;
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  return MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING) != 0;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions) {
  const std::wstring target = win32::Wide(to);
  if (!CopyFileW(win32::Wide(from).c_str(), target.c_str(), FALSE)) return false;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD wanted = (permissions & 0222) == 0 ? (attributes | FILE_ATTRIBUTE_READONLY)
                                                 : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  return wanted == attributes || SetFileAttributesW(target.c_str(), wanted) != 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view content,
                         std::optional<Permissions> permissions) {
  // A name of our own beside the target, so that the move stays on one volume.
  std::string temporary;
  for (unsigned attempt = 0; temporary.empty() && attempt < 100; ++attempt) {
    const std::string name = path + "." + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + attempt) + ".tmp";
    win32::UniqueHandle reserved(CreateFileW(win32::Wide(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (reserved.valid()) temporary = name;
  }
  if (temporary.empty()) return false;
  // The move cannot replace a file with the read-only mark: it comes off for the move and goes
  // back on when the move fails, so that nothing changes then.
  const std::wstring target = win32::Wide(path);
  const DWORD before = GetFileAttributesW(target.c_str());
  const bool wasReadOnly = before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_READONLY);
  std::optional<WritableFile> out = WritableFile::Create(temporary, 0644);
  bool written = out && out->Write(content.data(), content.size()) && out->Sync() && out->Close();
  if (written && wasReadOnly)
    SetFileAttributesW(target.c_str(), before & ~DWORD{FILE_ATTRIBUTE_READONLY});
  written = written && MoveFileExW(win32::Wide(temporary).c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!written) {
    if (wasReadOnly) SetFileAttributesW(target.c_str(), before);
    out.reset();
    DeleteFileW(win32::Wide(temporary).c_str());
    return false;
  }
  if (permissions && (*permissions & 0222) == 0) {
    SetFileAttributesW(target.c_str(),
                       GetFileAttributesW(target.c_str()) | FILE_ATTRIBUTE_READONLY);
  }
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  std::optional<ReadableFile> in = ReadableFile::Open(path);
  std::string content;
  if (!in) return content;
  char buffer[1 << 16];
  for (;;) {
    const std::optional<std::size_t> n = in->ReadAt(content.size(), buffer, sizeof buffer);
    if (!n || *n == 0) break;
    content.append(buffer, *n);
  }
  return content;
}

}  // namespace platform
