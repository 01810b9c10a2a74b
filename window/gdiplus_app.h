// The single application object: the launcher window, its surface, the message loop, the
// component tree's root, and the launcher state that decides when the game starts. Starting the
// game and the error boxes are classes of their own, which it holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "ui/component_messages.h"
#include "window/game_starter.h"
#include "window/launch_decision.h"
#include "window/launcher_error_box.h"
#include "window/progress_hand_off.h"

class CGdiPlusComponent;
class CGdiPlusComponentRoot;
class CGdiPlusProgressBar;
class CGdiPlusWebBrowser;

class CGdiPlusApp final : public IGdiPlusComponentEventListener {
 public:
  static CGdiPlusApp& Instance();

  // Tests make their own objects; the program uses Instance() alone. The thread that makes the
  // object is its UI thread.
  CGdiPlusApp();
  ~CGdiPlusApp();
  CGdiPlusApp(const CGdiPlusApp&) = delete;
  CGdiPlusApp& operator=(const CGdiPlusApp&) = delete;

  // The platform to run on; set once, before Create.
  void SetBackend(std::unique_ptr<platform::Backend> backend);
  platform::Backend* GetBackend() const { return backend_.get(); }

  bool Create(std::int32_t width, std::int32_t height, const std::string& loginUrl);
  bool Run();
  // Any thread; null before Create.
  platform::NativeWindow* GetWindow() const { return window_.load(); }

  // Launcher state.
  void SetGamePath(const std::string& path);
  void SetCommandLine(const std::string& commandLine);
  void SetProgress(double fraction);  // any thread
  void OnDownloadFinished();          // any thread
  void OnLogin(const std::string& result);
  // Any thread: the window comes to the front at the loop's next pass, for a later launcher of
  // this folder that handed over to this one.
  void BringToFront();
  // Where the launcher's error boxes go; any thread.
  platform::ErrorBox& GetErrorBox() { return errorBox_; }

  bool OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t,
                        std::uint32_t, std::uint32_t, std::uint32_t) override;

  // Read access for tests and tools.
  CGdiPlusComponentRoot* GetRoot() const { return rootComponent_.get(); }
  platform::Graphics* GetGraphics() const { return graphics_.get(); }
  CGdiPlusProgressBar* GetProgressBar() const { return progressBar_; }
  CGdiPlusComponent* GetStatusText() const { return statusText_; }
  CGdiPlusWebBrowser* GetWebBrowser() const { return webBrowser_; }
  std::string GetGamePath() const { return gameStarter_.GamePath(); }
  const std::string& GetCommandLine() const { return commandLine_; }
  bool IsDownloadFinished() const;
  std::string GetLoginResult() const;
  // Applies the latest progress report to the screen; the loop calls it on every pass.
  void ApplyPendingProgress();
  void Present();
  void UpdateTree(float seconds);
  bool FilterMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  void ClientToWindow(std::int32_t& x, std::int32_t& y) const;
  // Installs a root, as the screen does; tests use it to run the loop over their own trees.
  void SetRoot(std::unique_ptr<CGdiPlusComponentRoot> root);

 private:
  bool CreateMainWindow();
  void InitGraphics();
  void BuildScreen();
  bool WindowProcedure(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // Something waits for the next frame: dirty rectangles or a progress report.
  bool HasPendingFrame() const;
  // Starts the game with the result; shows the error box when it cannot start.
  void StartGame(const std::string& loginResult);

  std::unique_ptr<platform::Backend> backend_;
  std::unique_ptr<platform::NativeWindow> windowOwner_;
  std::atomic<platform::NativeWindow*> window_{nullptr};
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::string commandLine_;
  std::string loginUrl_;
  std::unique_ptr<platform::Graphics> graphics_;
  std::unique_ptr<CGdiPlusComponentRoot> rootComponent_;
  CGdiPlusProgressBar* progressBar_ = nullptr;
  CGdiPlusComponent* statusText_ = nullptr;
  CGdiPlusWebBrowser* webBrowser_ = nullptr;
  // The buttons that act on the window, known by identity.
  const CGdiPlusComponent* closeButton_ = nullptr;
  const CGdiPlusComponent* minimizeButton_ = nullptr;

  // What the update worker hands to the UI thread, and the once-only decision to start the game.
  ProgressHandOff progress_;
  LaunchDecision launch_;
  std::atomic<bool> bringToFront_{false};
  LauncherErrorBox errorBox_{backend_, window_};
  GameStarter gameStarter_{errorBox_};
};
