// Programs start with CreateProcessW and the command line as composed, unsplit: the program's own
// runtime splits it, as it would for any Windows program. Never through a shell.
#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/support_log.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

bool Create(const std::wstring& application, std::wstring* commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine != nullptr ? commandLine->data() : nullptr,
                      nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

ProcessStart StartProcess(const std::string& commandLine) {
  // The program is named explicitly, from the line's first argument, so that no search of PATH
  // or of spaced-out path prefixes ("C:\Program" for "C:\Program Files\...") picks another one.
  // A NUL would cut the line short.
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty() || commandLine.find('\0') != std::string::npos) {
    return ProcessStart::kFailed;
  }
  std::wstring line = win32::Wide(commandLine);
  return Create(win32::Wide(args[0]), &line) ? ProcessStart::kStarted : ProcessStart::kFailed;
}

bool StartExecutable(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  return Create(win32::Wide(path), nullptr);
}

// The C runtime keeps a copy of the environment of its own, which getenv reads; _wputenv_s changes
// it and the system's, which CreateProcessW hands to the programs started.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  _wputenv_s(win32::Wide(name).c_str(), win32::Wide(value).c_str());
}

void ExitProcess(int code) {
  std::fflush(nullptr);
  // The last lines say why the launcher ended; a stalled disk delays the end by a second at most.
  FlushSupportLog(1000);
  ::ExitProcess(static_cast<UINT>(code));
}

std::string ProgramArguments(int, char**) {
  // The runtime's argv went through the ANSI code page; the line itself is exact. The program's
  // name runs to the next blank, or from a quote to the next quote.
  const std::wstring_view line = GetCommandLineW();
  std::size_t i = 0;
  if (i < line.size() && line[i] == L'"') {
    const std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  }
  while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
  return win32::Utf8(line.substr(i));
}

}  // namespace platform
