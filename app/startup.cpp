#include "app/startup.h"
int RunLauncher(int, char**) { return 0; }
