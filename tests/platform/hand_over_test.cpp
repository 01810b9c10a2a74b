#include "platform/hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;

TEST(HandOver, ALaterLauncherReachesTheOneListeningForItsFolderAndNoOtherOne) {
  TempDir folder;
  TempDir other;
  std::atomic<int> requests{0};
  EXPECT_FALSE(platform::RequestHandOver(folder.str()));
  {
    const auto listener = platform::HandOverListener::Start(folder.str(), [&] { ++requests; });
    ASSERT_NE(listener, nullptr);
    // One listener per folder, however the folder is spelt.
    EXPECT_EQ(platform::HandOverListener::Start(folder.str() + "/.", [] {}), nullptr);

    EXPECT_TRUE(platform::RequestHandOver(folder.str()));
    EXPECT_TRUE(
        platform::RequestHandOver((folder.path() / ".." / folder.path().filename()).string()));
    EXPECT_FALSE(platform::RequestHandOver(other.str()));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return requests == 2; }, 5s));
  }
  // The folder is free again once its listener is gone, as when its launcher ends or crashes.
  EXPECT_FALSE(platform::RequestHandOver(folder.str()));
  EXPECT_NE(platform::HandOverListener::Start(folder.str(), [] {}), nullptr);
  EXPECT_EQ(requests, 2);
}

}  // namespace
