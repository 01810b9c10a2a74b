// Writes what this process was started with to the file named by ARGV_DUMP_OUTPUT, as NUL-ended
// records: the working folder, the open descriptors, the blocked signals, the ignored signals
// (each a space-separated list of numbers), then every argument, argv[0] included. The file
// appears whole, by a rename, so a test can wait for it.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string OpenDescriptors() {
  std::string list;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return "?";
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == dirfd(folder)) continue;
    list += (list.empty() ? "" : " ") + name;
  }
  closedir(folder);
  return list;
}

std::string Signals(bool (*matches)(int)) {
  std::string list;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (matches(signal)) list += (list.empty() ? "" : " ") + std::to_string(signal);
  }
  return list;
}

bool IsBlocked(int signal) {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

bool IsIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string descriptors = OpenDescriptors();
  const char* output = std::getenv("ARGV_DUMP_OUTPUT");
  if (output == nullptr) return 2;
  const std::string partial = std::string(output) + ".part";
  {
    std::ofstream out(partial, std::ios::binary);
    const auto record = [&](const std::string& text) { out << text << '\0'; };
    record(std::filesystem::current_path().string());
    record(descriptors);
    record(Signals(IsBlocked));
    record(Signals(IsIgnored));
    for (int i = 0; i < argc; ++i) record(argv[i]);
  }
  return std::rename(partial.c_str(), output) == 0 ? 0 : 1;
}
