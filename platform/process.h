// Starting programs and ending this one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments by the rules Windows programs use for their argv (the
// Microsoft C runtime since 2008). The program name runs to the next blank, or when it opens with
// a double quote to the next one, and backslashes are plain characters in it. In the arguments
// after it, blanks (space, tab) separate; 2n backslashes and a quote give n backslashes and the
// quote opens or closes quoting; 2n+1 backslashes and a quote give n backslashes and a literal
// quote; other backslashes are literal; inside quotes "" is a literal quote. The line ends at its
// first NUL, as a Windows string would.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

enum class ProcessStart {
  kStarted,
  kFailed,  // missing, not executable, not a program
  kNoWine,  // a Windows program where it needs Wine, and no Wine was found
};

// Starts the program named by the command line's first argument with all of its arguments, in
// this process's working folder and environment. Never through a shell and without a search of
// PATH; the child gets default signal handling and no open files beyond stdin, stdout and stderr.
// A Windows program on Linux runs under Wine ($WINE, else wine on PATH) with the same arguments,
// in the prefix $WINEPREFIX or else the folder "wine" beside this program, with WINEDEBUG=-all
// unless the environment sets WINEDEBUG.
ProcessStart StartProcess(const std::string& commandLine);

// Starts an executable with no arguments beyond its own name.
bool StartExecutable(const std::string& path);

// Sets a variable in this process's environment, which the programs it starts inherit.
void SetEnvironmentValue(const std::string& name, const std::string& value);

// Ends the process at once with the exit code after flushing stdio and the support log, without
// running destructors or atexit handlers.
[[noreturn]] void ExitProcess(int code);

// This process's command-line arguments after the program's own name, each quoted as Windows needs
// it, joined by spaces: SplitCommandLine of a program name, a space and the result gives them back.
std::string JoinCommandLine(int argc, char** argv);

// The arguments main() received after the program's own name, as one command line: JoinCommandLine
// of them, or on Windows the system's own command line after the program's name, unsplit.
std::string ProgramArguments(int argc, char** argv);

}  // namespace platform
