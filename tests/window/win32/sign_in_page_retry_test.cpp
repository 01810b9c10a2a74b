// The sign-in page on Windows when it cannot be had: Wine here has no HTML engine, so the control
// shows not even the launcher's own error page, whose script once did the retrying. The launcher
// itself tries the sign-in page again, as its log announced, and names the failure in words.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/backend.h"
#include "platform/win32/windows_api.h"
#include "tests/support/test_support_log.h"
#include "window/gdiplus_app.h"

namespace {

TEST(SignInPageRetry, AFailedSignInPageIsTriedAgainAfterThePauseTheLogAnnounced) {
  CGdiPlusApp app;
  app.SetBackend(platform::CreateDesktopBackend());
  // Nothing listens on port 1: each load fails at once.
  const std::string signIn = "http://127.0.0.1:1/retried/index.html";
  ASSERT_TRUE(app.Create(1340, 800, signIn + "?redirectUri=http%3A%2F%2F127.0.0.1%3A1%2F"));
  const std::string failed = "sign-in page " + signIn + " failed to load: error 0x";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string log;
  while (std::chrono::steady_clock::now() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    log = testing_support::ReadSupportLog();
    if (log.find("; retrying in 4 s\n") != std::string::npos) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  const std::size_t first = log.find(failed);
  ASSERT_NE(first, std::string::npos) << log;
  const std::size_t second = log.find(failed, first + 1);
  ASSERT_NE(second, std::string::npos) << "never tried again:\n" << log;
  EXPECT_LT(log.find("; retrying in 2 s\n", first), second) << log;
  EXPECT_NE(log.find("; retrying in 4 s\n", second), std::string::npos) << log;
  // The code comes with its meaning: "error 0x800C0008 (the download failed); retrying in 2 s".
  const std::string line = log.substr(first, log.find('\n', first) - first);
  EXPECT_EQ(line.find(" (", failed.size()), failed.size() + 8) << line;
}

}  // namespace
