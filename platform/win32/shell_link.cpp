// The shortcut as a shell link (.lnk) on the desktop, made through IShellLinkW and saved through
// its IPersistFile. COM stays initialised on this thread for the rest of the run.
#include "platform/win32/windows_api.h"

#include <objbase.h>
#include <shlobj.h>

#include "platform/desktop_shortcut.h"
#include "platform/win32/com_ptr.h"

namespace platform {

using win32::ComPtr;

bool WriteDesktopShortcut(const DesktopShortcut& shortcut) {
  // S_FALSE: COM was already initialised here, which is as good.
  if (FAILED(CoInitialize(nullptr))) return false;
  wchar_t desktop[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT,
                              desktop))) {
    return false;
  }
  const std::wstring path = std::wstring(desktop) + L"\\" + win32::Wide(shortcut.title) + L".lnk";
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.outVoid()))) {
    return false;
  }
  if (FAILED(link->SetPath(win32::Wide(shortcut.program).c_str())) ||
      FAILED(link->SetWorkingDirectory(win32::Wide(shortcut.folder).c_str())) ||
      FAILED(link->SetDescription(win32::Wide(shortcut.title).c_str()))) {
    return false;
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.outVoid()))) return false;
  return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

}  // namespace platform
