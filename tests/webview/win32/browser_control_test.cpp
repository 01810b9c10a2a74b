// The sign-in page's browser control on Windows, reached as the control and its script engine
// reach the launcher: window.external from the host's UI handler, the event sink from the
// control's connection point. Wine has no HTML engine here, so no page calls them: the tests do,
// with the VARIANTs a page's script and the control would pass.
#include <gtest/gtest.h>

#include <exdispid.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_view.h"
#include "platform/win32/layered_window.h"
#include "tests/support/windows/page_host.h"

namespace {

using testing_support::ComPtr;

// One call as the launcher received it. The defaulted == compares the name and every argument.
struct Call {
  std::string name;
  std::vector<std::string> args;
  bool operator==(const Call&) const = default;
};

// One argument as a script passes it; the text is for VT_BSTR, the number for the others.
struct Arg {
  VARTYPE type;
  const wchar_t* text = nullptr;
  double number = 0;
};

// The arguments of one call, held as the control passes them: last to first.
class Arguments {
 public:
  // Stores the arguments in reverse, as DISPPARAMS holds them: page arguments {a, b c, 5} are
  // stored as 5, b c, a. Only VT_BSTR, VT_I4, VT_R8 and VT_BOOL get a value; other types carry the
  // type alone.
  explicit Arguments(const std::vector<Arg>& pageOrder) {
    for (auto it = pageOrder.rbegin(); it != pageOrder.rend(); ++it) {
      VARIANT value;
      VariantInit(&value);
      value.vt = it->type;
      if (it->type == VT_BSTR) value.bstrVal = SysAllocString(it->text);
      if (it->type == VT_I4) value.lVal = static_cast<LONG>(it->number);
      if (it->type == VT_R8) value.dblVal = it->number;
      if (it->type == VT_BOOL) value.boolVal = it->number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      values_.push_back(value);
    }
  }
  // Takes variants already in the control's order and clears them on destruction. By-reference
  // ones point at the test's own variables.
  explicit Arguments(std::vector<VARIANT> lastToFirst) : values_(std::move(lastToFirst)) {}
  // Not copyable, since each copy's destructor would clear the same strings and objects.
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  // Points into values_ with no named arguments, so the Arguments must outlive the Invoke that
  // uses the result.
  DISPPARAMS Params() { return {values_.data(), nullptr, static_cast<UINT>(values_.size()), 0}; }

 private:
  std::vector<VARIANT> values_;
};

// A null text gives a VT_BSTR holding a null string, as a control may pass.
VARIANT Text(const wchar_t* text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text != nullptr ? SysAllocString(text) : nullptr;
  return value;
}

// Points at the caller's variable, so the sink can write back through it, for example setting
// Cancel.
VARIANT Reference(VARTYPE type, void* target) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BYREF | type;
  value.byref = target;
  return value;
}

// The AddRef balances the release that VariantClear does in ~Arguments.
VARIANT Object(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  if (object != nullptr) object->AddRef();
  return value;
}

DISPID IdOf(IDispatch& object, const wchar_t* name, HRESULT& result) {
  // Starts at -7, so a test can tell whether GetIDsOfNames wrote the id: a refused name must leave
  // it unchanged.
  DISPID id = -7;
  auto* names = const_cast<LPOLESTR>(name);
  result = object.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// Asks for no result, exception information or bad-argument index.
HRESULT Invoke(IDispatch& object, DISPID id, WORD flags, DISPPARAMS params) {
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, nullptr, nullptr,
                       nullptr);
}

class BrowserControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Valid());
    view_ = window_.CreateWebView();
    ASSERT_NE(view_, nullptr) << "the browser control could not be created";
    // Each callback only records what it got. externalCall answers with answer_.
    view_->SetCallbacks({
        .externalCall =
            [this](const std::string& name, const std::vector<std::string>& args) {
              calls_.push_back({name, args});
              return answer_;
            },
        .refusedCall =
            [this](const std::string& pageUrl, const std::string& name) {
              refusals_.push_back({name, {pageUrl}});
            },
        .newWindow = [this](const std::string& url) { opened_.push_back(url); },
        .loadFailed =
            [this](const platform::WebView::LoadFailure& failure) {
              failures_.push_back(failure.url + " " + failure.reason + " " +
                                  std::to_string(failure.httpStatus));
            },
        .loaded = [this] { ++loaded_; },
    });
    // AppLogin and Close get ids 2000 and 2001, in this order, as the tests below expect.
    view_->SetExternalNames({"AppLogin", "Close"});
    view_->SetExternalOrigins({"http://127.0.0.1:1", "http://localhost:2"});
    // Under Wine the control takes the address it is sent to at once, page or no page: a test
    // moves it from origin to origin by navigating.
    view_->Navigate("http://127.0.0.1:1/login/");
    // window.external as the host's UI handler hands it to the control.
    external_ = testing_support::PageExternal(window_.Handle());
    ASSERT_TRUE(external_);
  }

  // Navigates, and runs the message loop until the control's address is the page's: until then,
  // the page shown is the one before. Whether it loads does not matter.
  bool GoTo(const std::string& page) {
    // Gets the control through the host's answer to WM_ATLGETCONTROL and polls its LocationURL. It
    // dispatches messages between reads and waits up to 20 ms for more, for 10 seconds at most.
    const auto browser = testing_support::HostAnswer(window_.Handle(), L"WM_ATLGETCONTROL")
                             .As<IWebBrowser2>(IID_IWebBrowser2);
    if (!browser) return false;
    view_->Navigate(page);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      BSTR location = nullptr;
      browser->get_LocationURL(&location);
      const std::string shown =
          location != nullptr ? platform::win32::Utf8({location, SysStringLen(location)}) : "";
      SysFreeString(location);
      if (shown == page) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
  }

  platform::win32::LayeredWindow window_{"Launcher", 1340, 800,
                                         [](std::uint32_t, WPARAM, LPARAM) { return false; }};
  std::unique_ptr<platform::WebView> view_;
  ComPtr<IDispatch> external_;
  std::vector<Call> calls_;
  // What the launcher answers to the calls.
  bool answer_ = true;
  std::vector<Call> refusals_;
  std::vector<std::string> opened_;
  std::vector<std::string> failures_;
  int loaded_ = 0;
};

TEST_F(BrowserControl, ExternalFindsRegisteredNamesWithoutRegardToCaseAndNothingElse) {
  const struct {
    const wchar_t* name;
    HRESULT result;
    DISPID id;
  } cases[] = {
      {L"AppLogin", S_OK, 2000}, {L"applogin", S_OK, 2000},   {L"APPLOGIN", S_OK, 2000},
      {L"close", S_OK, 2001},    {L"Quit", E_INVALIDARG, -7}, {L"AppLogin2", E_INVALIDARG, -7},
      {L"", E_INVALIDARG, -7},
  };
  for (const auto& c : cases) {
    HRESULT result = E_FAIL;
    // Names match without regard to case. Anything else, including the empty name and a registered
    // name with more after it, gets E_INVALIDARG.
    const DISPID id = IdOf(*external_, c.name, result);
    EXPECT_EQ(result, c.result) << platform::win32::Utf8(c.name);
    // An unknown name leaves the array as it was.
    EXPECT_EQ(id, c.id) << platform::win32::Utf8(c.name);
  }
}

TEST_F(BrowserControl, ExternalCallsHandOnEachArgumentAsTheSystemTurnsItIntoText) {
  const struct {
    const char* what;
    WORD flags;
    std::vector<Arg> args;
    std::vector<std::string> expected;
  } cases[] = {
      {"texts and a number",
       DISPATCH_METHOD,
       {{VT_BSTR, L"a"}, {VT_BSTR, L"b c"}, {VT_I4, nullptr, 5}},
       {"a", "b c", "5"}},
      {"a fraction, truth values, nothing and null",
       DISPATCH_METHOD,
       {{VT_R8, nullptr, 1.5}, {VT_BOOL, nullptr, 1}, {VT_BOOL, nullptr, 0}, {VT_EMPTY}, {VT_NULL}},
       {"1.5", "-1", "0", "", ""}},
      {"quotes and Chinese", DISPATCH_METHOD, {{VT_BSTR, L"名字 \"x\""}}, {"名字 \"x\""}},
      {"no arguments", DISPATCH_METHOD, {}, {}},
      {"a property read", DISPATCH_PROPERTYGET, {}, {}},
  };
  // Each case calls id 2000 (AppLogin) with arguments in control order. The launcher gets them
  // first to last as text: VARIANT_TRUE becomes -1, and VT_EMPTY and VT_NULL become empty strings.
  // A property read counts as a call with no arguments.
  for (const auto& c : cases) {
    calls_.clear();
    Arguments args(c.args);
    EXPECT_EQ(Invoke(*external_, 2000, c.flags, args.Params()), S_OK) << c.what;
    EXPECT_EQ(calls_, (std::vector<Call>{{"AppLogin", c.expected}})) << c.what;
  }

  // A property assignment's value is its named argument.
  calls_.clear();
  Arguments value(std::vector<Arg>{{VT_BSTR, L"v"}});
  // A property put passes its value as the single named argument, DISPID_PROPERTYPUT.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = value.Params();
  params.rgdispidNamedArgs = &put;
  params.cNamedArgs = 1;
  EXPECT_EQ(Invoke(*external_, 2001, DISPATCH_PROPERTYPUT, params), S_OK);
  EXPECT_EQ(calls_, (std::vector<Call>{{"Close", {"v"}}}));
}

TEST_F(BrowserControl, ExternalAnswersOnlyPagesOfTheSignInOrigins) {
  const struct {
    const char* page;
    bool admitted;
  } cases[] = {
      {"http://127.0.0.1:1/login/applogin.html?token=x", true},
      {"http://localhost:1/login/index.html", false},
      {"http://127.0.0.1:2/login/", false},
      {"https://127.0.0.1:1/login/", false},
      {"http://localhost:2/done.html", true},
      {"about:blank", false},
  };
  for (const auto& c : cases) {
    // localhost:1 differs from the admitted localhost:2 by port, and https from http by scheme.
    // about:blank has no admitted origin.
    ASSERT_TRUE(GoTo(c.page)) << c.page;
    calls_.clear();
    refusals_.clear();
    // Two tries on each page. The second shows that a refusal is reported only once.
    for (int attempt = 0; attempt < 2; ++attempt) {
      HRESULT result = E_FAIL;
      const DISPID id = IdOf(*external_, L"AppLogin", result);
      EXPECT_EQ(result, c.admitted ? S_OK : E_INVALIDARG) << c.page;
      EXPECT_EQ(id, c.admitted ? 2000 : -7) << c.page;
      Arguments args(std::vector<Arg>{{VT_BSTR, L"forged"}});
      // The id is known in advance: a refused page also gets DISP_E_MEMBERNOTFOUND from Invoke,
      // not only from the name lookup.
      EXPECT_EQ(Invoke(*external_, 2000, DISPATCH_METHOD, args.Params()),
                c.admitted ? S_OK : DISP_E_MEMBERNOTFOUND)
          << c.page;
    }
    EXPECT_EQ(calls_.size(), c.admitted ? 2u : 0u) << c.page;
    // However often it asks, a page of another origin is reported once.
    const std::vector<Call> refused = {{"AppLogin", {c.page}}};
    EXPECT_EQ(refusals_, c.admitted ? std::vector<Call>{} : refused) << c.page;
  }
}

TEST_F(BrowserControl, ExternalFailsACallTheLauncherDidNotAnswer) {
  // The launcher declines the call. The call is still recorded, but the page sees
  // DISP_E_MEMBERNOTFOUND.
  answer_ = false;
  Arguments none(std::vector<Arg>{});
  EXPECT_EQ(Invoke(*external_, 2000, DISPATCH_METHOD, none.Params()), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(calls_, (std::vector<Call>{{"AppLogin", {}}}));
}

TEST_F(BrowserControl, ExternalAnswersOtherIdsWithMemberNotFound) {
  // 1999 and 2002 lie just outside the two registered ids, and DISPID_NEWWINDOW3 is an event id
  // that only the sink takes.
  for (const DISPID id : {1999, 2002, DISPID_NEWWINDOW3, DISPID_VALUE}) {
    Arguments args(std::vector<Arg>{{VT_BSTR, L"x"}});
    EXPECT_EQ(Invoke(*external_, id, DISPATCH_METHOD, args.Params()), DISP_E_MEMBERNOTFOUND) << id;
  }
  EXPECT_TRUE(calls_.empty());
}

// The control may keep window.external after the page is gone; calls then reach nothing.
TEST_F(BrowserControl, ExternalHeldAfterTheViewIsGoneKnowsNoNames) {
  // Only the view goes. external_ still holds the object the control was given.
  view_.reset();
  HRESULT result = S_OK;
  IdOf(*external_, L"AppLogin", result);
  EXPECT_EQ(result, E_INVALIDARG);
  Arguments none(std::vector<Arg>{});
  EXPECT_EQ(Invoke(*external_, 2000, DISPATCH_METHOD, none.Params()), DISP_E_MEMBERNOTFOUND);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(BrowserControl, TheLaunchersOwnPageHasNoExternalAndTheNextPageHasItAgain) {
  view_->ShowOwnPage("<p>error</p>");
  EXPECT_FALSE(testing_support::PageExternal(window_.Handle()));
  view_->Navigate("http://127.0.0.1:1/");
  // The next page on a sign-in origin gets the very same object back.
  EXPECT_EQ(testing_support::PageExternal(window_.Handle()).get(), external_.get());
}

// Adds the event sink at the control's connection point, and the control's own IDispatch, which
// the sink treats as the top-level page.
class BrowserEvents : public BrowserControl {
 protected:
  void SetUp() override {
    BrowserControl::SetUp();
    sink_ = testing_support::PageEventSink(window_.Handle());
    ASSERT_TRUE(sink_) << "no event sink at the control's connection point";
    topLevel_ = testing_support::HostAnswer(window_.Handle(), L"WM_ATLGETCONTROL")
                    .As<IDispatch>(IID_IDispatch);
    ASSERT_TRUE(topLevel_);
  }

  ComPtr<IDispatch> sink_;
  ComPtr<IDispatch> topLevel_;
};

TEST_F(BrowserEvents, NewWindowsHandTheirUrlOnAndTheControlMakesNone) {
  const struct {
    const char* what;
    VARIANT url;
    std::vector<std::string> opened;
  } cases[] = {
      {"a web address", Text(L"https://example.com/help?a=1"), {"https://example.com/help?a=1"}},
      {"no text", Text(nullptr), {}},
      {"not a text", VARIANT{}, {}},
  };
  for (const auto& c : cases) {
    opened_.clear();
    IDispatch* window = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl), last to first.
    Arguments args({c.url, Text(L"http://127.0.0.1/login/"), VARIANT{}, Reference(VT_BOOL, &cancel),
                    Reference(VT_DISPATCH, &window)});
    // For every case the sink sets Cancel, so the control never makes a window. Only a non-null
    // text URL reaches the opener.
    EXPECT_EQ(Invoke(*sink_, DISPID_NEWWINDOW3, DISPATCH_METHOD, args.Params()), S_OK) << c.what;
    EXPECT_EQ(opened_, c.opened) << c.what;
    EXPECT_EQ(cancel, VARIANT_TRUE) << c.what;
  }
}

TEST_F(BrowserEvents, OnlyTheTopLevelPagesFailureAndCompletionAreReported) {
  // Runs once with an object that is not the top-level control as pDisp, then with the control
  // itself. Only the second run's failure and completion may be reported.
  for (IDispatch* browser : {static_cast<IDispatch*>(external_.get()), topLevel_.get()}) {
    VARIANT url = Text(L"http://127.0.0.1:1/login/");
    VARIANT status;
    VariantInit(&status);
    status.vt = VT_I4;
    status.lVal = 404;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // (pDisp, URL, TargetFrameName, StatusCode, Cancel), last to first.
    Arguments failure({Reference(VT_BOOL, &cancel), Reference(VT_VARIANT, &status), VARIANT{},
                       Reference(VT_VARIANT, &url), Object(browser)});
    EXPECT_EQ(Invoke(*sink_, DISPID_NAVIGATEERROR, DISPATCH_METHOD, failure.Params()), S_OK);
    // (pDisp, URL)
    Arguments completion({Reference(VT_VARIANT, &url), Object(browser)});
    EXPECT_EQ(Invoke(*sink_, DISPID_DOCUMENTCOMPLETE, DISPATCH_METHOD, completion.Params()), S_OK);
    // The top-level failure is cancelled: the control shows no error page of its own.
    EXPECT_EQ(cancel, browser == topLevel_.get() ? VARIANT_TRUE : VARIANT_FALSE);
    VariantClear(&url);
  }
  // The failure text is the URL, the reason ("HTTP status 404"), then httpStatus.
  EXPECT_EQ(failures_, std::vector<std::string>{"http://127.0.0.1:1/login/ HTTP status 404 404"});
  EXPECT_EQ(loaded_, 1);
}

TEST_F(BrowserEvents, FailuresAreNamedInWords) {
  const struct {
    LONG status;
    std::string failure;
  } cases[] = {
      {503, "HTTP status 503 503"},
      {static_cast<LONG>(0x80040154),
       "error 0x80040154 (class not registered: the browser control's HTML engine is missing) 0"},
      {static_cast<LONG>(0x800C0005), "error 0x800C0005 (the server or proxy was not found) 0"},
      {static_cast<LONG>(0x8BADF00D), "error 0x8BADF00D 0"},
  };
  // An HTTP status keeps its number in httpStatus. Other codes are shown in hex, with words for
  // the codes that have them, and httpStatus 0.
  for (const auto& c : cases) {
    failures_.clear();
    VARIANT url = Text(L"http://127.0.0.1:1/login/");
    VARIANT status;
    VariantInit(&status);
    status.vt = VT_I4;
    status.lVal = c.status;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Arguments failure({Reference(VT_BOOL, &cancel), Reference(VT_VARIANT, &status), VARIANT{},
                       Reference(VT_VARIANT, &url), Object(topLevel_.get())});
    EXPECT_EQ(Invoke(*sink_, DISPID_NAVIGATEERROR, DISPATCH_METHOD, failure.Params()), S_OK);
    EXPECT_EQ(failures_, std::vector<std::string>{"http://127.0.0.1:1/login/ " + c.failure});
    VariantClear(&url);
  }
}

}  // namespace
