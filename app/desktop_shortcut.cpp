// The desktop shortcut to the running launcher, written again on every start that carries on.
#include "app/desktop_shortcut.h"

#include "platform/desktop_shortcut.h"
#include "res/resources.h"

namespace {

constexpr const char* kTitle = "Tarnwick";
constexpr int kLargeIconId = 107;

}  // namespace

bool CreateDesktopShortcut(const LauncherSettings& settings) {
  return platform::WriteDesktopShortcut({kTitle, settings.executablePath, settings.launcherDir,
                                         res::FindResource(kLargeIconId, "ICON")});
}
