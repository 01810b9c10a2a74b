// The launcher window on Win32: a WS_EX_LAYERED pop-up shown with UpdateLayeredWindow from a
// premultiplied ARGB32 DIB section; pixels of alpha 0 let the mouse through by themselves.
#pragma once

#include "platform/native_window.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class LayeredWindow final : public NativeWindow {
 public:
  LayeredWindow(const std::string& title, int width, int height, WindowProcedure procedure);
  ~LayeredWindow() override;

  bool Valid() const { return window_ != nullptr; }
  HWND Handle() const { return window_; }

  void Move(const PixelRect& screenRect) override;
  void Show() override;
  void Minimize() override;
  PixelRect GetRect() const override;
  void ClientToScreen(std::int32_t& x, std::int32_t& y) const override;
  void Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
               std::int32_t height, const std::vector<PixelRect>& damage) override;
  void TakeFocus() override;
  void SetCursor(Cursor cursor) override;
  bool IsControlKeyDown() const override;
  void BeginMove() override;
  void DefaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  std::unique_ptr<WebView> CreateWebView() override;
  void OnFirstFramePresented(std::function<void()> presented) override;
  void BringToFront() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Makes the DIB section that UpdateLayeredWindow reads, width x height.
  bool MakeSurface(int width, int height);

  WindowProcedure procedure_;
  HWND window_ = nullptr;
  HDC memoryDc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool framePresented_ = false;
  std::function<void()> firstFrame_;
};

}  // namespace platform::win32
