/*
 * Forwards download progress, completion and failure to the app singleton; a failure shows its
 * text and then ends the process with exit code 0.
 */
#include "update/app_update_listener.h"

#include "platform/process.h"
#include "window/gdiplus_app.h"

void AppUpdateListener::OnProgress(double fraction) {
  CGdiPlusApp::Instance().SetProgress(fraction);
}

void AppUpdateListener::OnFinished() {
  CGdiPlusApp::Instance().OnDownloadFinished();
}

void AppUpdateListener::OnFailed(const std::string& text) {
  CGdiPlusApp::Instance().ShowError(text);
  platform::ExitProcess(0);
}
