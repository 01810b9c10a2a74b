/*
 * Forwards the update worker's progress, completion and failure reports to the application object.
 */
#include "window/app_update_listener.h"

#include "platform/process.h"
#include "window/gdiplus_app.h"

void AppUpdateListener::OnProgress(double fraction) {
  app_.SetProgress(fraction);
}

void AppUpdateListener::OnFinished() {
  app_.OnDownloadFinished();
}

void AppUpdateListener::OnFailed(const std::string& text) {
  app_.GetErrorBox().Show(text);
  platform::ExitProcess(0);
}
