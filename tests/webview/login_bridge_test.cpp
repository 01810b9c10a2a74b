// The login bridge without an engine: the method table, calls by name and the new-window request,
// and how a sign-in's arguments become the result handed to the application.
#include "webview/login_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One handler run: which entry ran and what it received. The defaulted == lets whole vectors of
// calls be compared.
struct Call {
  std::string method;
  std::vector<std::string> args;
  bool operator==(const Call&) const = default;
};

class LoginBridgeTest : public ::testing::Test {
 protected:
  // Each handler captures its own registered name, so a recorded call shows which of the three
  // entries ran.
  void SetUp() override {
    // Three entries, the third a duplicate of the first in other letter case.
    for (const char* name : {"AppLogin", "Other", "applogin"}) {
      bridge_.AddExternalMethod(name, [this, name](const std::vector<std::string>& args) {
        calls_.push_back({name, args});
      });
    }
    bridge_.SetUriOpener([this](const std::string& url) { opened_.push_back(url); });
  }

  LoginBridge bridge_;
  std::vector<Call> calls_;
  std::vector<std::string> opened_;
};

// Names keeps both spellings of the duplicate, in the order they were added.
TEST_F(LoginBridgeTest, NamesAreInRegistrationOrder) {
  EXPECT_EQ(bridge_.Names(), (std::vector<std::string>{"AppLogin", "Other", "applogin"}));
}

// The name match ignores letter case but is otherwise exact: a trailing space or a missing letter
// finds nothing. Because the first match wins, the lowercase third entry never runs. Call returns
// true only when a handler ran, and it passes the arguments on unchanged.
TEST_F(LoginBridgeTest, ACallRunsTheFirstEntryOfItsNameIgnoringCase) {
  const struct {
    const char* name;
    const char* ran;  // null: no method ran
  } cases[] = {
      {"AppLogin", "AppLogin"}, {"applogin", "AppLogin"}, {"APPLOGIN", "AppLogin"},
      {"oTHER", "Other"},       {"Foo", nullptr},         {"", nullptr},
      {"AppLogin ", nullptr},   {"AppLogi", nullptr},
  };
  for (const auto& c : cases) {
    calls_.clear();
    EXPECT_EQ(bridge_.Call(c.name, {"x", "y"}), c.ran != nullptr) << c.name;
    const std::vector<Call> expected =
        c.ran ? std::vector<Call>{{c.ran, {"x", "y"}}} : std::vector<Call>{};
    EXPECT_EQ(calls_, expected) << c.name;
  }
  // Calling a method never opens a window.
  EXPECT_TRUE(opened_.empty());
}

// A name registered with an empty handler is listed, but calling it returns false.
TEST(LoginBridgeWithoutHandlerTest, ANameWithoutAHandlerIsNotAnswered) {
  LoginBridge bridge;
  bridge.AddExternalMethod("AppLogin", {});
  EXPECT_FALSE(bridge.Call("AppLogin", {}));
}

TEST_F(LoginBridgeTest, NewWindowOpensWebAddressesOnly) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"http://127.0.0.1:8642/help.html", true},
      {"HTTPS://example.invalid/a?b=c", true},
      {"", false},
      {"http://", false},
      {"about:blank", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"steam://run/1", false},
      {"/usr/bin/xterm", false},
  };
  for (const auto& c : cases) {
    opened_.clear();
    bridge_.OpenNewWindow(c.url);
    EXPECT_EQ(opened_, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
        << c.url;
  }
  EXPECT_TRUE(calls_.empty());
}

// No opener is set, so there is nothing to record; the test passes as long as the call returns.
TEST(LoginBridgeWithoutOpenerTest, NewWindowOpensNothing) {
  LoginBridge bridge;
  bridge.OpenNewWindow("http://127.0.0.1/");
}

// The origins are the sign-in URL's own and that of its redirectUri, which is decoded first if
// percent-encoded. The origin keeps the port and drops the path, query and fragment. An origin
// seen twice is listed once. The parameter name must match in letter case, and a relative or
// non-web redirect adds nothing. A sign-in URL that is not a web address adds no origin of its
// own, though its redirect still can. An empty URL gives none.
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

// Arguments are joined with one space each and are neither trimmed nor quoted, so two empty
// arguments give a single space.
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
    EXPECT_EQ(JoinLoginArguments(c.args), c.joined);
  }
}

// AppLoginHandler wraps a sink for one string into an ExternalMethodHandler that joins the call's
// arguments before passing them on.
TEST(AppLoginHandlerTest, HandsTheJoinedArgumentsToItsSink) {
  std::vector<std::string> results;
  const ExternalMethodHandler handler =
      AppLoginHandler([&](const std::string& result) { results.push_back(result); });
  handler({"a", "b c", "5"});
  handler({});
  EXPECT_EQ(results, (std::vector<std::string>{"a b c 5", ""}));
}

}  // namespace
