/*
 * Whole-file operations on UTF-8 paths, each converted to UTF-16 for the wide Windows calls. Moves
 * and copies replace an existing target, clearing or setting the read-only attribute around the
 * call. SetRunningExecutableAside builds on MoveFileReplacing and AsideNameOf. ReadWholeFile reads
 * through ReadableFile in 64 KiB pieces.
 */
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
  // Parents are made first by recursing on the part before the last slash or backslash: "a\b\c"
  // tries "a\b", which tries "a". Only the final IsFolder decides the result, and a separator at
  // index 0 ends the recursion.
  if (separator != std::string::npos && separator > 0) MakeFolderTree(path.substr(0, separator));
  MakeFolder(path);
  return IsFolder(path);
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(win32::Wide(path).c_str()) != 0;
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  // The move cannot replace a file with the read-only mark: it comes off for the move and goes
  // back on when the move fails, so that nothing changes then.
  const std::wstring target = win32::Wide(to);
  const DWORD before = GetFileAttributesW(target.c_str());
  const bool wasReadOnly = before != INVALID_FILE_ATTRIBUTES &&
                           (before & FILE_ATTRIBUTE_READONLY) &&
                           !(before & FILE_ATTRIBUTE_DIRECTORY);
  if (wasReadOnly) SetFileAttributesW(target.c_str(), before & ~DWORD{FILE_ATTRIBUTE_READONLY});
  const bool moved = MoveFileExW(win32::Wide(from).c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!moved && wasReadOnly) SetFileAttributesW(target.c_str(), before);
  return moved;
}

std::string AsideNameOf(const std::string& executable) {
  return executable + ".old";
}

// Windows renames a running program's file but will not replace or remove it. A missing
// executable leaves nothing in the way.
bool SetRunningExecutableAside(const std::string& executable) {
  if (MoveFileReplacing(executable, AsideNameOf(executable))) return true;
  // Reached after a failed move. An executable that still exists was refused. Otherwise
  // GetLastError, read straight after GetFileAttributesW and before any other call, tells whether
  // it is merely absent.
  if (GetFileAttributesW(win32::Wide(executable).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, Permissions permissions) {
  const std::wstring target = win32::Wide(to);
  if (!CopyFileW(win32::Wide(from).c_str(), target.c_str(), FALSE)) return false;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // 0222 are the write bits of a POSIX-style mode: 0444 makes the copy read-only and 0644 clears
  // the mark. When nothing changes, SetFileAttributesW is not called.
  const DWORD wanted = (permissions & 0222) == 0 ? (attributes | FILE_ATTRIBUTE_READONLY)
                                                 : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  return wanted == attributes || SetFileAttributesW(target.c_str(), wanted) != 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::optional<ReadableFile> in = ReadableFile::Open(path);
  std::string content;
  if (!in) return content;
  char buffer[1 << 16];
  for (;;) {
    // Each read starts at the length read so far. A failed read ends the loop like end of file, so
    // the bytes read before it are returned.
    const std::optional<std::size_t> n = in->ReadAt(content.size(), buffer, sizeof buffer);
    if (!n || *n == 0) break;
    content.append(buffer, *n);
  }
  return content;
}

}  // namespace platform
