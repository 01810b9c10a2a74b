// The desktop entry to the running launcher, written again on every start that carries on.
#include "app/desktop_shortcut.h"

#include "app/desktop_entry.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/whole_files.h"
#include "res/resources.h"

namespace {

constexpr const char* kTitle = "Tarnwick";
constexpr int kLargeIconId = 107;

// The entry's icon is a file beside the launcher; it is rewritten only when it differs.
std::string WriteIcon(const std::string& launcherDir) {
  const std::string path = launcherDir + "/Tarnwick.png";
  const auto bytes = res::FindResource(kLargeIconId, "ICON");
  const std::string content(bytes.begin(), bytes.end());
  if (platform::ReadWholeFile(path) != content) platform::WriteFileAtomically(path, content, 0644);
  return path;
}

}  // namespace

bool CreateDesktopShortcut(const LauncherSettings& settings) {
  const std::optional<std::string> desktop = platform::DesktopFolder();
  // Without a desktop folder there is nowhere to put it; it is not made for the player.
  if (!desktop || !platform::IsFolder(*desktop)) return false;
  const std::string icon = WriteIcon(settings.launcherDir);
  const std::string entry =
      DesktopEntry(kTitle, settings.executablePath, settings.launcherDir, icon);
  return platform::WriteFileAtomically(*desktop + "/" + kTitle + ".desktop", entry, 0755);
}
