// The launcher's error boxes on the headless platform, without an application object.
#include "window/launcher_error_box.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

namespace {

// On the UI thread a box never waits for the first frame, which that thread would have to paint:
// a wait here would never end.
TEST(LauncherErrorBox, IsTitledErrorAndOwnedByTheWindowOnceItExists) {
  std::unique_ptr<platform::Backend> backend = std::make_unique<platform::HeadlessBackend>();
  auto* headless = static_cast<platform::HeadlessBackend*>(backend.get());
  std::atomic<platform::NativeWindow*> window{nullptr};
  LauncherErrorBox box(backend, window);
  box.Show("before");
  const std::unique_ptr<platform::NativeWindow> owned = backend->CreateNativeWindow(
      "Launcher", 10, 10, [](std::uint32_t, WPARAM, LPARAM) { return false; });
  window = owned.get();
  box.Show("after");

  const auto boxes = headless->messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0].hadOwner);
  EXPECT_TRUE(boxes[1].hadOwner);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].caption, "error");
    EXPECT_EQ(boxes[i].text, i == 0 ? "before" : "after");
  }
}

}  // namespace
