#include "app/desktop_shortcut.h"

bool CreateDesktopShortcut(const LauncherSettings&) { return false; }
