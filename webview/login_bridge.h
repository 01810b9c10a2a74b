// The login page's window.external: the methods the page may call by name, and the engine's
// requests to open new windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "webview/dispatch_types.h"

// Runs one call of a method; what it returns is the call's result.
using ExternalMethodHandler = std::function<HRESULT(DISPID dispid, const DispParams& params)>;

struct ExternalMethod {
  std::string name;
  DISPID dispid = 0;
  ExternalMethodHandler handler;
};

class LoginBridge {
 public:
  static constexpr DISPID kFirstMethodId = 2000;

  // Appends a method numbered after the ones present. Names are not checked for duplicates: a
  // second entry of a name gets its own DISPID, but lookups find the first.
  void AddExternalMethod(const std::string& name, ExternalMethodHandler handler);
  // Looks the name up, letter case ignored. E_INVALIDARG, with dispid left as it was, when unknown.
  HRESULT GetIDsOfNames(const std::string& name, DISPID& dispid) const;
  // DISPID_NEWWINDOW3 opens the URL in its last argument and returns S_OK; a method's DISPID runs
  // its handler and returns the handler's result; anything else is DISP_E_MEMBERNOTFOUND.
  HRESULT Invoke(DISPID dispid, const DispParams& params) const;
  // What opens a new window's URL; the launcher hands it to the desktop's default handler.
  void SetUriOpener(std::function<void(const std::string& url)> opener);

  const std::vector<ExternalMethod>& Methods() const { return externalMethods_; }
  std::vector<std::string> Names() const;

 private:
  std::vector<ExternalMethod> externalMethods_;
  std::function<void(const std::string& url)> uriOpener_;
};

// The origins whose pages may call the bridge: the sign-in page's own, and that of the address the
// sign-in hands over to (its redirectUri parameter) when it has one. A link or redirect to any
// other site must not be able to start the game with arguments of that site's choosing.
std::vector<std::string> SignInOrigins(const std::string& signInUrl);

// The arguments joined by single spaces, neither quoted nor escaped.
std::string JoinLoginArguments(const DispParams& params);

// Where the sign-in result goes; the window layer hands it in.
using SignInSink = std::function<void(const std::string& result)>;

// The handler registered as "AppLogin": hands the joined arguments to the sink as the sign-in
// result. Always S_OK.
ExternalMethodHandler AppLoginHandler(SignInSink sink);
