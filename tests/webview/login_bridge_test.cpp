// The login bridge without an engine: the method table, name lookup, dispatch and the new-window
// request, and how a sign-in's arguments become the result handed to the application.
#include "webview/login_bridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Call {
  std::string method;
  DISPID dispid;
  std::vector<std::string> args;
};

class LoginBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three entries, the third a duplicate of the first in other letter case.
    for (const char* name : {"AppLogin", "Other", "applogin"}) {
      bridge_.AddExternalMethod(name, [this, name](DISPID dispid, const DispParams& params) {
        calls_.push_back({name, dispid, params.args});
        return std::string(name) == "Other" ? HRESULT{0x12345} : S_OK;
      });
    }
    bridge_.SetUriOpener([this](const std::string& url) { opened_.push_back(url); });
  }

  LoginBridge bridge_;
  std::vector<Call> calls_;
  std::vector<std::string> opened_;
};

TEST_F(LoginBridgeTest, MethodsAreNumberedFrom2000InRegistrationOrder) {
  ASSERT_EQ(bridge_.Methods().size(), 3u);
  EXPECT_EQ(bridge_.Methods()[0].dispid, 2000);
  EXPECT_EQ(bridge_.Methods()[1].dispid, 2001);
  EXPECT_EQ(bridge_.Methods()[2].dispid, 2002);
  EXPECT_EQ(bridge_.Names(), (std::vector<std::string>{"AppLogin", "Other", "applogin"}));
}

TEST_F(LoginBridgeTest, GetIDsOfNamesFindsTheFirstEntryIgnoringCase) {
  const struct {
    const char* name;
    HRESULT result;
    DISPID dispid;
  } cases[] = {
      {"AppLogin", S_OK, 2000},        {"applogin", S_OK, 2000},      {"APPLOGIN", S_OK, 2000},
      {"oTHER", S_OK, 2001},           {"Foo", E_INVALIDARG, -7},     {"", E_INVALIDARG, -7},
      {"AppLogin ", E_INVALIDARG, -7}, {"AppLogi", E_INVALIDARG, -7},
  };
  for (const auto& c : cases) {
    DISPID dispid = -7;
    EXPECT_EQ(bridge_.GetIDsOfNames(c.name, dispid), c.result) << c.name;
    EXPECT_EQ(dispid, c.dispid) << c.name;
  }
}

TEST_F(LoginBridgeTest, InvokeRunsTheEntryOfTheDispidAndReturnsItsResult) {
  EXPECT_EQ(bridge_.Invoke(2001, DispParams{.args = {"x", "y"}}), HRESULT{0x12345});
  EXPECT_EQ(bridge_.Invoke(2002, DispParams{}), S_OK);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].method, "Other");
  EXPECT_EQ(calls_[0].dispid, 2001);
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(calls_[1].method, "applogin");
  EXPECT_EQ(calls_[1].dispid, 2002);
}

TEST_F(LoginBridgeTest, InvokeOfAnyOtherDispidFindsNoMember) {
  for (DISPID dispid : {1999, 2003, 0, -1, 272, 274, INT_MAX, INT_MIN}) {
    EXPECT_EQ(bridge_.Invoke(dispid, DispParams{.args = {"http://127.0.0.1/"}}),
              DISP_E_MEMBERNOTFOUND)
        << dispid;
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(LoginBridgeTest, NewWindowOpensWebAddressesOnly) {
  const struct {
    std::vector<std::string> args;
    bool opened;
  } cases[] = {
      {{"http://127.0.0.1:8642/help.html"}, true},
      {{"HTTPS://example.invalid/a?b=c"}, true},
      {{"ignored", "https://example.invalid/last"}, true},
      {{}, false},
      {{""}, false},
      {{"http://"}, false},
      {{"about:blank"}, false},
      {{"file:///etc/passwd"}, false},
      {{"javascript:alert(1)"}, false},
      {{"steam://run/1"}, false},
      {{"/usr/bin/xterm"}, false},
  };
  for (const auto& c : cases) {
    opened_.clear();
    EXPECT_EQ(bridge_.Invoke(DISPID_NEWWINDOW3, DispParams{.args = c.args}), S_OK);
    if (c.opened) {
      EXPECT_EQ(opened_, std::vector<std::string>{c.args.back()});
    } else {
      EXPECT_TRUE(opened_.empty()) << (c.args.empty() ? "(no argument)" : c.args.back());
    }
  }
  EXPECT_TRUE(calls_.empty());
}

TEST(LoginBridgeWithoutOpenerTest, NewWindowStillSucceeds) {
  LoginBridge bridge;
  EXPECT_EQ(bridge.Invoke(DISPID_NEWWINDOW3, DispParams{.args = {"http://127.0.0.1/"}}), S_OK);
}

TEST(SignInOriginsTest, AreTheSignInPagesAndItsRedirectUrisOnly) {
  using Origins = std::vector<std::string>;
  const struct {
    const char* signInUrl;
    Origins origins;
  } cases[] = {
      {"http://127.0.0.1:8642/login/index.html?redirectUri="
       "http%3A%2F%2F127.0.0.1%3A8642%2Flogin%2Fapplogin.html",
       {"http://127.0.0.1:8642"}},
      {"https://account.example.com/login?redirectUri=https%3A%2F%2Fsso.example.com%2Fdone",
       {"https://account.example.com", "https://sso.example.com"}},
      {"https://account.example.com/login?redirectUri=https://sso.example.com:8443/done#x",
       {"https://account.example.com", "https://sso.example.com:8443"}},
      {"https://account.example.com/login", {"https://account.example.com"}},
      {"https://account.example.com/login?redirecturi=https%3A%2F%2Fevil.example",
       {"https://account.example.com"}},
      {"https://account.example.com/login?redirectUri=%2Fapplogin.html",
       {"https://account.example.com"}},
      {"https://account.example.com/login?redirectUri=file%3A%2F%2F%2Fetc%2Fpasswd",
       {"https://account.example.com"}},
      {"about:blank?redirectUri=https%3A%2F%2Fsso.example.com", {"https://sso.example.com"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SignInOrigins(c.signInUrl), c.origins) << c.signInUrl;
}

TEST(JoinLoginArgumentsTest, JoinsWithSingleSpacesAsWritten) {
  const struct {
    std::vector<std::string> args;
    std::string joined;
  } cases[] = {
      {{}, ""},
      {{"token"}, "token"},
      {{"a", "b c", "5"}, "a b c 5"},
      {{"", ""}, " "},
      {{"null", "undefined", "[object Object]"}, "null undefined [object Object]"},
      {{"\"quoted\"", "中文"}, "\"quoted\" 中文"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinLoginArguments(DispParams{.args = c.args}), c.joined);
  }
}

TEST(AppLoginHandlerTest, HandsTheJoinedArgumentsToItsSink) {
  std::vector<std::string> results;
  const ExternalMethodHandler handler =
      AppLoginHandler([&](const std::string& result) { results.push_back(result); });
  EXPECT_EQ(handler(2000, DispParams{.args = {"a", "b c", "5"}}), S_OK);
  EXPECT_EQ(handler(2000, DispParams{}), S_OK);
  EXPECT_EQ(results, (std::vector<std::string>{"a b c 5", ""}));
}

}  // namespace
