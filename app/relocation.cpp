#include "app/relocation.h"

bool RelocateLauncher(const LauncherSettings&) { return false; }
