// A launcher in miniature for the tests that need a whole process: the application object on the
// headless platform runs its message loop on the main thread while StartUpdateWorker's thread
// downloads, extracts and hands over its progress. The player has signed in already, so a finished
// update starts the game and ends the process; a failed one prints its message box to stderr and
// ends it. No window is made: painting is the screen's tests' business, and pango's font set-up
// thread is invisible to ThreadSanitizer.
//
//   update_worker_driver <package url> <launcher dir> <config path> <version>
//                        <low-speed seconds> <game path> <sign-in result>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "update/download_setup.h"
#include "update/update_worker.h"
#include "window/app_update_listener.h"
#include "window/gdiplus_app.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: %s url launcherDir configPath version lowSpeedSeconds gamePath "
                 "loginResult\n",
                 argv[0]);
    return 2;
  }
  // As the launcher does, before any thread exists.
  if (!SetUpDownloads()) return 4;
  CGdiPlusApp& app = CGdiPlusApp::Instance();
  app.SetBackend(std::make_unique<platform::HeadlessBackend>());
  app.SetGamePath(argv[6]);
  app.OnLogin(argv[7]);
  StartUpdateWorker({argv[1], argv[2], argv[3], argv[4], std::stol(argv[5]), nullptr},
                    std::make_unique<AppUpdateListener>(app));
  app.Run();
  return 3;
}
