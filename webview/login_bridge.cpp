#include "webview/login_bridge.h"

#include <algorithm>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/web_address.h"

void LoginBridge::AddExternalMethod(const std::string& name, ExternalMethodHandler handler) {
  externalMethods_.push_back({name, std::move(handler)});
}

bool LoginBridge::Call(const std::string& name, const std::vector<std::string>& args) const {
  const auto method = std::find_if(
      externalMethods_.begin(), externalMethods_.end(),
      [&](const ExternalMethod& m) { return platform::EqualsIgnoringAsciiCase(m.name, name); });
  if (method == externalMethods_.end() || !method->handler) return false;
  // A copy, so that a handler that registers further methods does not run from moved storage.
  const ExternalMethodHandler handler = method->handler;
  handler(args);
  return true;
}

void LoginBridge::OpenNewWindow(const std::string& url) const {
  // Only web addresses go to the desktop: a page must not be able to launch local files or the
  // handlers of other schemes on the player's machine.
  if (uriOpener_ && !platform::WebOrigin(url).empty()) uriOpener_(url);
}

void LoginBridge::SetUriOpener(std::function<void(const std::string& url)> opener) {
  uriOpener_ = std::move(opener);
}
std::vector<std::string> LoginBridge::Names() const {
  std::vector<std::string> names;
  names.reserve(externalMethods_.size());
  for (const ExternalMethod& method : externalMethods_) names.push_back(method.name);
  return names;
}

std::vector<std::string> SignInOrigins(const std::string& signInUrl) {
  std::vector<std::string> origins;
  for (const std::string& url :
       {signInUrl, platform::QueryParameter(signInUrl, "redirectUri").value_or("")}) {
    std::string origin = platform::WebOrigin(url);
    if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end()) {
      origins.push_back(std::move(origin));
    }
  }
  return origins;
}

std::string JoinLoginArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  return joined;
}

ExternalMethodHandler AppLoginHandler(SignInSink sink) {
  return [sink = std::move(sink)](const std::vector<std::string>& args) {
    sink(JoinLoginArguments(args));
  };
}
