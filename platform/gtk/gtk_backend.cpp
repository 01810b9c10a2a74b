/*
 * Implements the Backend over GTK's default main context: it creates borderless windows, reports
 * the work area of the primary monitor, pumps and waits for events, and shows modal message boxes.
 * PostQuit only sets a flag, which DispatchPending and WaitForEvent check, so the caller's loop
 * ends on the next call. The thread that constructs the backend counts as the UI thread. Boxes
 * requested from any other thread are handed to it through an idle source while the caller blocks.
 * CreateGtkBackend returns a backend only after gtk_init_check succeeds.
 */
#include <gtk/gtk.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

#include "platform/backend.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_native_window.h"
#include "platform/gtk/gtk_web_view.h"

namespace platform {
namespace {

class GtkBackend final : public Backend {
 public:
  // The backend must be made on the thread that will iterate the loop, since ShowMessageBox
  // compares against this id.
  GtkBackend() : uiThread_(std::this_thread::get_id()) {}

  std::unique_ptr<NativeWindow> CreateNativeWindow(const std::string& title, std::int32_t width,
                                                   std::int32_t height,
                                                   WindowProcedure procedure) override {
    auto window =
        std::make_unique<gtk::GtkNativeWindow>(title, width, height, std::move(procedure));
    // A window whose construction failed yields null rather than a half-built object.
    if (!window->Valid()) return nullptr;
    return window;
  }

  PixelRect WorkArea() override {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Falls back to the first monitor when none is marked primary; with no monitor at all the area
    // is an empty rectangle.
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
  }

  bool DispatchPending() override {
    // Bounded, so that a source that is always ready cannot keep the loop from painting.
    for (int i = 0; i < 256 && !quit_ && g_main_context_pending(nullptr); ++i) {
      g_main_context_iteration(nullptr, FALSE);
    }
    // False once PostQuit has run, telling the caller to leave its loop.
    return !quit_;
  }

  void WaitForEvent(int timeoutMs) override {
    if (quit_) return;
    guint timer = 0;
    // The one-shot timeout exists only to end the blocking iteration after timeoutMs; a negative
    // timeout waits for any event.
    if (timeoutMs >= 0) {
      timer = g_timeout_add(
          static_cast<guint>(timeoutMs), [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    }
    g_main_context_iteration(nullptr, TRUE);
    // When another event woke the loop first, the timer is still registered and is removed here so
    // it cannot fire later; a timer that already fired removed itself and is not found.
    if (timer != 0) {
      if (GSource* source = g_main_context_find_source_by_id(nullptr, timer)) {
        g_source_destroy(source);
      }
    }
  }

  // Lets another thread cut short a WaitForEvent that is blocking.
  void Wake() override { g_main_context_wakeup(nullptr); }
  void PostQuit() override { quit_ = true; }

  void ShowMessageBox(NativeWindow* owner, const std::string& text,
                      const std::string& caption) override {
    if (std::this_thread::get_id() == uiThread_) {
      RunDialog(owner, text, caption);
      return;
    }
    // Dialogs belong to the UI thread; a worker hands its box over and waits for the OK.
    struct Request {
      // The request and the strings it points to live on this caller's stack; that holds because
      // the caller waits on done until the dialog has closed.
      GtkBackend* self;
      NativeWindow* owner;
      const std::string* text;
      const std::string* caption;
      std::promise<void> done;
    } request{this, owner, &text, &caption, {}};
    std::future<void> done = request.done.get_future();
    // An idle source runs where the default context is iterated: on the UI thread, whereas
    // g_main_context_invoke would run it right here whenever the UI thread is between iterations.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          auto* r = static_cast<Request*>(data);
          r->self->RunDialog(r->owner, *r->text, *r->caption);
          r->done.set_value();
          return G_SOURCE_REMOVE;
        },
        &request, nullptr);
    // Returns only after the UI thread has shown the dialog and the player has dismissed it.
    done.wait();
  }

  void OpenUri(const std::string& uri) override {
    GError* error = nullptr;
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    // Takes ownership of any error so that it gets freed; a failure to open the URI is otherwise
    // ignored.
    gtk::GErrorPtr owned(error);
  }

  void SetWebDataFolder(const std::string& folder) override { gtk::SetWebDataFolder(folder); }

 private:
  void RunDialog(NativeWindow* owner, const std::string& text, const std::string& caption) {
    // The owner is cast to GtkNativeWindow, the only window type this backend creates.
    GtkWindow* parent =
        owner != nullptr ? static_cast<gtk::GtkNativeWindow*>(owner)->Widget() : nullptr;
    // The "%s" format shows text containing percent signs literally.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    // Over the launcher, where the player is looking, also without a window manager to place it.
    if (parent != nullptr)
      gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Runs a nested main loop until the player presses OK or closes the box.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }

  std::thread::id uiThread_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateGtkBackend() {
  // Null when GTK cannot be initialised, for instance with no display to connect to.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_unique<GtkBackend>();
}

// On this platform the desktop backend is the GTK one.
std::unique_ptr<Backend> CreateDesktopBackend() {
  return CreateGtkBackend();
}

}  // namespace platform
