/*
 * Implements a native window over GTK that turns GDK input into Windows-style messages for a
 * procedure callback and shows frames the caller renders in premultiplied ARGB32. The undecorated
 * toplevel holds a GtkFixed with the drawing-area canvas at 0,0; web views are added to the same
 * container above it, and their areas are called pages. Present copies damaged rectangles into a
 * cached cairo image surface, refreshes the window's input shape when transparency changed, and
 * queues a redraw outside pages. OnDraw then paints that surface around the pages. Every message
 * passes through Deliver, which falls back to DefaultHandling; Destroy clears window_ first, so
 * later calls return early, and sends WM_DESTROY last.
 */
#include "platform/gtk/gtk_native_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/damage.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/input_shape.h"
#include "platform/gtk/key_codes.h"

namespace platform::gtk {
namespace {

// Only the left and right buttons are reported; middle button and modifier state are dropped.
WPARAM MouseKeys(guint state) {
  WPARAM keys = 0;
  if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
  if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
  return keys;
}

// Flooring before the conversion maps -0.5 to -1 rather than 0; the signed value is then passed on
// as its unsigned bit pattern.
LPARAM PointOf(double x, double y) {
  return MakePointParam(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(x))),
                        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(y))));
}

// The toplevel clears itself to transparent so that only what the canvas presents shows.
gboolean ClearBackground(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  // SOURCE replaces the pixels instead of blending, leaving the toplevel fully transparent;
  // returning FALSE lets the default handler go on to draw the children.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(const std::string& title, int width, int height,
                                 WindowProcedure procedure)
    : procedure_(std::move(procedure)), width_(width), height_(height) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Takes a reference of our own, released by g_object_unref in Destroy or the destructor.
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_widget_set_app_paintable(window_, TRUE);
  // Without an RGBA visual the window keeps the screen's default visual.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
    gtk_widget_set_visual(window_, rgba);
  }

  fixed_ = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_), fixed_);
  canvas_ = gtk_drawing_area_new();
  // The window is not resizable, so its size follows this request; Move updates it together with
  // the window.
  gtk_widget_set_size_request(canvas_, width, height);
  // Needed for TakeFocus to give the canvas keyboard focus.
  gtk_widget_set_can_focus(canvas_, TRUE);
  // Pointer handlers sit on the canvas: on the toplevel GTK delivers each press twice under Xvfb.
  gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
  gtk_fixed_put(GTK_FIXED(fixed_), canvas_, 0, 0);

  g_signal_connect(window_, "draw", G_CALLBACK(ClearBackground), nullptr);
  g_signal_connect(canvas_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(canvas_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(canvas_, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(canvas_, "scroll-event", G_CALLBACK(OnScroll), this);
  // After the default handler, so that keys the web page used never reach the component tree.
  g_signal_connect_after(window_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect_after(window_, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  // Configure events report moves, turned into WM_MOVE by OnConfigure.
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
}

GtkNativeWindow::~GtkNativeWindow() {
  if (window_ != nullptr) {
    // Disconnecting first keeps any signal emitted during destruction from reaching this object.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(canvas_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
  }
}

void GtkNativeWindow::Move(const PixelRect& r) {
  if (window_ == nullptr) return;
  // GetRect reports these stored sizes, not GTK's allocation.
  width_ = r.width;
  height_ = r.height;
  gtk_widget_set_size_request(canvas_, r.width, r.height);
  gtk_window_resize(GTK_WINDOW(window_), r.width, r.height);
  gtk_window_move(GTK_WINDOW(window_), r.x, r.y);
}

void GtkNativeWindow::Show() {
  if (window_ != nullptr) gtk_widget_show_all(window_);
}

void GtkNativeWindow::Minimize() {
  if (window_ != nullptr) gtk_window_iconify(GTK_WINDOW(window_));
}

PixelRect GtkNativeWindow::GetRect() const {
  int x = 0;
  int y = 0;
  if (window_ != nullptr) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (gdkWindow != nullptr) {
      // A realised window reports its real screen origin; before realisation GTK's requested
      // position is used instead.
      gdk_window_get_origin(gdkWindow, &x, &y);
    } else {
      gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    }
  }
  return {x, y, width_, height_};
}

void GtkNativeWindow::ClientToScreen(std::int32_t& x, std::int32_t& y) const {
  const PixelRect r = GetRect();
  x += r.x;
  y += r.y;
}

void GtkNativeWindow::Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
                              std::int32_t height, const std::vector<PixelRect>& damage) {
  if (window_ == nullptr) return;
  std::vector<PixelRect> rects = ClipRects(damage, width, height);
  // A missing or differently sized surface, or an empty damage list, means a full copy of the
  // frame; clearing inputSpans_ forces the input shape to be rebuilt.
  if (!surface_ || cairo_image_surface_get_width(surface_.get()) != width ||
      cairo_image_surface_get_height(surface_.get()) != height || damage.empty()) {
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    rects = {{0, 0, width, height}};
    inputSpans_.clear();
  }
  // cairo requires a flush before its image memory is written directly and mark_dirty afterwards.
  cairo_surface_flush(surface_.get());
  // Empty spans mean the shape is not known yet, on the first frame or after the surface was
  // rebuilt.
  bool shapeChanged = inputSpans_.empty();
  for (const PixelRect& r : rects) shapeChanged |= CopyRect(pixels, stride, r);
  cairo_surface_mark_dirty(surface_.get());
  // Transparent pixels let clicks through: the input shape follows the alpha when it changed.
  if (shapeChanged) UpdateInputShape(pixels, stride, width, height);
  // What a page covers needs no repaint.
  CairoRegionPtr changed(cairo_region_create());
  for (const PixelRect& r : rects) {
    const cairo_rectangle_int_t area{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(changed.get(), &area);
  }
  for (const cairo_rectangle_int_t& page : PageRects()) {
    cairo_region_subtract_rectangle(changed.get(), &page);
  }
  // Only the changed region outside pages is repainted.
  gtk_widget_queue_draw_region(canvas_, changed.get());
}

bool GtkNativeWindow::CopyRect(const std::uint8_t* pixels, std::int32_t stride,
                               const PixelRect& r) {
  // Copies r row by row from the caller's frame into the surface, 4 bytes per pixel; r must
  // already lie inside both, which the clip in Present ensures because the surface has the frame's
  // size.
  std::uint8_t* shown = cairo_image_surface_get_data(surface_.get());
  const int shownStride = cairo_image_surface_get_stride(surface_.get());
  bool alphaChanged = false;
  for (int y = r.y; y < r.y + r.height; ++y) {
    const auto* from =
        reinterpret_cast<const std::uint32_t*>(pixels + static_cast<long>(y) * stride) + r.x;
    auto* to = reinterpret_cast<std::uint32_t*>(shown + static_cast<long>(y) * shownStride) + r.x;
    // Checking stops at the first change found, but every row is still copied.
    for (int x = 0; x < r.width && !alphaChanged; ++x) {
      // Only zero versus non-zero alpha is compared, which is the only change that calls for a new
      // input shape.
      alphaChanged = ((from[x] >> 24) == 0) != ((to[x] >> 24) == 0);
    }
    std::memcpy(to, from, static_cast<std::size_t>(r.width) * 4);
  }
  return alphaChanged;
}

void GtkNativeWindow::UpdateInputShape(const std::uint8_t* pixels, std::int32_t stride, int width,
                                       int height) {
  // The spans are computed from the whole frame, not only from the damaged part.
  std::vector<cairo_rectangle_int_t> spans = OpaqueSpans(pixels, stride, width, height);
  const bool same =
      spans.size() == inputSpans_.size() &&
      std::equal(spans.begin(), spans.end(), inputSpans_.begin(), [](const auto& a, const auto& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
      });
  // Equal non-empty span lists skip the update; an empty result is always applied, because empty
  // inputSpans_ also marks the shape as unknown.
  if (same && !spans.empty()) return;
  CairoRegionPtr region(
      cairo_region_create_rectangles(spans.data(), static_cast<int>(spans.size())));
  gtk_widget_input_shape_combine_region(window_, region.get());
  inputSpans_ = std::move(spans);
}

void GtkNativeWindow::TakeFocus() {
  // Grabs only when the canvas does not already hold focus.
  if (window_ != nullptr && !gtk_widget_has_focus(canvas_)) gtk_widget_grab_focus(canvas_);
}

void GtkNativeWindow::BringToFront() {
  if (window_ == nullptr) return;
  // A window manager gives the focus only for a request with a real time stamp, and the request
  // comes from another process, with no input event of ours to take one from.
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  // Windows that are not X11 fall back to GDK_CURRENT_TIME.
  const guint32 time = gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow)
                           ? gdk_x11_get_server_time(gdkWindow)
                           : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(window_), time);
}

void GtkNativeWindow::SetCursor(Cursor cursor) {
  GdkWindow* gdkWindow = canvas_ != nullptr ? gtk_widget_get_window(canvas_) : nullptr;
  if (gdkWindow == nullptr) return;
  // Every cursor except Hand shows the default arrow.
  const char* name = cursor == Cursor::Hand ? "pointer" : "default";
  GObjectPtr<GdkCursor> shape(gdk_cursor_new_from_name(gdk_window_get_display(gdkWindow), name));
  gdk_window_set_cursor(gdkWindow, shape.get());
}

bool GtkNativeWindow::IsControlKeyDown() const {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  // Reads the modifier state now from the keymap, not from an event.
  return (gdk_keymap_get_modifier_state(keymap) & GDK_CONTROL_MASK) != 0;
}

void GtkNativeWindow::BeginMove() {
  if (window_ == nullptr) return;
  // Starts the window manager's move from the position and time of the latest press recorded by
  // OnButton, left or right, with button 1 named as the dragging button.
  gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, static_cast<gint>(pressRootX_),
                             static_cast<gint>(pressRootY_), pressTime_);
}

void GtkNativeWindow::DefaultHandling(std::uint32_t message, WPARAM, LPARAM) {
  // WM_CLOSE is the only message with a default, which destroys the window; any other unhandled
  // message is dropped.
  if (message == WM_CLOSE) Destroy();
}

void GtkNativeWindow::Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Synchronous, taking the same path as the messages built from GTK events.
  Deliver(message, wParam, lParam);
}

std::unique_ptr<WebView> GtkNativeWindow::CreateWebView() {
  if (window_ == nullptr) return nullptr;
  // The web view goes into the same container as the canvas, which is how PageRects finds it.
  return CreateGtkWebView(fixed_);
}

void GtkNativeWindow::Deliver(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The procedure returns true for a message it handled itself.
  if (!procedure_(message, wParam, lParam)) DefaultHandling(message, wParam, lParam);
}

void GtkNativeWindow::Destroy() {
  if (window_ == nullptr) return;
  // window_ is cleared before anything else, so code re-entered during teardown or from the
  // procedure sees a destroyed window, and the destructor does nothing further.
  GtkWidget* window = window_;
  window_ = nullptr;
  gtk_widget_hide(window);
  g_signal_handlers_disconnect_by_data(window, this);
  g_signal_handlers_disconnect_by_data(canvas_, this);
  gtk_widget_destroy(window);
  g_object_unref(window);
  // Sent last, after GTK has finished with the widget.
  procedure_(WM_DESTROY, 0, 0);
}

bool GtkNativeWindow::IsDoubleClick(const GdkEventButton* event) {
  // These defaults stay when the settings do not supply the values.
  gint time = 400;
  gint distance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time,
               "gtk-double-click-distance", &distance, nullptr);
  // For example, with the 400 ms setting, presses at 1000 and 1300 ms within 5 pixels make a
  // double click; a third press at 1500 ms is measured from time 0 and a position of -1e9, so it
  // counts as a single press.
  const bool twice = event->time - lastPressTime_ <= static_cast<guint32>(time) &&
                     std::abs(event->x - lastPressX_) <= distance &&
                     std::abs(event->y - lastPressY_) <= distance;
  // A third press starts over, as the platform's own double clicks do.
  lastPressTime_ = twice ? 0 : event->time;
  lastPressX_ = twice ? -1e9 : event->x;
  lastPressY_ = twice ? -1e9 : event->y;
  return twice;
}

// Every page rectangle is added inside the full canvas rectangle; under the even-odd rule each one
// becomes a hole in the clip.
gboolean GtkNativeWindow::OnDraw(GtkWidget* canvas, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  // The surface never paints where a page lies over it: GTK does not redraw the page when only the
  // surface below it changed, so painting there would cover the page.
  cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(canvas),
                  gtk_widget_get_allocated_height(canvas));
  for (const cairo_rectangle_int_t& page : self->PageRects()) {
    cairo_rectangle(cr, page.x, page.y, page.width, page.height);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // SOURCE copies the surface's alpha as it is, instead of blending it over the transparent
  // toplevel.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (self->surface_) {
    cairo_set_source_surface(cr, self->surface_.get(), 0, 0);
  } else {
    // Before the first Present the canvas paints fully transparent.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
  cairo_paint(cr);
  if (self->surface_ && self->firstFrame_) {
    // The frame reaches the screen when this paint cycle ends; the idle runs after it.
    auto* presented = new std::function<void()>(std::exchange(self->firstFrame_, nullptr));
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        presented, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
  // TRUE stops any further draw handlers on the canvas.
  return TRUE;
}

void GtkNativeWindow::OnFirstFramePresented(std::function<void()> presented) {
  // Fires once, after the next paint that has a surface to show.
  firstFrame_ = std::move(presented);
}

// Each mapped child of the container other than the canvas counts as a page, with its position in
// canvas coordinates and its allocated size.
std::vector<cairo_rectangle_int_t> GtkNativeWindow::PageRects() const {
  struct Pages {
    GtkWidget* canvas;
    std::vector<cairo_rectangle_int_t> rects;
  } pages{canvas_, {}};
  gtk_container_forall(
      GTK_CONTAINER(fixed_),
      [](GtkWidget* child, gpointer data) {
        auto* p = static_cast<Pages*>(data);
        if (child == p->canvas || !gtk_widget_get_mapped(child)) return;
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(child, p->canvas, 0, 0, &x, &y);
        p->rects.push_back(
            {x, y, gtk_widget_get_allocated_width(child), gtk_widget_get_allocated_height(child)});
      },
      &pages);
  return pages.rects;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  // GTK reports double and triple presses as extra events; the press itself decides instead.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  // Other buttons propagate on to GTK.
  if (event->button != 1 && event->button != 3) return FALSE;
  const bool left = event->button == 1;
  const WPARAM bit = left ? MK_LBUTTON : MK_RBUTTON;
  const LPARAM point = PointOf(event->x, event->y);
  if (event->type == GDK_BUTTON_PRESS) {
    // Kept for BeginMove, which needs root coordinates and the press time.
    self->pressRootX_ = event->x_root;
    self->pressRootY_ = event->y_root;
    self->pressTime_ = event->time;
    const bool twice = self->IsDoubleClick(event);
    // As with Windows messages, a press includes its own button bit and a release clears it.
    const WPARAM keys = MouseKeys(event->state) | bit;
    if (left) {
      self->Deliver(twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys, point);
    } else {
      self->Deliver(twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, keys, point);
    }
  } else {
    self->Deliver(left ? WM_LBUTTONUP : WM_RBUTTONUP, MouseKeys(event->state) & ~bit, point);
  }
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  self->Deliver(WM_MOUSEMOVE, MouseKeys(event->state), PointOf(event->x, event->y));
  // Handling the move may have destroyed the window, so the cursor is requested only while it
  // still exists.
  if (self->window_ != nullptr) self->Deliver(WM_SETCURSOR, 0, 0);
  return TRUE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  int delta = 0;
  // One notch is 120 units, up positive; a smooth delta_y of 0.5 gives -60, and -120 is packed as
  // 0xFF88 into the high word.
  if (event->direction == GDK_SCROLL_UP) delta = 120;
  if (event->direction == GDK_SCROLL_DOWN) delta = -120;
  if (event->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(-event->delta_y * 120);
  const WPARAM wParam =
      (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | MouseKeys(event->state);
  self->Deliver(WM_MOUSEWHEEL, wParam, PointOf(event->x, event->y));
  return TRUE;
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  // A key that maps to 0 sends no WM_KEYDOWN or WM_KEYUP but can still produce WM_CHAR.
  const WPARAM vk = VirtualKeyOf(event->keyval);
  if (event->type == GDK_KEY_PRESS) {
    if (vk != 0) self->Deliver(WM_KEYDOWN, vk, 0);
    const gunichar ch = gdk_keyval_to_unicode(event->keyval);
    // WM_KEYDOWN handling may have destroyed the window.
    if (ch != 0 && self->window_ != nullptr) self->Deliver(WM_CHAR, ch, 0);
  } else if (vk != 0) {
    self->Deliver(WM_KEYUP, vk, 0);
  }
  // TRUE ends propagation; the default handler has already run because this handler was connected
  // after it.
  return TRUE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // Closing goes through the procedure, whose default destroys the window; TRUE stops GTK from
  // destroying it on its own.
  static_cast<GtkNativeWindow*>(data)->Deliver(WM_CLOSE, 0, 0);
  return TRUE;
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  // Only position changes send WM_MOVE; size-only configures are ignored, and FALSE lets GTK
  // process the event as well.
  if (event->x != self->lastX_ || event->y != self->lastY_) {
    self->lastX_ = event->x;
    self->lastY_ = event->y;
    self->Deliver(WM_MOVE, 0, MakePointParam(event->x, event->y));
  }
  return FALSE;
}

}  // namespace platform::gtk
