// An embedded web page, a child of the launcher window kept over a rectangle of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

namespace platform {

class WebView {
 public:
  // Both run on the UI thread and may destroy the view.
  struct Callbacks {
    // The top-level page called window.external.<name>(args...): the name as the page wrote it,
    // each argument as the page's String() gives it. Frames inside the page cannot call.
    std::function<void(const std::string& name, const std::vector<std::string>& args)> externalCall;
    // The page asked for a new window showing this URL. No view is made for it.
    std::function<void(const std::string& url)> newWindow;
  };

  // Destroying the object destroys the page and its child widget.
  virtual ~WebView() = default;
  virtual void SetCallbacks(Callbacks callbacks) = 0;
  // The names window.external answers to, letter case ignored; other names are undefined in the
  // page. Takes effect with the next page loaded.
  virtual void SetExternalNames(const std::vector<std::string>& names) = 0;
  // Places the page relative to the owner window's top-left corner.
  virtual void Place(const PixelRect& rectInWindow) = 0;
  virtual void SetShown(bool shown) = 0;
  // Starts loading the URL; how the load ends is not reported.
  virtual bool Navigate(const std::string& url) = 0;
};

}  // namespace platform
