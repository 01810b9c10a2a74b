// Web addresses: what of them the log keeps, their origins, and their query parameters.
#include "platform/web_address.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, TheLogKeepsNoQueryFragmentOrUserInformation) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"http://127.0.0.1:8642/login/applogin.html?token=s3cret#state=x",
       "http://127.0.0.1:8642/login/applogin.html"},
      {"https://cdn.example.com/client.zip?Expires=1&Signature=abc",
       "https://cdn.example.com/client.zip"},
      {"https://cdn.example.com/client.zip#part", "https://cdn.example.com/client.zip"},
      {"https://user:pass@example.com/a?b", "https://example.com/a"},
      {"https://example.com?token=1", "https://example.com"},
      {"https://example.com#token=1", "https://example.com"},
      {"https://example.com/a/b", "https://example.com/a/b"},
      {"about:blank", "about:blank"},
      {"data:text/html,<p>?x", "data:text/html,<p>"},
      {"not an address?token=1", "not an address"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::AddressForLog(c.url), c.logged) << c.url;
}

TEST(WebAddress, OriginsAreWhatPagesSeeAsLocationOrigin) {
  const struct {
    const char* url;
    const char* origin;
  } cases[] = {
      {"http://127.0.0.1:8642/login/index.html?a=b", "http://127.0.0.1:8642"},
      {"http://localhost:8642/login/index.html", "http://localhost:8642"},
      {"HTTPS://Account.Example.COM/login", "https://account.example.com"},
      {"https://account.example.com:443/login", "https://account.example.com"},
      {"http://account.example.com:80", "http://account.example.com"},
      {"http://account.example.com:443/", "http://account.example.com:443"},
      {"https://account.example.com:0443/", "https://account.example.com"},
      {"https://user:pass@account.example.com:8443/x", "https://account.example.com:8443"},
      {"https://evil.example@account.example.com/", "https://account.example.com"},
      {"https://evil.example\\@account.example.com/", "https://evil.example"},
      {"http://[::1]:8642/x", "http://[::1]:8642"},
      {"http://[::1]/x", "http://[::1]"},
      {"https://example.com?x#y", "https://example.com"},
      {"https://example.com:99999/", ""},
      {"https://example.com:8a/", ""},
      {"https:///path", ""},
      {"file:///home/player/page.html", ""},
      {"javascript:alert(1)", ""},
      {"about:blank", ""},
      {"/relative/path", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WebOrigin(c.url), c.origin) << c.url;
}

TEST(WebAddress, QueryParametersAreFoundByNameAndDecoded) {
  const std::string signIn =
      "https://account.example.com/login?channel=varlow&redirectUri="
      "https%3A%2F%2Fsso.example.com%2Fapplogin.html%3Fa%3D1&empty=&bare&plus=a+b#redirectUri=x";
  const struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"redirectUri", "https://sso.example.com/applogin.html?a=1"},
      {"channel", "varlow"},
      {"empty", ""},
      {"bare", ""},
      {"plus", "a b"},
      {"redirecturi", std::nullopt},
      {"missing", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::QueryParameter(signIn, c.name), c.value) << c.name;
  EXPECT_EQ(platform::QueryParameter("https://example.com/login", "redirectUri"), std::nullopt);
  EXPECT_EQ(platform::QueryParameter("https://example.com/?a=%4&b=%zz%41", "a"), "%4");
  EXPECT_EQ(platform::QueryParameter("https://example.com/?a=%4&b=%zz%41", "b"), "%zzA");
  EXPECT_EQ(platform::QueryParameter("https://example.com/?a=1&a=2", "a"), "1");
}

}  // namespace
