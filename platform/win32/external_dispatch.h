// The page's window.external: an IDispatch that knows the registered names, letter case ignored,
// numbers them from 2000 in order, and hands every call of one (method call, property read or
// assignment alike) on with its arguments as texts. It knows them only while the page shown is of
// one of the given origins: the control hands this one object to every page it shows.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/dispatch_object.h"

namespace platform::win32 {

class ExternalDispatch final : public DispatchObject {
 public:
  // Answers whether a method of the name ran.
  using Call = std::function<bool(const std::string& name, const std::vector<std::string>& args)>;
  // A page of another origin reached for a registered name; once for each page in a row.
  using Refused = std::function<void(const std::string& pageUrl, const std::string& name)>;
  static constexpr DISPID kFirstId = 2000;

  void SetNames(std::vector<std::string> names) { names_ = std::move(names); }
  void SetCall(Call call) { call_ = std::move(call); }
  void SetRefused(Refused refused) { refused_ = std::move(refused); }
  // The origins as WebOrigin gives them, and what tells the address of the page shown now.
  void SetOrigins(std::vector<std::string> origins) { origins_ = std::move(origins); }
  void SetPageUrl(std::function<std::string()> pageUrl) { pageUrl_ = std::move(pageUrl); }
  // The view is gone: names are unknown from now on, whoever still holds the object.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  // Whether the page shown may use the names; reports a refusal of the name at index otherwise.
  bool Admits(std::size_t index);

  std::vector<std::string> names_;
  Call call_;
  Refused refused_;
  std::vector<std::string> origins_;
  std::function<std::string()> pageUrl_;
  std::optional<std::string> refusedPage_;
};

// The argument as the system's automation coercion turns it into a text (true becomes "-1", as
// DispGetParam gives it); empty when it cannot be turned into one.
std::string ArgumentText(const VARIANT& argument);

}  // namespace platform::win32
