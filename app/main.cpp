#include "app/launcher_settings.h"
#include "app/relocation.h"
#include "app/startup.h"
#include "platform/backend.h"
#include "platform/process.h"
#include "platform/support_log.h"
#include "update/download_setup.h"
#include "window/gdiplus_app.h"
#include "window/launcher_texts.h"

int main(int argc, char** argv) {
  // libcurl's set-up is not thread-safe: it comes before GTK, the support log and the update worker
  // start threads of their own.
  const bool downloads = SetUpDownloads();
  CGdiPlusApp& app = CGdiPlusApp::Instance();
  std::unique_ptr<platform::Backend> backend = platform::CreateDesktopBackend();
  LauncherSettings settings = LoadBuiltInSettings(platform::ProgramArguments(argc, argv));
  // Everything of the launcher lives in its per-user folder: the log of every launcher of this
  // channel, also of one about to install itself there, and what the sign-in page stores.
  if (const std::optional<std::string> folder = InstallFolder(settings)) {
    platform::OpenSupportLog(*folder + "/launcher.log");
    if (backend) backend->SetWebDataFolder(*folder + "/web");
  }
  app.SetBackend(std::move(backend));
  if (!downloads) {
    platform::Log("start: libcurl cannot be set up");
    app.GetErrorBox().Show(kStartupErrorText);
    platform::ExitProcess(0);
  }
  const int code = RunStartup(std::move(settings), app, DefaultStartupSteps());
  // A download may still be running on the worker thread: end at once, without tearing down the
  // objects it uses.
  platform::ExitProcess(code);
}
