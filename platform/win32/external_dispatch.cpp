#include "platform/win32/external_dispatch.h"

#include <oleauto.h>

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/web_address.h"
#include "platform/win32/com_ptr.h"

namespace platform::win32 {

void ExternalDispatch::Detach() {
  names_.clear();
  call_ = nullptr;
  refused_ = nullptr;
  pageUrl_ = nullptr;
}

bool ExternalDispatch::Admits(std::size_t index) {
  const std::string page = pageUrl_ ? pageUrl_() : std::string();
  const std::string origin = WebOrigin(page);
  if (!origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end()) {
    return true;
  }
  // A page that asks again and again is reported once.
  if (page != refusedPage_) {
    refusedPage_ = page;
    const Refused refused = refused_;
    if (refused) refused(page, names_[index]);
  }
  return false;
}

HRESULT ExternalDispatch::QueryInterface(REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    return HandOut(static_cast<IDispatch*>(this), result);
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

HRESULT ExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0 || names == nullptr || names[0] == nullptr || ids == nullptr) return E_INVALIDARG;
  const std::string name = Utf8(names[0]);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(names_[i], name)) {
      // To a page of another origin the name is as unknown as any other.
      if (!Admits(i)) return E_INVALIDARG;
      ids[0] = kFirstId + static_cast<DISPID>(i);
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT ExternalDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT*) {
  const std::int64_t index = std::int64_t{id} - kFirstId;
  if (index < 0 || index >= static_cast<std::int64_t>(names_.size()) ||
      !Admits(static_cast<std::size_t>(index))) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // The arguments come last to first. A property assignment's value is its one named argument,
  // and counts as an argument like the others.
  std::vector<std::string> args;
  if (params != nullptr && params->rgvarg != nullptr) {
    for (UINT i = params->cArgs; i > 0; --i) args.push_back(ArgumentText(params->rgvarg[i - 1]));
  }
  // The call may destroy the view, and with it this object's last holder and the call itself.
  const ComPtr<ExternalDispatch> keep(this);
  const Call call = call_;
  const std::string name = names_[static_cast<std::size_t>(index)];
  // A name the launcher did not answer fails in the page like an unknown one.
  return call && call(name, args) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

std::string ArgumentText(const VARIANT& argument) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&argument), 0, VT_BSTR))) return {};
  std::string utf8 = Utf8({text.bstrVal, SysStringLen(text.bstrVal)});
  VariantClear(&text);
  return utf8;
}

}  // namespace platform::win32
