// The game start through the sign-in page's window.external, on the real Win32 window, browser
// control and process start: the test takes window.external from the control's host as the page's
// script engine would, calls AppLogin with a script's VARIANTs, and the Windows test game reports
// the command line it was started with. No page can render under Wine here, so the test stands in
// for the page's script.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/win32/layered_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows/page_host.h"
#include "window/gdiplus_app.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ComPtr;

// The report's NUL-ended records: command line, working folder, then argv, argv[0] included. It
// appears whole, by a rename.
std::vector<std::string> WaitForReport(const fs::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string bytes = testing_support::ReadFile(path);
  std::vector<std::string> records;
  for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
       start = end + 1) {
    records.push_back(bytes.substr(start, end - start));
  }
  return records;
}

VARIANT Text(const wchar_t* text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  return value;
}

// The build's paths are Unix ones under Wine, whose drive Z: is the Unix root.
fs::path BuildPath(std::string path) {
  if (path.starts_with("/")) path = "Z:" + path;
  return fs::path(path).make_preferred();
}

TEST(SignInGameStart, AppLoginFromThePageStartsTheGameWithTheJoinedArguments) {
  // A folder both the test and its exiting twin use: a death test runs the test again from the
  // start in a process of its own.
  const fs::path scratch = BuildPath(LAUNCHER_BINARY_DIR) / "sign_in_game_start";
  fs::remove_all(scratch);
  // A game folder with a space and Chinese in its name, as players' folders have.
  const fs::path game = scratch / platform::win32::Wide("游戏 client") / "game.exe";
  fs::create_directories(game.parent_path());
  fs::copy_file(BuildPath(WIN_ARGV_DUMP_PATH), game);
  const fs::path report = scratch / "report";
  SetEnvironmentVariableW(L"WIN_ARGV_DUMP_OUTPUT", report.wstring().c_str());

  CGdiPlusApp app;
  app.SetBackend(platform::CreateDesktopBackend());
  const std::string gamePath = platform::win32::Utf8(game.wstring());
  app.SetGamePath(gamePath);
  // The client is in place: the sign-in alone starts the game.
  app.OnDownloadFinished();
  ASSERT_TRUE(app.Create(1340, 800, "http://127.0.0.1:1/login/"));
  const HWND window = static_cast<platform::win32::LayeredWindow*>(app.GetWindow())->Handle();
  const ComPtr<IDispatch> external = testing_support::PageExternal(window);
  ASSERT_TRUE(external) << "no window.external from the control's host";

  // window.external.applogin("-token", "\"a b\"", "名字", 5), as the script engine calls it.
  DISPID id = 0;
  auto* name = const_cast<LPOLESTR>(L"applogin");
  ASSERT_EQ(external->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  VARIANT five;
  VariantInit(&five);
  five.vt = VT_I4;
  five.lVal = 5;
  std::vector<VARIANT> lastToFirst = {five, Text(L"名字"), Text(L"\"a b\""), Text(L"-token")};
  DISPPARAMS params{lastToFirst.data(), nullptr, static_cast<UINT>(lastToFirst.size()), 0};
  // The launcher starts the game and ends at once, inside the page's call.
  EXPECT_EXIT(external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                               nullptr, nullptr),
              ::testing::ExitedWithCode(0), "");
  for (VARIANT& value : lastToFirst) VariantClear(&value);

  const std::vector<std::string> records = WaitForReport(report);
  ASSERT_GE(records.size(), 3u) << "the game did not start";
  // The joined arguments follow the quoted game path unchanged, and split as the page meant them.
  EXPECT_EQ(records[0], "\"" + gamePath + "\" -token \"a b\" 名字 5");
  EXPECT_EQ(std::vector<std::string>(records.begin() + 3, records.end()),
            (std::vector<std::string>{"-token", "a b", "名字", "5"}));
}

}  // namespace
