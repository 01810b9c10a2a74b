// The page's window.external: an IDispatch that knows the registered names, letter case ignored,
// numbers them from 2000 in order, and hands every call of one (method call, property read or
// assignment alike) on with its arguments as texts.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/dispatch_object.h"

namespace platform::win32 {

class ExternalDispatch final : public DispatchObject {
 public:
  using Call = std::function<void(const std::string& name, const std::vector<std::string>& args)>;
  static constexpr DISPID kFirstId = 2000;

  void SetNames(std::vector<std::string> names) { names_ = std::move(names); }
  void SetCall(Call call) { call_ = std::move(call); }
  // The view is gone: names are unknown from now on, whoever still holds the object.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  std::vector<std::string> names_;
  Call call_;
};

// The argument as the system's automation coercion turns it into a text (true becomes "-1", as
// DispGetParam gives it); empty when it cannot be turned into one.
std::string ArgumentText(const VARIANT& argument);

}  // namespace platform::win32
