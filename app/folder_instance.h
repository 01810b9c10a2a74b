// At most one launcher runs in a folder: two would download into the same package file and
// extract over each other. A later one hands over to the one running there and ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_lock.h"
#include "platform/hand_over.h"

// What the launcher running in a folder holds for its whole life: the lock on its executable, which
// also keeps launchers started elsewhere from replacing it, and what hears later launchers.
struct FolderInstance {
  std::optional<platform::FileLock> lock;
  std::unique_ptr<platform::HandOverListener> listener;
};

// Claims the folder for this launcher; bringForward then runs, on a thread of its own, whenever a
// later launcher starts there. Nothing when another launcher holds the folder: it was asked to
// come forward instead.
std::optional<FolderInstance> ClaimFolder(const std::string& executablePath,
                                          const std::string& folder,
                                          std::function<void()> bringForward);
