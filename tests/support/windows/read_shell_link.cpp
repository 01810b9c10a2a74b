// Reads a shell link (.lnk) back through IShellLinkW, for tests of programs that make shortcuts:
// prints its target path, working folder and description, one per line, in UTF-8, and then the
// number of icons the target holds, which the desktop shows for the link.
// objbase.h and shlobj.h need the types of windows.h.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

void PrintLine(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || FAILED(CoInitialize(nullptr))) return 2;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
      FAILED(file->Load(argv[1], STGM_READ))) {
    return 1;
  }
  wchar_t text[MAX_PATH * 2] = {};
  link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
  PrintLine(text);
  link->GetWorkingDirectory(text, MAX_PATH * 2);
  PrintLine(text);
  link->GetDescription(text, MAX_PATH * 2);
  PrintLine(text);
  link->GetPath(text, MAX_PATH * 2, nullptr, 0);
  std::printf("%u\n", ExtractIconExW(text, -1, nullptr, nullptr, 0));
  file->Release();
  link->Release();
  return 0;
}
