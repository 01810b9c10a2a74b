// The sign-in page on the real engine, in the launcher's window on an X server: what the page can
// call, what it cannot open, where it sits on the screen, and how it goes.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/js_string.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_support_log.h"
#include "tests/support/web_page_server.h"
#include "webview/gdiplus_web_browser.h"
#include "webview/sign_in_error_page.h"

namespace {

using namespace std::chrono_literals;
using testing_support::WebPageServer;

// The window's own colour as 0xRRGGBB. SetUp paints the whole window with it, and the checks below
// expect it wherever the page is not drawn.
constexpr std::uint32_t kWindowColour = 0xC03020;
// The same value as the background in kPageStyle. A screen pixel near it means the page is drawn
// there.
constexpr std::uint32_t kPageColour = 0x2060C0;
// With no margin and full height, the page's background fills the whole view, so every pixel of
// kPageInWindow shows kPageColour once the page is loaded. Hidden overflow keeps scroll bars off
// its edges.
constexpr char kPageStyle[] =
    "<style>html, body { margin: 0; height: 100%; background: #2060c0; overflow: hidden }</style>";
// The window's screen position and size: x, y, width, height.
constexpr platform::PixelRect kWindowAt{100, 80, 1340, 800};
// The view's rectangle, measured from the window's top-left corner. PageOnScreen adds the window's
// current position to it.
constexpr platform::PixelRect kPageInWindow{493, 247, 761, 444};

// Reads one pixel of the root window, so it sees what is really on the screen, whichever window
// drew it. When the read fails it returns 0xFFFFFFFF, which Near matches to neither test colour.
std::uint32_t ScreenPixel(int x, int y) {
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (pixbuf == nullptr) return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
  // Packs the first three bytes (red, green, blue) into 0xRRGGBB, the form of the constants above.
  const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  g_object_unref(pixbuf);
  return rgb;
}

// Compares the three 8-bit channels one by one. Two colours are near when no channel differs by
// more than 6: 0x2262BE and 0x2060C0 differ by 2 in each channel and count as near.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
  }
  return true;
}

// Whether the screen shows the page exactly over the rectangle (screen pixels): page colour on its
// corners and centre, the window's colour just outside each edge.
bool ShowsPageExactlyAt(const platform::PixelRect& r) {
  // The last column and row inside the rectangle, hence the -1. With the window at x 100, the page
  // starts at 593 and is 761 wide, so right is 1353.
  const int right = r.x + r.width - 1;
  const int bottom = r.y + r.height - 1;
  const int inside[][2] = {{r.x, r.y},
                           {right, r.y},
                           {r.x, bottom},
                           {right, bottom},
                           {r.x + r.width / 2, r.y + r.height / 2}};
  // These are one pixel left of and above the top-left corner, and one pixel right of and below
  // the bottom-right corner. With the inside points, they catch a page that is one pixel off in
  // position or size.
  const int outside[][2] = {
      {r.x - 1, r.y}, {r.x, r.y - 1}, {right + 1, bottom}, {right, bottom + 1}};
  for (const auto& p : inside) {
    if (!Near(ScreenPixel(p[0], p[1]), kPageColour)) return false;
  }
  for (const auto& p : outside) {
    if (!Near(ScreenPixel(p[0], p[1]), kWindowColour)) return false;
  }
  return true;
}

// Checks the top-left, bottom-right and centre pixels for the window's colour. This holds only
// when no page is drawn over those points.
bool ShowsWindowOnlyAt(const platform::PixelRect& r) {
  for (const auto& p : {std::pair{r.x, r.y}, std::pair{r.x + r.width - 1, r.y + r.height - 1},
                        std::pair{r.x + r.width / 2, r.y + r.height / 2}}) {
    if (!Near(ScreenPixel(p.first, p.second), kWindowColour)) return false;
  }
  return true;
}

// Drives the real pointer and keyboard through the X server, so the view gets the events as a
// user's would. A nonzero exit status fails the test, with the arguments in the message.
void Xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// The suite shares one backend and one data folder. Each test gets a new window painted in
// kWindowColour, plus recorders for the window's messages, the sign-in calls and the addresses
// handed to the opener.
class WebPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine keeps cookies and caches under these; keep them out of the home folder.
    dataHome_ = new testing_support::TempDir();
    // These are set before the backend is created, so they are in place before any engine starts.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const std::filesystem::path folder = dataHome_->path() / name;
      std::filesystem::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
    // Released into a static raw pointer so the backend lives across all tests and is deleted once
    // in TearDownTestSuite. A null backend is reported by each test's SetUp.
    backend_ = platform::CreateGtkBackend().release();
    testing_support::TestSupportLog();
  }
  static void TearDownTestSuite() {
    delete backend_;
    delete dataHome_;
  }

  void SetUp() override {
    // Without a display every test stops here, with this message.
    ASSERT_NE(backend_, nullptr) << "no X display: set DISPLAY";
    // The window procedure records every message, then forwards it to the browser once OpenPage
    // has made one. Messages that arrive before then are only recorded.
    window_ =
        backend_->CreateNativeWindow("Launcher", kWindowAt.width, kWindowAt.height,
                                     [this](std::uint32_t message, WPARAM wParam, LPARAM lParam) {
                                       messages_.push_back(message);
                                       if (browser_)
                                         browser_->HandleMessage(message, wParam, lParam);
                                       return false;
                                     });
    ASSERT_NE(window_, nullptr);
    window_->Move(kWindowAt);
    // One 32-bit pixel for each window pixel: 0xFF in the top byte over kWindowColour. Rows are
    // width * 4 bytes long, as passed to Present.
    std::vector<std::uint32_t> surface(std::size_t(kWindowAt.width) * kWindowAt.height,
                                       0xFF000000 | kWindowColour);
    window_->Present(reinterpret_cast<const std::uint8_t*>(surface.data()), kWindowAt.width * 4,
                     kWindowAt.width, kWindowAt.height, {});
    window_->Show();
  }

  // The browser goes before the window it was created in. The pump then lets pending events settle
  // before the next test makes a new window.
  void TearDown() override {
    browser_.reset();
    window_.reset();
    Pump(50ms);
  }

  // The launcher screen's steps, with a recording sign-in handler.
  void OpenPage(const std::string& url, ExternalMethodHandler handler = {}) {
    // Create and SetBounds take the same rectangle. The name, the opener and the navigation are
    // all set before the view is made visible.
    browser_ = std::make_unique<CGdiPlusWebBrowser>("webView", window_.get());
    browser_->Create(window_.get(), kPageInWindow.x, kPageInWindow.y, kPageInWindow.width,
                     kPageInWindow.height);
    browser_->SetBounds(kPageInWindow.x, kPageInWindow.y, kPageInWindow.width,
                        kPageInWindow.height);
    // A test that passes no handler gets one that records each call's arguments, joined by
    // JoinLoginArguments, in logins_. For example, AppLogin('a', 'b c', 5) is recorded as "a b c
    // 5".
    if (!handler) {
      handler = [this](const std::vector<std::string>& args) {
        logins_.push_back(JoinLoginArguments(args));
      };
    }
    browser_->AddExternalMethod("AppLogin", std::move(handler));
    // Every address the page tries to open in a new window is recorded here rather than shown.
    browser_->SetUriOpener([this](const std::string& url) { opened_.push_back(url); });
    ASSERT_TRUE(browser_->Navigate(url));
    browser_->SetVisible(true);
  }

  // Each round dispatches pending events before testing done, so the test sees the effect of each
  // batch. Between rounds it waits up to 20 ms for an event. It returns false once the timeout
  // passes with done still false.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      backend_->DispatchPending();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      backend_->WaitForEvent(20);
    }
  }
  // Since done never holds, this just runs the loop for the whole duration.
  void Pump(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
  }
  // True once any recorded call equals text exactly. Calls recorded earlier or later do not
  // matter.
  bool LoginArrived(const std::string& text) {
    return PumpUntil([&] {
      for (const std::string& login : logins_) {
        if (login == text) return true;
      }
      return false;
    });
  }

  // The page's rectangle on the screen, from the window's position now.
  platform::PixelRect PageOnScreen() const {
    // Reads the window's rectangle at each call, so after a Move the result follows the window.
    const platform::PixelRect w = window_->GetRect();
    return {w.x + kPageInWindow.x, w.y + kPageInWindow.y, kPageInWindow.width,
            kPageInWindow.height};
  }

  static inline platform::Backend* backend_ = nullptr;
  static inline testing_support::TempDir* dataHome_ = nullptr;
  // Each test gets its own server. AddPage pages are served from it, and Requests lists what it
  // was asked for.
  WebPageServer server_;
  std::unique_ptr<platform::NativeWindow> window_;
  std::unique_ptr<CGdiPlusWebBrowser> browser_;
  // Every message the window procedure saw, in order of arrival.
  std::vector<std::uint32_t> messages_;
  std::vector<std::string> logins_;
  std::vector<std::string> opened_;
};

TEST_F(WebPageTest, ThePageReachesTheSignInOnlyThroughRegisteredNames) {
  WebPageServer frameServer;  // another origin, for a frame inside the page
  // The frame, from another origin, posts two hand-built messages to the bridge's message handler,
  // one with an extra leading name. It then tells the parent whether window.external exists there
  // and whether posting threw.
  frameServer.AddPage("/frame.html", R"html(<script>
    let posted = 'no handler';
    try {
      const handler = window.webkit.messageHandlers.launcherExternal;
      handler.postMessage(['guess', 'AppLogin', 'forged']);
      handler.postMessage(['AppLogin', 'forged']);
      posted = 'posted';
    } catch (e) {
      posted = 'threw';
    }
    parent.postMessage('frame ' + typeof window.external + ' ' + posted, '*');
  </script>)html");
  server_.AddPage("/bridge.html", std::string(kPageStyle) + R"html(<script>
    const ext = window.external;
    ext.AppLogin('a', 'b c', 5);
    ext.applogin('lower');
    ext.AppLogin();
    const read = ext.APPLOGIN;  // a read alone runs nothing
    let threw = 'nothing';
    try {
      ext.Foo();
    } catch (e) {
      threw = e.constructor.name;
    }
    const answers = [alert('hi'), confirm('sure?'), prompt('name?')].map(String).join('/');
    ext.AppLogin('after', threw, typeof read, typeof ext.Foo, answers, null, undefined, {},
                 [1, 2], 1.5, true, '中文');
    window.addEventListener('message', (e) => ext.AppLogin(e.data));
  </script><iframe src=")html" + frameServer.Url("/frame.html") +
                                      R"html("></iframe>)html");

  OpenPage(server_.Url("/bridge.html"));

  // Five calls are expected: three direct ones, the 'after' call, and the parent relaying the
  // frame's report. The lower-case name still reaches AppLogin, and the call with no arguments
  // records an empty string.
  ASSERT_TRUE(PumpUntil([&] { return logins_.size() >= 5; })) << ::testing::PrintToString(logins_);
  Pump(300ms);  // anything forged by the frame would have come by now
  // In the fourth call, reading APPLOGIN gives a function, Foo is undefined and calling it throws
  // TypeError. Alert, confirm and prompt answer undefined, false and null, so no dialog holds the
  // page. Null, undefined, {}, [1, 2], 1.5 and true become their script texts.
  EXPECT_EQ(logins_, (std::vector<std::string>{
                         "a b c 5", "lower", "",
                         "after TypeError function undefined undefined/false/null null undefined "
                         "[object Object] 1,2 1.5 true 中文",
                         "frame undefined posted"}));
}

TEST_F(WebPageTest, TheRealHandlerHandsTheSignInToItsSink) {
  server_.AddPage("/login.html", "<script>window.external.AppLogin('a', 'b c', 5)</script>");
  std::string result;
  // This handler replaces the recording one, so logins_ stays empty and the test waits on result
  // instead.
  OpenPage(server_.Url("/login.html"), AppLoginHandler([&](const std::string& r) { result = r; }));
  EXPECT_TRUE(PumpUntil([&] { return result == "a b c 5"; }));
}

TEST_F(WebPageTest, NewWindowsGoToTheOpenerAndMakeNoView) {
  // The link covers the page's top-left 300 x 100 pixels, and the button the band from 200 to 300
  // down. The clicks below land at their centres, (150, 50) and (150, 250) within the page.
  server_.AddPage("/links.html", std::string(kPageStyle) + R"html(
    <a id="link" href="/help.html?link" target="_blank"
       style="position: absolute; left: 0; top: 0; width: 300px; height: 100px"></a>
    <button id="open" style="position: absolute; left: 0; top: 200px; width: 300px; height: 100px"
       onclick="window.external.AppLogin('opened', String(window.open('/help.html?open')))"></button>
    <script>
      window.open('/help.html?unasked');  // no click: the engine blocks it
      window.addEventListener('load', () => window.external.AppLogin('ready'));
    </script>)html");
  server_.AddPage("/help.html", "help");
  OpenPage(server_.Url("/links.html"));
  // The page reports 'ready' only on load, so its layout is in place before the clicks.
  ASSERT_TRUE(LoginArrived("ready"));

  const platform::PixelRect page = PageOnScreen();
  Xdotool("mousemove " + std::to_string(page.x + 150) + " " + std::to_string(page.y + 50) +
          " click 1");
  // The link's target _blank hands the address to the opener.
  ASSERT_TRUE(PumpUntil([&] { return opened_.size() == 1; }));
  Xdotool("mousemove " + std::to_string(page.x + 150) + " " + std::to_string(page.y + 250) +
          " click 1");
  // window.open returned null to the page, so no window object was made for it.
  ASSERT_TRUE(LoginArrived("opened null"));
  Pump(200ms);

  // Only the two clicked addresses are recorded. The unasked window.open made at load does not
  // appear.
  EXPECT_EQ(opened_, (std::vector<std::string>{server_.Url("/help.html?link"),
                                               server_.Url("/help.html?open")}));
  // Nothing loaded the new windows' page: no second view was made.
  for (const std::string& request : server_.Requests()) {
    EXPECT_EQ(request.find("/help.html"), std::string::npos) << request;
  }
  // Counts the visible GTK top-levels. Only the launcher's window should be shown. g_list_free
  // frees the list, not the windows in it.
  int shownToplevels = 0;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(item->data))) ++shownToplevels;
  }
  g_list_free(toplevels);
  EXPECT_EQ(shownToplevels, 1);
}

TEST_F(WebPageTest, KeysTypedIntoThePageStayInThePage) {
  server_.AddPage("/form.html", std::string(kPageStyle) + R"html(
    <form onsubmit="window.external.AppLogin('typed', this.name.value); return false">
      <input name="name" onfocus="window.external.AppLogin('focused')"
             style="position: absolute; left: 0; top: 0; width: 400px; height: 60px">
    </form>
    <script>window.addEventListener('load', () => window.external.AppLogin('ready'))</script>)html");
  OpenPage(server_.Url("/form.html"));
  ASSERT_TRUE(LoginArrived("ready"));
  const platform::PixelRect page = PageOnScreen();
  Xdotool("mousemove " + std::to_string(page.x + 100) + " " + std::to_string(page.y + 30) +
          " click 1");
  ASSERT_TRUE(LoginArrived("focused"));
  // Cleared after the click, so the check below sees only the messages caused by typing.
  messages_.clear();
  Xdotool("type --delay 20 abc");
  Xdotool("key Return");
  ASSERT_TRUE(LoginArrived("typed abc"));
  // Typing and Return reached the form, but the launcher's window procedure saw no key or
  // character message from them.
  for (std::uint32_t message : messages_) {
    EXPECT_TRUE(message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR) << message;
  }
}

TEST_F(WebPageTest, ThePageCoversItsRectangleFollowsTheWindowAndGoesForGood) {
  server_.AddPage("/page.html", kPageStyle);
  OpenPage(server_.Url("/page.html"));
  // Waits until the page covers exactly its rectangle, to the pixel, on every side.
  ASSERT_TRUE(PumpUntil([&] { return ShowsPageExactlyAt(PageOnScreen()); }))
      << "page not at the window's origin + (493, 247), 761 x 444";

  // Counted before the move, so the check below sees only new WM_MOVE messages, which the window
  // procedure forwards to the browser.
  const std::size_t movesBefore = std::count(messages_.begin(), messages_.end(), WM_MOVE);
  window_->Move({180, 150, kWindowAt.width, kWindowAt.height});
  // The move takes effect through the event loop, so the test pumps until the window reports its
  // new x.
  ASSERT_TRUE(PumpUntil([&] { return window_->GetRect().x == 180; }));
  EXPECT_EQ(PageOnScreen().x, 180 + 493);
  // The page follows the window to (180 + 493, 150 + 247).
  EXPECT_TRUE(PumpUntil([&] { return ShowsPageExactlyAt(PageOnScreen()); })) << "after a move";
  EXPECT_GT(std::count(messages_.begin(), messages_.end(), WM_MOVE), long(movesBefore));

  // Hiding shows the window's colour through the page's rectangle, and showing brings the page
  // back to the same pixels.
  browser_->SetVisible(false);
  EXPECT_TRUE(PumpUntil([&] { return ShowsWindowOnlyAt(PageOnScreen()); })) << "hidden";
  browser_->SetVisible(true);
  EXPECT_TRUE(PumpUntil([&] { return ShowsPageExactlyAt(PageOnScreen()); })) << "shown again";

  browser_->SetVisible(false);
  // After DestroyBrowserWindow, nothing below brings a page back: not showing it, not bounds
  // covering the whole window, not a WM_MOVE, and not a real window move.
  EXPECT_TRUE(browser_->DestroyBrowserWindow());
  browser_->SetVisible(true);
  browser_->SetBounds(0, 0, 1340, 800);
  browser_->HandleMessage(WM_MOVE, 0, 0);
  window_->Move(kWindowAt);
  Pump(500ms);
  EXPECT_TRUE(ShowsWindowOnlyAt(PageOnScreen())) << "the page came back";
  EXPECT_FALSE(browser_->HasPage());
}

TEST_F(WebPageTest, ASignInMayRemoveThePageFromInsideItsCall) {
  server_.AddPage("/page.html", std::string(kPageStyle) + R"html(<script>
    window.addEventListener('load', () => setTimeout(() => window.external.AppLogin('bye'), 100));
  </script>)html");
  // The handler hides and destroys the view while the page's call into it is still in progress.
  OpenPage(server_.Url("/page.html"), [this](const std::vector<std::string>& args) {
    logins_.push_back(JoinLoginArguments(args));
    browser_->SetVisible(false);
    browser_->DestroyBrowserWindow();
  });
  ASSERT_TRUE(LoginArrived("bye"));
  // The view has no page right after its own call returned, and the window's colour shows in its
  // place.
  EXPECT_FALSE(browser_->HasPage());
  EXPECT_TRUE(PumpUntil([&] { return ShowsWindowOnlyAt(PageOnScreen()); }));
}

TEST_F(WebPageTest, AnErrorStatusGivesTheErrorPageUntilThePageLoadsByItself) {
  OpenPage(server_.Url("/later.html"));  // not there yet: 404
  const platform::PixelRect page = PageOnScreen();
  // Samples a point 20 pixels into the page, where the error page shows kPageWellColour.
  const auto errorPageShown = [&] {
    return Near(ScreenPixel(page.x + 20, page.y + 20), kPageWellColour);
  };
  EXPECT_TRUE(PumpUntil(errorPageShown));
  // Not merely the colour of a page loading: it stays.
  Pump(500ms);
  EXPECT_TRUE(errorPageShown()) << std::hex << ScreenPixel(page.x + 20, page.y + 20);
  // The page now exists. The view is not told to navigate again, so the 'recovered' call shows it
  // reloaded by itself.
  server_.AddPage("/later.html", std::string(kPageStyle) +
                                     "<script>window.external.AppLogin('recovered')</script>");
  EXPECT_TRUE(LoginArrived("recovered"));
  // The loaded page then replaces the error page exactly over the rectangle.
  EXPECT_TRUE(PumpUntil([&] { return ShowsPageExactlyAt(page); }));
}

TEST_F(WebPageTest, TheOwnPageHasNoWindowExternalAndThePageItLeadsToHasIt) {
  server_.AddPage("/real.html", "<script>window.external.AppLogin(location.search)</script>");
  std::vector<std::vector<std::string>> calls;
  // Uses the platform view directly, without the browser class, with one registered name and the
  // server's origin admitted.
  std::unique_ptr<platform::WebView> view = window_->CreateWebView();
  ASSERT_NE(view, nullptr);
  platform::WebView::Callbacks callbacks;
  // Returning true reports the call as handled.
  callbacks.externalCall = [&](const std::string&, const std::vector<std::string>& args) {
    calls.push_back(args);
    return true;
  };
  view->SetCallbacks(callbacks);
  view->SetExternalNames({"AppLogin"});
  view->SetExternalOrigins({server_.Origin()});
  // The launcher's own page goes to a server page, putting typeof window.external in its query.
  // The server page records location.search, so "?undefined" shows the own page had no
  // window.external while the next page had it.
  view->ShowOwnPage("<script>location.href = " + platform::JsString(server_.Url("/real.html?")) +
                    " + typeof window.external;</script>");
  EXPECT_TRUE(PumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"?undefined"}}));
}

TEST_F(WebPageTest, PagesThatTestForTheBridgeBeforeCallingFindIt) {
  // The page checks for the bridge before calling it, as some pages do, then calls it by an
  // upper-case computed name.
  server_.AddPage("/tests.html", R"html(<script>
    const ext = window.external;
    const name = 'APPLOGIN';
    if ('AppLogin' in window.external && typeof window.external.AppLogin === 'function') {
      ext[name](typeof window.external, 'applogin' in ext, name in ext,
                Reflect.has(ext, 'appLogin'), 'Foo' in ext, typeof ext.Foo);
    }
  </script>)html");
  OpenPage(server_.Url("/tests.html"));
  ASSERT_TRUE(PumpUntil([&] { return !logins_.empty(); }));
  // window.external is an object. 'applogin', 'APPLOGIN' and 'appLogin' are all found regardless
  // of case, while Foo is absent and its type is undefined.
  EXPECT_EQ(logins_, std::vector<std::string>{"object true true true false undefined"});
}

TEST_F(WebPageTest, OnlyTheSignInPagesAndItsRedirectsOriginsReachTheBridge) {
  // One server under two names: 127.0.0.1 and localhost are two origins to the page.
  const std::string elsewhere = "http://localhost:" + std::to_string(server_.port());
  // This page is on the sign-in page's origin, so its call is always admitted. It records the
  // query that the page before it sent.
  const std::string back = server_.Url("/back.html");
  server_.AddPage("/back.html",
                  "<script>window.external.AppLogin('back', location.search)</script>");
  const auto encoded = [](const std::string& url) {
    std::string text;
    for (const char c : url) text += c == ':' ? "%3A" : c == '/' ? "%2F" : std::string(1, c);
    return text;
  };
  // Without redirectUri, or with a localhost one on another port, the localhost page is refused:
  // the name is absent, the call throws TypeError, and only 'back' arrives. A redirectUri on this
  // server's port admits that origin, so its 'forged' call arrives before 'back'.
  const struct {
    std::string signInQuery;
    std::vector<std::string> logins;
  } cases[] = {
      {"", {"back ?false,undefined,undefined,TypeError"}},
      {"?redirectUri=" + encoded(elsewhere + "/done.html"),
       {"forged", "back ?true,function,function,called"}},
      {"?redirectUri=" + encoded("http://localhost:1/done.html"),
       {"back ?false,undefined,undefined,TypeError"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Each case uses a new page name, so the refusal text counted in the shared log belongs to
    // this case alone.
    const std::string page = "/elsewhere" + std::to_string(i) + ".html";
    // The page tests for the bridge, calls it, forges the report of a refusal, and goes back.
    server_.AddPage(page, R"html(<script>
      const ext = window.external;
      const seen = ['AppLogin' in ext, typeof ext.AppLogin, typeof ext.applogin];
      try {
        ext.AppLogin('forged');
        seen.push('called');
      } catch (e) {
        seen.push(e.constructor.name);
      }
      const handler = window.webkit.messageHandlers.launcherExternal;
      for (let n = 0; n < 3; ++n) handler.postMessage(['refused', 'AppLogin']);
      location.href = )html" + platform::JsString(back) +
                              R"html( + '?' + seen.join(',');
    </script>)html");
    // The sign-in page sends itself on to the localhost page with a token in the query. The token
    // must never reach the log.
    server_.AddPage("/signin.html", "<script>location.href = " +
                                        platform::JsString(elsewhere + page + "?token=s3cret") +
                                        ";</script>");
    logins_.clear();
    OpenPage(server_.Url("/signin.html" + c.signInQuery));
    // Waits only for as many calls as the case expects. The EXPECT below then catches any extra
    // ones that arrived.
    ASSERT_TRUE(PumpUntil([&] { return logins_.size() >= c.logins.size(); }))
        << i << ": " << ::testing::PrintToString(logins_);
    EXPECT_EQ(logins_, c.logins) << i;
    // A page turned away is logged once, and without its query.
    const std::string log = testing_support::ReadSupportLog();
    const std::string refusal = "window.external.AppLogin refused to " + elsewhere + page +
                                ": not a sign-in page's origin\n";
    std::size_t count = 0;
    for (std::size_t at = log.find(refusal); at != std::string::npos;
         at = log.find(refusal, at + 1)) {
      ++count;
    }
    // The refused cases are logged exactly once, despite a failed call and three hand-made refusal
    // messages. The admitted case logs no refusal.
    EXPECT_EQ(count, c.logins.size() == 1 ? 1u : 0u) << i << "\n" << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  }
}

}  // namespace
