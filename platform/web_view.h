// An embedded web page, a child of the launcher window kept over a rectangle of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

namespace platform {

class WebView {
 public:
  struct LoadFailure {
    std::string url;
    // What went wrong, in words, for the log.
    std::string reason;
    // The server's HTTP error status for the document; 0 when no answer came.
    int httpStatus = 0;
  };

  // Each runs on the UI thread and may destroy the view.
  struct Callbacks {
    // The top-level page called window.external.<name>(args...): the name as the page wrote it,
    // each argument as the page's String() gives it. Frames inside the page cannot call, nor can
    // pages of origins not given to SetExternalOrigins. The answer is false when no method of
    // that name ran; an engine that can tell the page so fails its call.
    std::function<bool(const std::string& name, const std::vector<std::string>& args)> externalCall;
    // A top-level page of an origin not given to SetExternalOrigins reached for a registered name,
    // which it was not shown; at most once per page. The page's address is as the engine has it.
    std::function<void(const std::string& pageUrl, const std::string& name)> refusedCall;
    // The page asked for a new window showing this URL. No view is made for it.
    std::function<void(const std::string& url)> newWindow;
    // The top-level page could not be loaded: no connection, an unknown host, a TLS failure, a
    // timeout, or an HTTP error status for the document itself. The engine shows nothing of its
    // own for it. A load that was cancelled or replaced by another is no failure.
    std::function<void(const LoadFailure& failure)> loadFailed;
    // The top-level page has loaded.
    std::function<void()> loaded;
  };

  // Destroying the object destroys the page and its child widget.
  virtual ~WebView() = default;
  virtual void SetCallbacks(Callbacks callbacks) = 0;
  // The names window.external answers to, letter case ignored; other names are undefined in the
  // page. Takes effect with the next page loaded.
  virtual void SetExternalNames(const std::vector<std::string>& names) = 0;
  // The origins, as WebOrigin gives them, whose top-level pages find those names; in pages of any
  // other origin window.external has none. None until this is called. Takes effect with the next
  // page loaded.
  virtual void SetExternalOrigins(const std::vector<std::string>& origins) = 0;
  // Places the page relative to the owner window's top-left corner.
  virtual void Place(const PixelRect& rectInWindow) = 0;
  virtual void SetShown(bool shown) = 0;
  // Starts loading the URL; a failure is reported through loadFailed.
  virtual bool Navigate(const std::string& url) = 0;
  // Starts loading the URL after the pause, unless another page is loaded or shown before then
  // (the player following a link of the launcher's own page included). One at a time: a later
  // call replaces an earlier one.
  virtual void NavigateAfter(const std::string& url, int seconds) = 0;
  // Shows a page of the launcher's own, made from this HTML. It never has window.external; a page
  // it leads to has it again.
  virtual void ShowOwnPage(const std::string& html) = 0;
  // What the page's area shows while a page loads, 0xRRGGBB, rather than the engine's white.
  virtual void SetLoadingColour(std::uint32_t rgb) = 0;
};

}  // namespace platform
