// The launcher window on GTK 3: an undecorated RGBA toplevel whose drawing area shows the surface,
// with a fixed container over it for the web page.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/native_window.h"
#include "platform/posix/graphics_cairo.h"

namespace platform::gtk {

class GtkNativeWindow final : public NativeWindow {
 public:
  // onDestroyed runs after the window is gone and WM_DESTROY was delivered.
  GtkNativeWindow(const std::string& title, int width, int height, WindowProcedure procedure);
  ~GtkNativeWindow() override;

  bool Valid() const { return window_ != nullptr; }
  GtkWindow* Widget() const { return GTK_WINDOW(window_); }

  void Move(const PixelRect& screenRect) override;
  void Show() override;
  void Minimize() override;
  PixelRect GetRect() const override;
  void ClientToScreen(std::int32_t& x, std::int32_t& y) const override;
  void Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
               std::int32_t height, const std::vector<PixelRect>& damage) override;
  void TakeFocus() override;
  void BringToFront() override;
  void SetCursor(Cursor cursor) override;
  bool IsControlKeyDown() const override;
  void BeginMove() override;
  void DefaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  std::unique_ptr<WebView> CreateWebView() override;
  void OnFirstFramePresented(std::function<void()> presented) override;

 private:
  static gboolean OnDraw(GtkWidget* canvas, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);

  void Deliver(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // Copies the rectangle into the shown surface; true when a pixel turned transparent or opaque.
  bool CopyRect(const std::uint8_t* pixels, std::int32_t stride, const PixelRect& r);
  // The rectangles of the pages shown over the canvas, in canvas pixels.
  std::vector<cairo_rectangle_int_t> PageRects() const;
  void UpdateInputShape(const std::uint8_t* pixels, std::int32_t stride, int width, int height);
  void Destroy();
  bool IsDoubleClick(const GdkEventButton* event);

  WindowProcedure procedure_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  CairoSurface surface_;
  std::vector<cairo_rectangle_int_t> inputSpans_;
  int width_;
  int height_;
  int lastX_ = 0;
  int lastY_ = 0;
  // The press that started a potential double click, and the press that a window move starts from.
  guint32 lastPressTime_ = 0;
  double lastPressX_ = -1e9;
  double lastPressY_ = -1e9;
  double pressRootX_ = 0;
  double pressRootY_ = 0;
  guint32 pressTime_ = 0;
  std::function<void()> firstFrame_;
};

}  // namespace platform::gtk
