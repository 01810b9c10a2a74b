#include "app/launcher_settings.h"
#include "app/startup.h"
#include "platform/backend.h"
#include "platform/process.h"
#include "window/gdiplus_app.h"

int main(int argc, char** argv) {
  CGdiPlusApp& app = CGdiPlusApp::Instance();
  app.SetBackend(platform::CreateGtkBackend());
  const int code = RunStartup(LoadBuiltInSettings(platform::JoinCommandLine(argc, argv)), app,
                              DefaultStartupSteps());
  // A download may still be running on the worker thread: end at once, without tearing down the
  // objects it uses.
  platform::ExitProcess(code);
}
