// A value set for the programs the launcher starts: the C runtime's getenv reads a copy of the
// environment of its own, and CreateProcessW hands on the system's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/process.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::win32::Wide;

std::wstring SystemValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return L"(none)";
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

TEST(EnvironmentValue, SeenByTheRuntimeAndTheSystem) {
  struct Case {
    std::string value;
    bool ascii;  // the runtime's narrow copy is in the system's ANSI code page
  } cases[] = {{"1", true}, {"a b=c", true}, {"宋体 x", false}, {"2", true}};
  for (const Case& c : cases) {
    platform::SetEnvironmentValue("LAUNCHER_TEST_VALUE", c.value);
    EXPECT_EQ(SystemValue(L"LAUNCHER_TEST_VALUE"), Wide(c.value)) << c.value;
    const wchar_t* wide = _wgetenv(L"LAUNCHER_TEST_VALUE");
    EXPECT_EQ(wide ? std::wstring(wide) : L"(none)", Wide(c.value)) << c.value;
    if (c.ascii) {
      const char* narrow = std::getenv("LAUNCHER_TEST_VALUE");
      EXPECT_EQ(narrow ? std::string(narrow) : "(none)", c.value);
    }
  }
}

TEST(EnvironmentValue, InheritedByStartedPrograms) {
  const testing_support::TempDir dir;
  const fs::path report = dir / "report";
  platform::SetEnvironmentValue("WIN_ARGV_DUMP_OUTPUT", platform::win32::Utf8(report.wstring()));
  std::string program = WIN_ARGV_DUMP_PATH;
  // The build's paths are Unix ones under Wine, whose drive Z: is the Unix root.
  if (program.starts_with("/")) program = "Z:" + program;
  ASSERT_TRUE(platform::StartExecutable(program));
  // The program writes its report by a rename, within a second; Wine may take longer to start it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(report) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(fs::exists(report)) << "the started program did not see where to report";
}

}  // namespace
