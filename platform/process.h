// Starting programs and ending this one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments by the rules Windows programs use for their argv.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts the program named by the command line's first argument with all of its arguments, in
// this process's working folder and environment. Never through a shell. False when it cannot start.
bool StartProcess(const std::string& commandLine);

// Starts an executable with no arguments beyond its own name.
bool StartExecutable(const std::string& path);

// Ends the process at once with the exit code, without running destructors or atexit handlers.
[[noreturn]] void ExitProcess(int code);

// This process's command-line arguments after the program's own name, joined as Windows quotes them.
std::string JoinCommandLine(int argc, char** argv);

}  // namespace platform
