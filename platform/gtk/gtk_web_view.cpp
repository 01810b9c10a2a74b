// The page on WebKitGTK. Sections: the window.external script; reading the page's messages; the
// view and its signals; loads and their failures.
#include "platform/gtk/gtk_web_view.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/js_string.h"
#include "platform/web_address.h"

namespace platform::gtk {
namespace {

// --- The window.external script ------------------------------------------------------------------

constexpr char kMessageHandler[] = "launcherExternal";

// Runs at document start in the top frame only. In a page of a sign-in origin the proxy answers
// registered names (letter case ignored) with a function that posts the call, and has them for
// `in`, which pages written for the old embedded browser test before they call; other names are
// undefined, so calling them throws in the page. Arguments travel as String() gives them: anything
// else would not survive the post. Every call carries the token, so that a frame inside the page,
// which sees the message handler too, cannot pass itself off as the page.
// The origin is judged before any script of the page has run, which could otherwise bend the
// built-in functions the test uses; a page of any other origin never holds the token nor anything
// that posts a call. Its first reach for a registered name is reported, without the token.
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
constexpr char kSignInProxy[] = R"JS(
    external = new Proxy(Object.create(null), {
      has(target, name) {
        return typeof name === 'string' && names.includes(fold(name));
      },
      get(target, name) {
        if (typeof name !== 'string' || !names.includes(fold(name))) return undefined;
        return (...args) => handler.postMessage([token, name].concat(args.map(text)));
      },
    });
  } else {)JS";
constexpr char kOtherOriginProxy[] = R"JS(
    let reported = false;
    const refuse = (name) => {
      if (reported || typeof name !== 'string' || !names.includes(fold(name))) return;
      reported = true;
      handler.postMessage([refused, name]);
    };
    external = new Proxy(Object.create(null), {
      has(target, name) {
        refuse(name);
        return false;
      },
      get(target, name) {
        refuse(name);
        return undefined;
      },
    });
  }
  Object.defineProperty(window, 'external', {value: external, enumerable: true});
})();
)JS";

// What a page of another origin posts when it reaches for a registered name.
constexpr char kRefused[] = "refused";

std::string JsArray(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) {
    if (!list.empty()) list += ", ";
    list += JsString(text);
  }
  return "[" + list + "]";
}

std::string ExternalScript(const std::string& token, const std::vector<std::string>& names,
                           const std::vector<std::string>& origins) {
  std::vector<std::string> folded;
  for (const std::string& name : names) folded.push_back(AsciiLower(name));
  return "(() => {\n  const handler = window.webkit.messageHandlers[" + JsString(kMessageHandler) +
         "];" + kExternalScriptHead + "  const names = " + JsArray(folded) + ";\n" +
         "  const origins = " + JsArray(origins) + ";\n  const refused = " + JsString(kRefused) +
         ";\n  let external;\n  if (origins.includes(location.origin)) {\n    const token = " +
         JsString(token) + ";" + kSignInProxy + kOtherOriginProxy;
}

std::string RandomToken() {
  gchar* uuid = g_uuid_string_random();
  std::string token(uuid);
  g_free(uuid);
  return token;
}

// --- Reading the page's messages ----------------------------------------------------------------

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

// Where the launcher's own pages are loaded from; the window.external script stays away from them.
constexpr char kOwnPageUri[] = "about:blank";
// The engine waits for a server's answer as long as the connection stays open; the player should
// not.
constexpr guint kAnswerTimeoutSeconds = 30;

GdkRGBA Rgba(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
}

std::string& WebDataFolder() {
  static std::string folder;
  return folder;
}

// One engine context for the process, made with the first page: each context has network and
// storage processes of its own.
WebKitWebContext* WebContext() {
  static const GObjectPtr<WebKitWebContext> own = []() -> GObjectPtr<WebKitWebContext> {
    const std::string& folder = WebDataFolder();
    if (folder.empty()) return nullptr;
    const std::string data = folder + "/data";
    const std::string cache = folder + "/cache";
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    return GObjectPtr<WebKitWebContext>(
        webkit_web_context_new_with_website_data_manager(manager.get()));
  }();
  return own ? own.get() : webkit_web_context_get_default();
}

class GtkWebView final : public WebView {
 public:
  explicit GtkWebView(GtkWidget* fixed)
      : token_(RandomToken()),
        content_(webkit_user_content_manager_new()),
        view_(GTK_WIDGET(
            g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebContext(),
                                           "user-content-manager", content_.get(), nullptr)))) {
    webkit_user_content_manager_register_script_message_handler(content_.get(), kMessageHandler);
    const std::string signal = std::string("script-message-received::") + kMessageHandler;
    g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(OnScriptMessage), this);
    g_signal_connect(view_.get(), "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view_.get(), "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
    g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view_.get(), "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_.get(), "load-failed", G_CALLBACK(OnLoadFailed), this);
    SetExternalNames({});
    // Shown and hidden by its component alone: showing the whole window must not bring it back.
    gtk_widget_set_no_show_all(view_.get(), TRUE);
    gtk_fixed_put(GTK_FIXED(fixed), view_.get(), 0, 0);
  }

  ~GtkWebView() override {
    StopAnswerTimer();
    StopRetryTimer();
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    webkit_user_content_manager_unregister_script_message_handler(content_.get(), kMessageHandler);
    gtk_widget_destroy(view_.get());
  }

  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  void SetCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }

  void SetExternalNames(const std::vector<std::string>& names) override {
    names_ = names;
    if (!ownPage_) InstallScript();
  }

  void SetExternalOrigins(const std::vector<std::string>& origins) override {
    origins_ = origins;
    if (!ownPage_) InstallScript();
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
    StopRetryTimer();
    LeaveOwnPage();
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_.get()), url.c_str());
    return true;
  }

  void NavigateAfter(const std::string& url, int seconds) override {
    StopRetryTimer();
    retryUrl_ = url;
    // To the millisecond, not on the next whole second: the page counts the pause down.
    retryTimer_ = g_timeout_add(
        static_cast<guint>(std::max(seconds, 0)) * 1000u,
        [](gpointer data) {
          auto* self = static_cast<GtkWebView*>(data);
          self->retryTimer_ = 0;
          self->Navigate(self->retryUrl_);
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void ShowOwnPage(const std::string& html) override {
    StopRetryTimer();
    ownPage_ = true;
    webkit_user_content_manager_remove_all_scripts(content_.get());
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view_.get()), html.c_str(), kOwnPageUri);
  }

  void SetLoadingColour(std::uint32_t rgb) override {
    loadingColour_ = Rgba(rgb);
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_.get()), &*loadingColour_);
  }

 private:
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    std::optional<std::vector<std::string>> call =
        StringArray(webkit_javascript_result_get_js_value(result));
    if (!call || call->size() < 2) return;
    if ((*call)[0] != self->token_) {
      if (call->size() == 2 && (*call)[0] == kRefused) self->OnRefused((*call)[1]);
      return;
    }
    std::vector<std::string> args(call->begin() + 2, call->end());
    // A copy, and nothing of this object touched afterwards: the call may destroy the view. A
    // posted message has no reply, so the answer stays here; the script posts registered names
    // only.
    auto externalCall = self->callbacks_.externalCall;
    if (externalCall) externalCall((*call)[1], args);
  }

  // Any page can post this: it makes one report per page at most, of a registered name, and only
  // from a page of another origin.
  void OnRefused(const std::string& name) {
    if (refusalReported_) return;
    const bool registered = std::any_of(names_.begin(), names_.end(), [&](const std::string& n) {
      return EqualsIgnoringAsciiCase(n, name);
    });
    const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view_.get()));
    const std::string page = uri != nullptr ? uri : "";
    const std::string origin = WebOrigin(page);
    if (!registered || (!origin.empty() &&
                        std::find(origins_.begin(), origins_.end(), origin) != origins_.end())) {
      return;
    }
    refusalReported_ = true;
    auto refusedCall = callbacks_.refusedCall;
    if (refusedCall) refusedCall(page, name);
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

  // --- Loads and their failures ------------------------------------------------------------------

  void InstallScript() {
    const std::string source = ExternalScript(token_, names_, origins_);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_remove_all_scripts(content_.get());
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
  }

  // The script is back before the next document starts: it is read when that document is made.
  void LeaveOwnPage() {
    if (!ownPage_) return;
    StopRetryTimer();
    ownPage_ = false;
    InstallScript();
  }

  // Runs the work from the main loop, unless the view is gone by then: callbacks may destroy it,
  // which must not happen inside one of the engine's signals.
  void Later(std::function<void(GtkWebView&)> work) {
    struct Job {
      std::weak_ptr<char> life;
      GtkWebView* self;
      std::function<void(GtkWebView&)> work;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          auto* job = static_cast<Job*>(data);
          if (!job->life.expired()) job->work(*job->self);
          return G_SOURCE_REMOVE;
        },
        new Job{life_, this, std::move(work)},
        [](gpointer data) { delete static_cast<Job*>(data); });
  }

  void ReportFailure(LoadFailure failure) {
    failed_ = true;
    Later([failure = std::move(failure)](GtkWebView& self) {
      auto loadFailed = self.callbacks_.loadFailed;
      if (loadFailed) loadFailed(failure);
    });
  }

  void StartAnswerTimer() {
    StopAnswerTimer();
    answerTimer_ = g_timeout_add_seconds(
        kAnswerTimeoutSeconds,
        [](gpointer data) {
          auto* self = static_cast<GtkWebView*>(data);
          self->answerTimer_ = 0;
          const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->view_.get()));
          self->ReportFailure({uri != nullptr ? uri : "",
                               "no answer in " + std::to_string(kAnswerTimeoutSeconds) + " s"});
          webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(self->view_.get()));
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void StopAnswerTimer() {
    if (answerTimer_ != 0) g_source_remove(answerTimer_);
    answerTimer_ = 0;
  }

  void StopRetryTimer() {
    if (retryTimer_ != 0) g_source_remove(retryTimer_);
    retryTimer_ = 0;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->ownPage_) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // The own page leads back to a real one, which gets window.external again.
      if (uri != nullptr && std::string(uri) != kOwnPageUri) self->LeaveOwnPage();
      return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
    const guint status = webkit_uri_response_get_status_code(answer);
    // An error status of the document itself is a failed page, whatever its body shows.
    if (status < 400) return FALSE;
    const gchar* uri = webkit_uri_response_get_uri(answer);
    webkit_policy_decision_ignore(decision);
    self->ReportFailure({uri != nullptr ? uri : "", "HTTP status " + std::to_string(status),
                         static_cast<int>(status)});
    return TRUE;
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    self->StopAnswerTimer();
    // A load replaced by another, or stopped for the error status already reported, is no new
    // failure.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        self->failed_) {
      return TRUE;
    }
    self->ReportFailure({uri != nullptr ? uri : "", error->message});
    return TRUE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
      self->failed_ = false;
      if (self->loadingColour_) webkit_web_view_set_background_color(view, &*self->loadingColour_);
      self->StartAnswerTimer();
      return;
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
      self->StopAnswerTimer();
      self->refusalReported_ = false;
    }
    if (event != WEBKIT_LOAD_FINISHED) return;
    // A loaded page without a background of its own shows white, as in any browser.
    const GdkRGBA white{1, 1, 1, 1};
    webkit_web_view_set_background_color(view, &white);
    if (self->failed_ || self->ownPage_) return;
    self->Later([](GtkWebView& me) {
      auto loaded = me.callbacks_.loaded;
      if (loaded) loaded();
    });
  }

  const std::string token_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<GtkWidget> view_;
  Callbacks callbacks_;
  std::vector<std::string> names_;
  std::vector<std::string> origins_;
  // A page of another origin has been reported reaching for window.external.
  bool refusalReported_ = false;
  // Showing the launcher's own page, which has no window.external.
  bool ownPage_ = false;
  // The current load failed; its end is no successful load.
  bool failed_ = false;
  std::optional<GdkRGBA> loadingColour_;
  // Runs out when the server has not answered the page's request in time.
  guint answerTimer_ = 0;
  // Loads retryUrl_ when it runs out.
  guint retryTimer_ = 0;
  std::string retryUrl_;
  const std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace

std::unique_ptr<WebView> CreateGtkWebView(GtkWidget* fixed) {
  if (!GTK_IS_FIXED(fixed)) return nullptr;
  return std::make_unique<GtkWebView>(fixed);
}

void SetWebDataFolder(const std::string& folder) {
  WebDataFolder() = folder;
}

}  // namespace platform::gtk
