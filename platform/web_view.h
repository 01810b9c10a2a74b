// An embedded web page, a child of the launcher window kept over a rectangle of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

namespace platform {

class WebView {
 public:
  struct Callbacks {
    // The page called window.external.<name>(args...), each argument as the page's String() gives it.
    std::function<void(const std::string& name, const std::vector<std::string>& args)> externalCall;
    // The page asked for a new window showing this URL. No view is made for it.
    std::function<void(const std::string& url)> newWindow;
  };

  // Destroying the object destroys the page and its child widget.
  virtual ~WebView() = default;
  virtual void SetCallbacks(Callbacks callbacks) = 0;
  // The names window.external answers to, letter case ignored; other names are undefined in the page.
  virtual void SetExternalNames(const std::vector<std::string>& names) = 0;
  // Places the page relative to the owner window's top-left corner.
  virtual void Place(const PixelRect& rectInWindow) = 0;
  virtual void SetShown(bool shown) = 0;
  virtual bool Navigate(const std::string& url) = 0;
};

}  // namespace platform
