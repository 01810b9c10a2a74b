// Hands the update worker's reports to the application object.
#pragma once

#include "update/update_worker.h"

class CGdiPlusApp;

class AppUpdateListener final : public IUpdateListener {
 public:
  explicit AppUpdateListener(CGdiPlusApp& app) : app_(app) {}

  void OnProgress(double fraction) override;
  void OnFinished() override;
  // Shows the text, waits for the player's OK and ends the process with exit code 0.
  void OnFailed(const std::string& text) override;

 private:
  CGdiPlusApp& app_;
};
