// Making way for a new launcher under the running one's name. A running program's file is mapped
// as an image, which Windows lets be renamed but neither replaced nor removed; the tests map the
// file the same way, as Wine does not hold a running program's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/whole_files.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct FreeModule {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using MappedImage = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

// A copy of this test program at path, mapped as a running program's file is.
MappedImage RunningCopy(const fs::path& path) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  fs::copy_file(self, path, fs::copy_options::overwrite_existing);
  return MappedImage(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

TEST(ExecutableAside, MakesWayUnderTheRunningProgramsName) {
  enum class Earlier { kNone, kStale, kRunning };
  struct Case {
    const char* what;
    Earlier earlier;
    bool madeWay;
  } cases[] = {
      {"no earlier aside", Earlier::kNone, true},
      {"an earlier aside is replaced", Earlier::kStale, true},
      // The launcher set aside last time is running still: nothing can move over it.
      {"the earlier aside runs", Earlier::kRunning, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::TempDir dir;
    const fs::path executable = dir / "Launcher.exe";
    const std::string name = platform::win32::Utf8(executable.wstring());
    const fs::path aside = platform::win32::Wide(platform::AsideNameOf(name));
    EXPECT_EQ(aside, dir / "Launcher.exe.old");
    MappedImage earlier;
    if (c.earlier == Earlier::kRunning) {
      earlier = RunningCopy(aside);
      ASSERT_TRUE(earlier);
    }
    if (c.earlier == Earlier::kStale) WriteFile(aside, "stale");
    const MappedImage running = RunningCopy(executable);
    ASSERT_TRUE(running);
    const std::string runningBytes = ReadFile(executable);
    WriteFile(dir / "new", "new launcher");
    ASSERT_FALSE(platform::MoveFileReplacing((dir / "new").string(), name))
        << "the running program's file was replaced in place";

    EXPECT_EQ(platform::SetRunningExecutableAside(name), c.madeWay);
    if (c.madeWay) {
      EXPECT_TRUE(ReadFile(aside) == runningBytes) << "the running program is not aside";
      EXPECT_TRUE(platform::MoveFileReplacing((dir / "new").string(), name));
      EXPECT_TRUE(ReadFile(executable) == "new launcher") << "the new launcher is not in place";
    } else {
      EXPECT_TRUE(ReadFile(executable) == runningBytes) << "the running program moved";
    }
  }
}

TEST(ExecutableAside, NothingToMoveIsNothingInTheWay) {
  const testing_support::TempDir dir;
  for (const fs::path& executable : {dir / "Launcher.exe", dir / "none" / "Launcher.exe"}) {
    EXPECT_TRUE(platform::SetRunningExecutableAside(platform::win32::Utf8(executable.wstring())))
        << executable;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
