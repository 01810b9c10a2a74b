// The web browser component over a recording page, without an engine: where the page goes, when it
// shows, what the component tree hears, and how the page's calls reach the bridge.
#include "webview/gdiplus_web_browser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support_log.h"
#include "ui/gdiplus_component_root.h"
#include "webview/sign_in_error_page.h"

namespace {

// What a page went through; it outlives the page, so tests can look after it is destroyed.
struct PageRecord {
  // Set to false by the page's destructor, so a test can see that the browser destroyed its page.
  bool exists = true;
  bool shown = false;
  // Unset until the browser first places the page.
  std::optional<platform::PixelRect> rect;
  // Counts Place calls, so a repeated placement with an unchanged rect can still be seen.
  int placements = 0;
  std::vector<std::string> names;
  std::vector<std::string> origins;
  std::vector<std::string> urls;
  // NavigateAfter's address and pause, the latest last.
  std::vector<std::pair<std::string, int>> retries;
  // The HTML passed to ShowOwnPage, in call order.
  std::vector<std::string> ownPages;
  std::optional<std::uint32_t> loadingColour;
  // The callbacks the browser installed, so a test can play the engine by calling them directly.
  platform::WebView::Callbacks callbacks;
};

// A page that only records: each override writes into the shared PageRecord and does nothing else,
// and Navigate always reports success.
class RecordingPage final : public platform::WebView {
 public:
  explicit RecordingPage(std::shared_ptr<PageRecord> record) : record_(std::move(record)) {}
  ~RecordingPage() override { record_->exists = false; }
  void SetCallbacks(Callbacks callbacks) override { record_->callbacks = std::move(callbacks); }
  void SetExternalNames(const std::vector<std::string>& names) override { record_->names = names; }
  void SetExternalOrigins(const std::vector<std::string>& origins) override {
    record_->origins = origins;
  }
  void Place(const platform::PixelRect& rect) override {
    record_->rect = rect;
    ++record_->placements;
  }
  void SetShown(bool shown) override { record_->shown = shown; }
  bool Navigate(const std::string& url) override {
    record_->urls.push_back(url);
    return true;
  }
  void NavigateAfter(const std::string& url, int seconds) override {
    record_->retries.emplace_back(url, seconds);
  }
  void ShowOwnPage(const std::string& html) override { record_->ownPages.push_back(html); }
  void SetLoadingColour(std::uint32_t rgb) override { record_->loadingColour = rgb; }

 private:
  std::shared_ptr<PageRecord> record_;
};

// A native window whose methods do nothing, apart from CreateWebView. GetRect returns a fixed
// rect.
class PageWindow final : public platform::NativeWindow {
 public:
  explicit PageWindow(bool engineAvailable) : engineAvailable_(engineAvailable) {}
  void Move(const platform::PixelRect&) override {}
  void Show() override {}
  void Minimize() override {}
  platform::PixelRect GetRect() const override { return {100, 50, 1340, 800}; }
  void ClientToScreen(std::int32_t&, std::int32_t&) const override {}
  void Present(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t,
               const std::vector<platform::PixelRect>&) override {}
  void TakeFocus() override {}
  void BringToFront() override {}
  void SetCursor(platform::Cursor) override {}
  bool IsControlKeyDown() const override { return false; }
  void BeginMove() override {}
  void DefaultHandling(std::uint32_t, WPARAM, LPARAM) override {}
  void Send(std::uint32_t, WPARAM, LPARAM) override {}
  void OnFirstFramePresented(std::function<void()>) override {}
  // Returns no page when the engine is unavailable. Otherwise each call appends a new record, so
  // pages.size() counts how many pages the browser asked for.
  std::unique_ptr<platform::WebView> CreateWebView() override {
    if (!engineAvailable_) return nullptr;
    pages.push_back(std::make_shared<PageRecord>());
    return std::make_unique<RecordingPage>(pages.back());
  }

  std::vector<std::shared_ptr<PageRecord>> pages;

 private:
  bool engineAvailable_;
};

// Keeps only the events sent by the component named "webView", so events from the panel or the
// root do not show up in the tests' lists.
class EventLog final : public IGdiPlusComponentEventListener {
 public:
  bool OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t,
                        std::uint32_t, std::uint32_t, std::uint32_t) override {
    if (sender->GetName() == "webView") events.push_back(event);
    return true;
  }
  std::vector<std::uint32_t> events;
};

// Takes every message it is offered, so a test sees what reaches the components after the page's.
class MessageProbe final : public CGdiPlusComponent {
 public:
  // Added after the browser under the same panel, so it is offered a message only when the browser
  // passes it on.
  MessageProbe() : CGdiPlusComponent("probe") {}
  bool HandleMessage(std::uint32_t message, WPARAM, LPARAM) override {
    messages.push_back(message);
    return true;
  }
  std::vector<std::uint32_t> messages;
};

// The rect SetUp passes to Create and SetBounds, as x, y, width and height. The geometry test
// shows the last two are a size: MoveTo changes only the first two and SetSize only the last two.
constexpr platform::PixelRect kPageRect{493, 247, 761, 444};

// The launcher screen's order: construct, Create, SetBounds, methods, Navigate, attach, show.
class WebBrowserTest : public ::testing::Test {
 protected:
  // Forwards to PageWindow, so a fixture built with false gives a browser that never gets a page.
  explicit WebBrowserTest(bool engineAvailable = true) : window_(engineAvailable) {}

  // Create, SetBounds, the method, the opener and Navigate all run before the browser joins the
  // panel, as on the launcher screen. The probe is added after the browser, so it comes later when
  // the panel hands out messages. The event log is cleared at the end, so each test sees only the
  // events it caused.
  void SetUp() override {
    root_.SetEventListener(&log_);
    auto panel = std::make_unique<CGdiPlusComponent>("logo_panel");
    panel_ = panel.get();
    root_.AddChild(std::move(panel));
    auto browser = std::make_unique<CGdiPlusWebBrowser>("webView", &window_);
    browser_ = browser.get();
    EXPECT_TRUE(browser_->Create(&window_, 493, 247, 761, 444));
    browser_->SetBounds(493, 247, 761, 444);
    // Records each AppLogin call's arguments joined the way the launcher joins them, so tests can
    // compare plain strings.
    browser_->AddExternalMethod("AppLogin", [this](const std::vector<std::string>& args) {
      logins_.push_back(JoinLoginArguments(args));
    });
    browser_->SetUriOpener([this](const std::string& url) { opened_.push_back(url); });
    browser_->Navigate("http://127.0.0.1:8642/login/index.html");
    // browser_ was taken before ownership moved to the panel and stays valid for as long as the
    // panel holds the browser.
    panel_->AddChild(std::move(browser));
    auto probe = std::make_unique<MessageProbe>();
    probe_ = probe.get();
    panel_->AddChild(std::move(probe));
    browser_->SetVisible(true);
    log_.events.clear();
  }

  // at(0) throws if the browser never created a page, instead of reading past the end.
  PageRecord& page() { return *window_.pages.at(0); }

  PageWindow window_;
  EventLog log_;
  CGdiPlusComponentRoot root_{"root"};
  CGdiPlusComponent* panel_ = nullptr;
  CGdiPlusWebBrowser* browser_ = nullptr;
  MessageProbe* probe_ = nullptr;
  std::vector<std::string> logins_;
  std::vector<std::string> opened_;
};

TEST_F(WebBrowserTest, TheScreenOrderLeavesOnePageShownOverTheBounds) {
  ASSERT_EQ(window_.pages.size(), 1u);
  EXPECT_TRUE(page().exists);
  EXPECT_TRUE(page().shown);
  EXPECT_EQ(page().rect, kPageRect);
  // The method added before Navigate was passed to the page, under its registered spelling.
  EXPECT_EQ(page().names, std::vector<std::string>{"AppLogin"});
  EXPECT_EQ(page().urls, std::vector<std::string>{"http://127.0.0.1:8642/login/index.html"});
  EXPECT_TRUE(browser_->IsVisible());
}

// The allowed origins are the sign-in URL's own origin and the origin of its percent-decoded
// redirectUri, in that order.
TEST(WebBrowserNavigateTest, OnlyTheSignInPagesOriginsGetTheBridge) {
  PageWindow window(true);
  CGdiPlusWebBrowser browser("webView", &window);
  browser.Create(&window, 493, 247, 761, 444);
  browser.Navigate(
      "https://account.example.com/login?redirectUri=https%3A%2F%2Fsso.example.com%2Fdone");
  ASSERT_EQ(window.pages.size(), 1u);
  EXPECT_EQ(window.pages[0]->origins,
            (std::vector<std::string>{"https://account.example.com", "https://sso.example.com"}));
}

// The dirty-rect count is taken before Create, so the check below shows Create adds no repaint
// area and sends no events while it stores the bounds.
TEST(WebBrowserCreateTest, StoresTheBoundsWithoutEventsAndShowsThePage) {
  PageWindow window(true);
  EventLog log;
  CGdiPlusComponentRoot root("root");
  root.SetEventListener(&log);
  auto owned = std::make_unique<CGdiPlusWebBrowser>("webView", &window);
  CGdiPlusWebBrowser* browser = owned.get();
  browser->AddExternalMethod("AppLogin", AppLoginHandler([](const std::string&) {}));
  root.AddChild(std::move(owned));
  const std::size_t dirtyBefore = root.DirtyRects().size();

  EXPECT_TRUE(browser->Create(&window, 10, 20, 30, 40));

  EXPECT_EQ(browser->GetBounds(), (Rect{10, 20, 30, 40}));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(root.DirtyRects().size(), dirtyBefore);
  ASSERT_EQ(window.pages.size(), 1u);
  EXPECT_TRUE(window.pages[0]->shown);
  EXPECT_EQ(window.pages[0]->rect, (platform::PixelRect{10, 20, 30, 40}));
  // Methods registered before the page existed reach it too.
  EXPECT_EQ(window.pages[0]->names, std::vector<std::string>{"AppLogin"});
}

// Runs once with the window given to the constructor and once without, while Create is always
// given the window. With no engine, Create still reports success, but Navigate and
// DestroyBrowserWindow fail because there is no page. The bounds are still kept, so GetBounds
// works either way.
TEST(WebBrowserCreateTest, WithoutAnEngineCreateSucceedsAndNothingElseDoes) {
  for (bool withWindow : {true, false}) {
    PageWindow window(false);
    CGdiPlusWebBrowser browser("webView", withWindow ? &window : nullptr);
    EXPECT_TRUE(browser.Create(&window, 493, 247, 761, 444));
    EXPECT_FALSE(browser.HasPage());
    EXPECT_FALSE(browser.Navigate("http://127.0.0.1/"));
    browser.SetVisible(false);
    browser.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(browser.GetBounds(), (Rect{1, 2, 3, 4}));
    EXPECT_FALSE(browser.DestroyBrowserWindow());
  }
}

// Each geometry call sends its own base event: CE_BOUNDSCHANGED, then CE_MOVED, then CE_RESIZED.
// Moving the panel by (5, 5) sends a further CE_MOVED to the browser and shifts the page from (40,
// 60) to (45, 65).
TEST_F(WebBrowserTest, GeometryChangesMoveThePageAndSendTheBaseEvents) {
  browser_->SetBounds(10, 20, 300, 200);
  EXPECT_EQ(page().rect, (platform::PixelRect{10, 20, 300, 200}));
  browser_->MoveTo(40, 60);
  EXPECT_EQ(page().rect, (platform::PixelRect{40, 60, 300, 200}));
  browser_->SetSize(50, 70);
  EXPECT_EQ(page().rect, (platform::PixelRect{40, 60, 50, 70}));
  panel_->MoveTo(5, 5);  // the panel's children move along, the page with them
  EXPECT_EQ(page().rect, (platform::PixelRect{45, 65, 50, 70}));
  EXPECT_EQ(log_.events,
            (std::vector<std::uint32_t>{CE_BOUNDSCHANGED, CE_MOVED, CE_RESIZED, CE_MOVED}));
}

// For each window move the browser places the page once again and returns false, so the panel goes
// on to the probe. The panel then returns true because the probe took the message.
TEST_F(WebBrowserTest, WindowMovesPlaceThePageAndGoOnToLaterComponents) {
  for (std::uint32_t message : {WM_MOVING, WM_MOVE}) {
    const int before = page().placements;
    probe_->messages.clear();
    EXPECT_FALSE(browser_->HandleMessage(message, 0, 0));
    EXPECT_EQ(page().placements, before + 1);
    EXPECT_TRUE(panel_->HandleMessage(message, 0, 0));
    EXPECT_EQ(probe_->messages, std::vector<std::uint32_t>{message});
  }
  EXPECT_EQ(page().rect, kPageRect);
}

// The browser's own SetVisible shows or hides only the page. The component's visible flag stays
// true and no CE_SHOWN or CE_HIDDEN is sent. Bounds set while the page is hidden are applied when
// it is shown again.
TEST_F(WebBrowserTest, HidingAndShowingMoveOnlyThePage) {
  browser_->SetVisible(false);
  EXPECT_FALSE(page().shown);
  EXPECT_TRUE(browser_->IsVisible());
  browser_->SetBounds(1, 2, 3, 4);
  browser_->SetBounds(493, 247, 761, 444);
  browser_->SetVisible(true);
  EXPECT_TRUE(page().shown);
  EXPECT_EQ(page().rect, kPageRect);
  // Only the two SetBounds calls were heard: no CE_SHOWN or CE_HIDDEN.
  EXPECT_EQ(log_.events, (std::vector<std::uint32_t>{CE_BOUNDSCHANGED, CE_BOUNDSCHANGED}));
}

// The base SetVisible(false) clears the flag, sending CE_HIDDEN, and the page hides too. The
// browser's SetVisible(false) then sets the flag back, sending CE_SHOWN, while the page stays
// hidden.
TEST_F(WebBrowserTest, HidingWithTheFlagClearedFirstSetsItTheUsualWay) {
  browser_->CGdiPlusComponent::SetVisible(false);
  EXPECT_FALSE(page().shown);
  EXPECT_FALSE(browser_->IsVisible());

  browser_->SetVisible(false);

  EXPECT_TRUE(browser_->IsVisible());
  EXPECT_FALSE(page().shown);
  EXPECT_EQ(log_.events, (std::vector<std::uint32_t>{CE_HIDDEN, CE_SHOWN}));
}

// Hiding the panel hides the page but leaves the browser's own flag set. The bounds changed
// meanwhile are the ones the page gets when the panel is shown again.
TEST_F(WebBrowserTest, AnAncestorsVisibilityShowsAndHidesThePage) {
  panel_->SetVisible(false);
  EXPECT_FALSE(page().shown);
  EXPECT_TRUE(browser_->IsVisible());
  browser_->SetBounds(7, 8, 9, 10);
  panel_->SetVisible(true);
  EXPECT_TRUE(page().shown);
  EXPECT_EQ(page().rect, (platform::PixelRect{7, 8, 9, 10}));
}

// After the page is destroyed, no call creates another: pages keeps its single record. The
// geometry calls still update the stored bounds, ending at (5, 6) from MoveTo and 7 by 8 from
// SetSize. They still send their events, while the visibility changes and WM_MOVE add none.
TEST_F(WebBrowserTest, AfterDestroyBrowserWindowNothingBringsThePageBack) {
  EXPECT_TRUE(browser_->DestroyBrowserWindow());
  EXPECT_FALSE(page().exists);
  EXPECT_FALSE(browser_->DestroyBrowserWindow());
  EXPECT_FALSE(browser_->Navigate("http://127.0.0.1/"));

  browser_->SetVisible(true);
  browser_->SetBounds(1, 2, 3, 4);
  browser_->MoveTo(5, 6);
  browser_->SetSize(7, 8);
  browser_->HandleMessage(WM_MOVE, 0, 0);
  panel_->SetVisible(false);
  panel_->SetVisible(true);

  EXPECT_EQ(window_.pages.size(), 1u);
  EXPECT_FALSE(browser_->HasPage());
  EXPECT_EQ(browser_->GetBounds(), (Rect{5, 6, 7, 8}));
  EXPECT_EQ(log_.events, (std::vector<std::uint32_t>{CE_BOUNDSCHANGED, CE_MOVED, CE_RESIZED}));
}

// The page's call finds a method by name regardless of letter case, and an unknown name returns
// false without running anything. With no arguments, AppLogin receives an empty string. A
// new-window request reaches the opener only for a web address. A method added once the page
// exists is passed to it at once, after the earlier names.
TEST_F(WebBrowserTest, ThePagesCallsReachTheBridgeByName) {
  auto call = page().callbacks.externalCall;
  EXPECT_TRUE(call("applogin", {"a", "b c", "5"}));
  EXPECT_TRUE(call("AppLogin", {}));
  EXPECT_FALSE(call("Foo", {"ignored"}));
  EXPECT_EQ(logins_, (std::vector<std::string>{"a b c 5", ""}));

  page().callbacks.newWindow("https://127.0.0.1/help.html");
  page().callbacks.newWindow("file:///etc/passwd");
  EXPECT_EQ(opened_, std::vector<std::string>{"https://127.0.0.1/help.html"});

  browser_->AddExternalMethod("Second", [](const std::vector<std::string>&) {});
  EXPECT_EQ(page().names, (std::vector<std::string>{"AppLogin", "Second"}));
}

// The handler hides the page and destroys it while the page's own call is still running. The test
// expects the call to return, the page to be gone and the browser's flag to stay set.
TEST_F(WebBrowserTest, ASignInThatRemovesThePageFromInsideItsCallIsSafe) {
  browser_->AddExternalMethod("Leave", [this](const std::vector<std::string>&) {
    browser_->SetVisible(false);
    browser_->DestroyBrowserWindow();
  });
  auto call = page().callbacks.externalCall;
  call("leave", {});
  EXPECT_FALSE(page().exists);
  EXPECT_TRUE(browser_->IsVisible());
}

// Each failure shows the error page and schedules a retry with NavigateAfter. The retry goes to
// the address first navigated, not to the failing address with its query. Status 0 counts as no
// connection, and any HTTP status as the service being down. Pauses go 2, 4, 8; loaded() resets
// the count, so the next failures give 2 and then 4. Navigate is never called again, so urls keeps
// one entry.
TEST_F(WebBrowserTest, AFailedLoadShowsTheErrorPageWhichRetriesLaterEachTimeUntilAPageLoads) {
  EXPECT_EQ(page().loadingColour, kPageWellColour);
  const std::string signIn = "http://127.0.0.1:8642/login/index.html";
  // The pause grows with each failure in a row, and starts again after a page loaded.
  // A server that answered with an error status is not the player's network.
  const struct {
    bool loadedBefore;
    int httpStatus;
    int pause;
    SignInTrouble trouble;
  } cases[] = {{false, 0, 2, SignInTrouble::kNoConnection},
               {false, 503, 4, SignInTrouble::kServiceDown},
               {false, 0, 8, SignInTrouble::kNoConnection},
               {true, 404, 2, SignInTrouble::kServiceDown},
               {false, 0, 4, SignInTrouble::kNoConnection}};
  for (const auto& c : cases) {
    if (c.loadedBefore) page().callbacks.loaded();
    page().callbacks.loadFailed({signIn + "?after-a-redirect", "Connection refused", c.httpStatus});
    EXPECT_EQ(page().ownPages.back(), SignInErrorPage(signIn, c.pause, c.trouble));
    // The launcher goes back to the sign-in page after the pause the page counts down, whether or
    // not the engine could show the error page.
    EXPECT_EQ(page().retries.back(), std::pair(signIn, c.pause));
  }
  EXPECT_EQ(page().retries.size(), std::size(cases));
  EXPECT_EQ(page().urls, std::vector<std::string>{signIn});
  EXPECT_TRUE(page().shown);
}

// The first expected line shows the query and fragment cut from the failing address, and the pause
// from the first failure. The second shows the refused method and the caller's address cut the
// same way. The two searches after the loop check that no part of a query or fragment reached the
// log.
TEST_F(WebBrowserTest, TheLogTellsOfFailuresAndRefusalsWithoutQueriesOrFragments) {
  testing_support::TestSupportLog();
  page().callbacks.loadFailed({"http://127.0.0.1:8642/login/applogin.html?token=s3cret#state=t0ken",
                               "HTTP status 500", 500});
  page().callbacks.refusedCall("http://localhost:8642/ad.html?token=s3cret#t0ken", "AppLogin");
  const std::string log = testing_support::ReadSupportLog();
  for (const std::string expected :
       {"sign-in page http://127.0.0.1:8642/login/applogin.html failed to load: HTTP status 500; "
        "retrying in 2 s\n",
        "window.external.AppLogin refused to http://localhost:8642/ad.html: not a sign-in page's "
        "origin\n"}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\nin:\n" << log;
  }
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_EQ(log.find("t0ken"), std::string::npos) << log;
}

TEST(SignInErrorPageTest, PausesDoubleUpToAMinuteAndTheAddressStaysInsideItsScript) {
  const int expected[] = {2, 4, 8, 16, 32, 60, 60};
  for (int failures = 1; failures <= 7; ++failures) {
    EXPECT_EQ(RetryPauseSeconds(failures), expected[failures - 1]) << failures;
  }
  EXPECT_EQ(RetryPauseSeconds(1000), 60);
  const std::string page =
      SignInErrorPage("http://a/?x=\"</script><b>", 8, SignInTrouble::kNoConnection);
  EXPECT_NE(page.find(R"(const target = "http://a/?x=\"\u003c/script>\u003cb>";)"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("let left = 8;"), std::string::npos);
}

// TroubleOf maps status 0 to the text asking the player to check the network connection, and any
// HTTP status to the text saying the sign-in service is unavailable for now. Each page must hold
// one of the two texts and not the other.
TEST(SignInErrorPageTest, TellsAnAnsweringServerFromNoConnection) {
  const struct {
    int httpStatus;
    const char* says;
    const char* doesNotSay;
  } cases[] = {
      {0, "请检查网络连接", "登录服务暂时不可用"},
      {404, "登录服务暂时不可用", "请检查网络连接"},
      {503, "登录服务暂时不可用", "请检查网络连接"},
  };
  for (const auto& c : cases) {
    const std::string page = SignInErrorPage("http://a/", 2, TroubleOf(c.httpStatus));
    EXPECT_NE(page.find(c.says), std::string::npos) << c.httpStatus;
    EXPECT_EQ(page.find(c.doesNotSay), std::string::npos) << c.httpStatus;
  }
}

}  // namespace
