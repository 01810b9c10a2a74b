#include "platform/win32/windows_api.h"

#include <shlobj.h>

#include "platform/paths.h"

namespace platform {
namespace {

std::optional<std::string> ShellFolder(int id) {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return std::nullopt;
  }
  return win32::Utf8(folder);
}

// GetFinalPathNameByHandleW answers in the long form: \\?\C:\... or \\?\UNC\server\share\...
std::wstring WithoutLongPrefix(std::wstring path) {
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kLong = L"\\\\?\\";
  if (path.starts_with(kUnc)) return L"\\\\" + path.substr(kUnc.size());
  if (path.starts_with(kLong)) return path.substr(kLong.size());
  return path;
}

}  // namespace

std::string ExecutablePath() {
  // The buffer grows until the whole path fits: a cut path would name another folder.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return win32::Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

std::optional<std::string> UserDataFolder() {
  return ShellFolder(CSIDL_LOCAL_APPDATA);
}

std::optional<std::string> DesktopFolder() {
  return ShellFolder(CSIDL_DESKTOPDIRECTORY);
}

std::optional<std::string> ResolvePath(const std::string& path) {
  // Backup semantics open folders too; no access right is needed to ask for the final path.
  win32::UniqueHandle h(CreateFileW(win32::Wide(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return std::nullopt;
  const DWORD size = GetFinalPathNameByHandleW(h.get(), nullptr, 0, 0);
  if (size == 0) return std::nullopt;
  std::wstring final(size, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(h.get(), final.data(), size, 0);
  if (length == 0 || length >= size) return std::nullopt;
  final.resize(length);
  return win32::Utf8(WithoutLongPrefix(std::move(final)));
}

std::string ExecutableFileName(const std::string& stem) {
  return stem + ".exe";
}

std::string PlatformName() {
  return "windows";
}

}  // namespace platform
