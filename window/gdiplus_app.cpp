// The application object, its window and the message loop.
#include "window/gdiplus_app.h"

#include "platform/clock.h"
#include "platform/support_log.h"
#include "ui/gdiplus_component_root.h"

namespace {

// Presentations are paced to the display's frame rate: however often the download reports, the
// screen is repainted at most once a frame.
constexpr std::uint32_t kFrameMs = 16;

bool IsMouseMessage(std::uint32_t message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// A press on the launcher's own surface takes the keyboard back from the page, so that Escape works
// there. The pointer merely passing over it, or the wheel, must not: keys typed into the page
// would then be lost.
bool TakesFocus(std::uint32_t message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

CGdiPlusApp& CGdiPlusApp::Instance() {
  // Created on first use, once, whichever thread asks first.
  static CGdiPlusApp app;
  return app;
}

CGdiPlusApp::CGdiPlusApp() = default;
CGdiPlusApp::~CGdiPlusApp() = default;

void CGdiPlusApp::SetBackend(std::unique_ptr<platform::Backend> backend) {
  backend_ = std::move(backend);
}

bool CGdiPlusApp::Create(std::int32_t width, std::int32_t height, const std::string& loginUrl) {
  width_ = width;
  height_ = height;
  loginUrl_ = loginUrl;
  if (!CreateMainWindow()) {
    errorBox_.WindowSettled();
    return false;
  }
  InitGraphics();
  BuildScreen();
  return true;
}

bool CGdiPlusApp::CreateMainWindow() {
  if (!backend_) return false;
  windowOwner_ = backend_->CreateNativeWindow(
      "Launcher", width_, height_, [this](std::uint32_t message, WPARAM wParam, LPARAM lParam) {
        return WindowProcedure(message, wParam, lParam);
      });
  if (!windowOwner_) return false;
  window_.store(windowOwner_.get());
  windowOwner_->OnFirstFramePresented([this] { errorBox_.WindowSettled(); });
  // Centred on the work area's right and bottom edges, as the launcher has always placed itself.
  const platform::PixelRect area = backend_->WorkArea();
  const std::int32_t right = area.x + area.width;
  const std::int32_t bottom = area.y + area.height;
  windowOwner_->Move({(right - width_) / 2, (bottom - height_) / 2, width_, height_});
  windowOwner_->Show();
  return true;
}

void CGdiPlusApp::InitGraphics() {
  graphics_ = std::make_unique<platform::Graphics>(width_, height_);
}

bool CGdiPlusApp::Run() {
  // A loop without a window has no frame for a failure box to wait for.
  if (window_.load() == nullptr) errorBox_.WindowSettled();
  std::uint32_t lastFrame = platform::TickCount() - kFrameMs;
  for (;;) {
    if (bringToFront_.exchange(false)) {
      if (platform::NativeWindow* window = window_.load()) window->BringToFront();
    }
    if (!backend_->DispatchPending()) {
      platform::Log("the window was closed: the launcher ends");
      return true;
    }
    const std::uint32_t now = platform::TickCount();
    const std::uint32_t sinceFrame = now - lastFrame;
    int waitMs = -1;
    if (sinceFrame >= kFrameMs) {
      ApplyPendingProgress();
      UpdateTree(static_cast<float>(static_cast<double>(now) / 1000.0));
      if (rootComponent_ && rootComponent_->HasDirtyRects()) {
        Present();
        lastFrame = now;
      }
    } else if (HasPendingFrame()) {
      waitMs = static_cast<int>(kFrameMs - sinceFrame);
    }
    // Nothing to do: sleep until the next event, a worker's wake-up or the next frame.
    backend_->WaitForEvent(waitMs);
  }
}

void CGdiPlusApp::BringToFront() {
  bringToFront_.store(true);
  if (backend_) backend_->Wake();
}

bool CGdiPlusApp::HasPendingFrame() const {
  return (rootComponent_ && rootComponent_->HasDirtyRects()) || progress_.Pending();
}

void CGdiPlusApp::UpdateTree(float seconds) {
  if (rootComponent_) rootComponent_->Update(seconds);
}

void CGdiPlusApp::Present() {
  if (!rootComponent_ || !rootComponent_->HasDirtyRects()) return;
  std::vector<platform::PixelRect> damage;
  for (const Rect& r : rootComponent_->DirtyRects()) damage.push_back(r.ToPixels());
  rootComponent_->PaintDirtyRects(*graphics_);
  if (platform::NativeWindow* window = window_.load()) {
    window->Present(graphics_->Pixels(), graphics_->Stride(), width_, height_, damage);
  }
}

bool CGdiPlusApp::WindowProcedure(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (FilterMessage(message, wParam, lParam)) return true;
  switch (message) {
    case WM_DESTROY:
      window_.store(nullptr);
      errorBox_.WindowSettled();
      backend_->PostQuit();
      return true;
    case WM_LBUTTONDOWN:
      // A press that no component took drags the window.
      if (platform::NativeWindow* window = window_.load()) window->BeginMove();
      return true;
    default:
      return false;
  }
}

bool CGdiPlusApp::FilterMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (rootComponent_) {
    if (IsMouseMessage(message)) {
      platform::NativeWindow* window = window_.load();
      if (window != nullptr && TakesFocus(message)) window->TakeFocus();
      auto x = static_cast<std::int32_t>(PointParamX(lParam));
      auto y = static_cast<std::int32_t>(PointParamY(lParam));
      ClientToWindow(x, y);
      lParam = MakePointParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
    if (rootComponent_->HandleWindowMessage(message, wParam, lParam)) return true;
  }
  if (message == WM_KEYUP && wParam == VK_ESCAPE) backend_->PostQuit();
  return false;
}

void CGdiPlusApp::ClientToWindow(std::int32_t& x, std::int32_t& y) const {
  platform::NativeWindow* window = window_.load();
  if (window == nullptr) return;
  const platform::PixelRect rect = window->GetRect();
  window->ClientToScreen(x, y);
  x -= rect.x;
  y -= rect.y;
}

void CGdiPlusApp::SetRoot(std::unique_ptr<CGdiPlusComponentRoot> root) {
  rootComponent_ = std::move(root);
  if (rootComponent_) rootComponent_->SetWindow(window_.load());
}
