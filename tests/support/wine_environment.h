// Wine for tests: a prefix of the test's own (Wine makes it on first use), no diagnostics, no
// offer to download Wine's .NET and HTML add-ons (nothing can be fetched here) and no desktop menu
// entries. Everything running in the prefix is ended when the object goes, so nothing of Wine
// outlives the test. Tests that need Wine skip themselves when FindWine() finds none, or fail where
// the test command set Wine up (tests/support/windows_tools.h).
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

class WineEnvironment {
 public:
  explicit WineEnvironment(std::filesystem::path prefix);
  ~WineEnvironment();
  WineEnvironment(const WineEnvironment&) = delete;
  WineEnvironment& operator=(const WineEnvironment&) = delete;

  const std::filesystem::path& prefix() const { return prefix_; }
  // WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES, for a ChildProcess's environment changes.
  std::map<std::string, std::string> Variables() const;

 private:
  std::filesystem::path prefix_;
};

// The first bytes of a Windows executable, enough for a launcher to take a file for one: a DOS
// header whose PE offset points at the PE signature.
std::string WindowsExecutableHeader();

// The path under which a program in Wine sees a Unix path: Wine's drive Z: is the root folder.
std::string WindowsPath(const std::filesystem::path& path);

}  // namespace testing_support
