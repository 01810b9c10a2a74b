#include "app/folder_instance.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

// The holder listens right after taking its lock; the tries cover that moment, and a holder that
// ends meanwhile leaves the lock to this launcher.
constexpr int kTries = 100;
constexpr std::chrono::milliseconds kPause(20);

}  // namespace

std::optional<FolderInstance> ClaimFolder(const std::string& executablePath,
                                          const std::string& folder,
                                          std::function<void()> bringForward) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::optional<platform::FileLock> lock = platform::FileLock::TryAcquire(executablePath);
    // An executable that cannot be locked at all runs unguarded, as it always has.
    if (lock || !platform::FileLock::IsHeldElsewhere(executablePath)) {
      return FolderInstance{std::move(lock),
                            platform::HandOverListener::Start(folder, std::move(bringForward))};
    }
    if (platform::RequestHandOver(folder)) return std::nullopt;
    std::this_thread::sleep_for(kPause);
  }
  // The holder lives but does not listen: a second launcher here would still collide with it.
  return std::nullopt;
}
