// The sink of the browser control's DWebBrowserEvents2: new-window requests, and the top-level
// page's navigation, failure and completion. Events of frames inside the page and all other events
// have no effect.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/dispatch_object.h"

namespace platform::win32 {

class BrowserEvents final : public DispatchObject {
 public:
  struct Handlers {
    // The page asked for a new window; the control makes none.
    std::function<void(const std::string& url)> newWindow;
    std::function<void(const std::string& url)> navigating;
    // The status is an HTTP status or the control's error code; the control shows no error page.
    std::function<void(const std::string& url, std::int32_t status)> failed;
    std::function<void(const std::string& url)> completed;
  };

  // The top-level browser is known by its identity, not held: the control holds this sink.
  BrowserEvents(IUnknown* topLevel, Handlers handlers);
  // The view is gone: events have no effect from now on.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  bool IsTopLevel(const VARIANT& browser) const;

  IUnknown* topLevel_;
  Handlers handlers_;
};

}  // namespace platform::win32
