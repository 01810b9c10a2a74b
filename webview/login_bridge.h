// The login page's window.external: the one table of the methods the page may call by name, and
// the page's requests to open new windows. Engines carry a call here by name with its arguments as
// texts; how a page reaches a name is each engine's own business.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs one call of a method with the page's arguments, in the order the page wrote them, each as
// the page's String() gives it.
using ExternalMethodHandler = std::function<void(const std::vector<std::string>& args)>;

struct ExternalMethod {
  std::string name;
  ExternalMethodHandler handler;
};

class LoginBridge {
 public:
  // Appends a method. Names are not checked for duplicates: lookups find the first entry.
  void AddExternalMethod(const std::string& name, ExternalMethodHandler handler);
  // Runs the first method of the name, letter case ignored. The answer says whether one ran.
  bool Call(const std::string& name, const std::vector<std::string>& args) const;
  // Hands the URL of a window the page asked for to the opener, when it is a web address.
  void OpenNewWindow(const std::string& url) const;
  // What opens a new window's URL; the launcher hands it to the desktop's default handler.
  void SetUriOpener(std::function<void(const std::string& url)> opener);

  // The names in registration order, for the engine to show the page.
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
std::string JoinLoginArguments(const std::vector<std::string>& args);

// Where the sign-in result goes; the window layer hands it in.
using SignInSink = std::function<void(const std::string& result)>;

// The handler registered as "AppLogin": hands the joined arguments to the sink as the sign-in
// result.
ExternalMethodHandler AppLoginHandler(SignInSink sink);
