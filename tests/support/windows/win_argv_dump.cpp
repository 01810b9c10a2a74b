// A Windows program that reports how it was started, for tests of launchers that start Windows
// programs (directly on Windows, through Wine elsewhere). It writes, as UTF-8 NUL-ended records,
// the command line it received (GetCommandLineW), its working folder, then every argument that
// CommandLineToArgvW splits from that line, argv[0] included, to the file named by the
// environment variable WIN_ARGV_DUMP_OUTPUT. The file appears whole, by a rename, so a test can
// wait for it.
// shellapi.h needs the types of windows.h.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Utf8(const std::wstring& text) {
  return Utf8(text.c_str(), static_cast<int>(text.size()));
}

std::wstring Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::wstring WorkingFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

bool WriteAll(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

int wmain() {
  const std::wstring output = Variable(L"WIN_ARGV_DUMP_OUTPUT");
  if (output.empty()) return 2;
  const wchar_t* commandLine = GetCommandLineW();
  std::string report = Utf8(commandLine, -1);  // the length -1 counts the NUL: the record's end
  report += Utf8(WorkingFolder()) + '\0';
  int count = 0;
  wchar_t** args = CommandLineToArgvW(commandLine, &count);
  if (args == nullptr) return 3;
  for (int i = 0; i < count; ++i) report += Utf8(args[i], -1);
  LocalFree(args);

  const std::wstring partial = output + L".part";
  if (!WriteAll(partial, report)) return 1;
  return MoveFileExW(partial.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
