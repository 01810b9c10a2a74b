#include "webview/login_bridge.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/web_address.h"

void LoginBridge::AddExternalMethod(const std::string& name, ExternalMethodHandler handler) {
  const auto dispid = kFirstMethodId + static_cast<DISPID>(externalMethods_.size());
  externalMethods_.push_back({name, dispid, std::move(handler)});
}

HRESULT LoginBridge::GetIDsOfNames(const std::string& name, DISPID& dispid) const {
  for (const ExternalMethod& method : externalMethods_) {
    if (platform::EqualsIgnoringAsciiCase(method.name, name)) {
      dispid = method.dispid;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT LoginBridge::Invoke(DISPID dispid, const DispParams& params) const {
  if (dispid == DISPID_NEWWINDOW3) {
    // Only web addresses go to the desktop: a page must not be able to launch local files or the
    // handlers of other schemes on the player's machine.
    if (uriOpener_ && !params.args.empty() && !platform::WebOrigin(params.args.back()).empty()) {
      uriOpener_(params.args.back());
    }
    return S_OK;
  }
  const std::int64_t index = std::int64_t{dispid} - kFirstMethodId;
  if (index < 0 || index >= static_cast<std::int64_t>(externalMethods_.size()) ||
      !externalMethods_[index].handler) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // A copy, so that a handler that registers further methods does not run from moved storage.
  const ExternalMethodHandler handler = externalMethods_[index].handler;
  return handler(dispid, params);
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

std::string JoinLoginArguments(const DispParams& params) {
  std::string joined;
  for (std::size_t i = 0; i < params.args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += params.args[i];
  }
  return joined;
}

ExternalMethodHandler AppLoginHandler(SignInSink sink) {
  return [sink = std::move(sink)](DISPID, const DispParams& params) {
    sink(JoinLoginArguments(params));
    return S_OK;
  };
}
