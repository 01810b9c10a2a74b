// The page on WebKitGTK. Sections: the window.external script; reading the page's messages; the
// view and its signals.
#include "platform/gtk/gtk_web_view.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {
namespace {

// --- The window.external script ------------------------------------------------------------------

constexpr char kMessageHandler[] = "launcherExternal";

// Runs at document start in the top frame only. The proxy answers registered names (letter case
// ignored) with a function that posts the call; other names are undefined, so calling them throws
// in the page. Arguments travel as String() gives them: anything else would not survive the post.
// Every post carries the token, so that a frame inside the page, which sees the message handler
// too, cannot pass itself off as the page.
constexpr char kExternalScriptHead[] = R"JS(
  const fold = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());
  const text = (value) => {
    try {
      return String(value);
    } catch (e) {
      return '';
    }
  };
)JS";
constexpr char kExternalScriptTail[] = R"JS(
  const external = new Proxy(Object.create(null), {
    get(target, name) {
      if (typeof name !== 'string' || !names.includes(fold(name))) return undefined;
      return (...args) => handler.postMessage([token, name].concat(args.map(text)));
    },
  });
  Object.defineProperty(window, 'external', {value: external, enumerable: true});
})();
)JS";

std::string JsString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ExternalScript(const std::string& token, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += JsString(AsciiLower(name));
  }
  return "(() => {\n  const handler = window.webkit.messageHandlers[" + JsString(kMessageHandler) +
         "];" + kExternalScriptHead + "  const token = " + JsString(token) + ";\n" +
         "  const names = [" + list + "];" + kExternalScriptTail;
}

std::string RandomToken() {
  gchar* uuid = g_uuid_string_random();
  std::string token(uuid);
  g_free(uuid);
  return token;
}

// --- Reading the page's messages
// ------------------------------------------------------------------

// The strings of a posted array; nothing when the value is anything else.
std::optional<std::vector<std::string>> StringArray(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_array(value)) return std::nullopt;
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
  const std::int32_t count = jsc_value_to_int32(length.get());
  std::vector<std::string> strings;
  for (std::int32_t i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, i));
    if (!jsc_value_is_string(item.get())) return std::nullopt;
    gchar* text = jsc_value_to_string(item.get());
    strings.emplace_back(text);
    g_free(text);
  }
  return strings;
}

// --- The view and its signals --------------------------------------------------------------------

class GtkWebView final : public WebView {
 public:
  explicit GtkWebView(GtkWidget* fixed)
      : token_(RandomToken()),
        content_(webkit_user_content_manager_new()),
        view_(GTK_WIDGET(g_object_ref_sink(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_.get(), nullptr)))) {
    webkit_user_content_manager_register_script_message_handler(content_.get(), kMessageHandler);
    const std::string signal = std::string("script-message-received::") + kMessageHandler;
    g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(OnScriptMessage), this);
    g_signal_connect(view_.get(), "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view_.get(), "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
    SetExternalNames({});
    // Shown and hidden by its component alone: showing the whole window must not bring it back.
    gtk_widget_set_no_show_all(view_.get(), TRUE);
    gtk_fixed_put(GTK_FIXED(fixed), view_.get(), 0, 0);
  }

  ~GtkWebView() override {
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    webkit_user_content_manager_unregister_script_message_handler(content_.get(), kMessageHandler);
    gtk_widget_destroy(view_.get());
  }

  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  void SetCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }

  void SetExternalNames(const std::vector<std::string>& names) override {
    const std::string source = ExternalScript(token_, names);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_remove_all_scripts(content_.get());
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
  }

  void Place(const PixelRect& rect) override {
    // The container goes with the launcher window; after that window is gone, nothing is placed.
    GtkWidget* parent = gtk_widget_get_parent(view_.get());
    if (!GTK_IS_FIXED(parent)) return;
    gtk_fixed_move(GTK_FIXED(parent), view_.get(), rect.x, rect.y);
    gtk_widget_set_size_request(view_.get(), std::max(rect.width, 0), std::max(rect.height, 0));
  }

  void SetShown(bool shown) override {
    if (shown) {
      gtk_widget_show(view_.get());
    } else {
      gtk_widget_hide(view_.get());
    }
  }

  bool Navigate(const std::string& url) override {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_.get()), url.c_str());
    return true;
  }

 private:
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    std::optional<std::vector<std::string>> call =
        StringArray(webkit_javascript_result_get_js_value(result));
    if (!call || call->size() < 2 || (*call)[0] != self->token_) return;
    std::vector<std::string> args(call->begin() + 2, call->end());
    // A copy, and nothing of this object touched afterwards: the call may destroy the view.
    auto externalCall = self->callbacks_.externalCall;
    if (externalCall) externalCall((*call)[1], args);
  }

  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    auto newWindow = self->callbacks_.newWindow;
    if (newWindow && uri != nullptr) newWindow(uri);
    return nullptr;
  }

  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    // Leaving a page is never held up by a question the player cannot see.
    if (webkit_script_dialog_get_dialog_type(dialog) ==
        WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    }
    return TRUE;
  }

  const std::string token_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<GtkWidget> view_;
  Callbacks callbacks_;
};

}  // namespace

std::unique_ptr<WebView> CreateGtkWebView(GtkWidget* fixed) {
  if (!GTK_IS_FIXED(fixed)) return nullptr;
  return std::make_unique<GtkWebView>(fixed);
}

}  // namespace platform::gtk
