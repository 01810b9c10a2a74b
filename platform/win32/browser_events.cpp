#include "platform/win32/browser_events.h"

#include <exdisp.h>
#include <exdispid.h>
#include <oleauto.h>

#include <utility>

#include "platform/win32/com_ptr.h"
#include "platform/win32/external_dispatch.h"

namespace platform::win32 {
namespace {

// The event's parameter by its position in the event's declaration: the control passes them last
// to first.
const VARIANT* Parameter(const DISPPARAMS* params, UINT position, UINT count) {
  if (params == nullptr || params->rgvarg == nullptr || params->cArgs != count) return nullptr;
  return &params->rgvarg[count - 1 - position];
}

void Cancel(const VARIANT* cancel) {
  if (cancel != nullptr && cancel->vt == (VT_BYREF | VT_BOOL) && cancel->pboolVal != nullptr) {
    *cancel->pboolVal = VARIANT_TRUE;
  }
}

std::int32_t Int32Of(const VARIANT& value) {
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_I4))) return 0;
  return number.lVal;
}

}  // namespace

BrowserEvents::BrowserEvents(IUnknown* topLevel, Handlers handlers)
    : topLevel_(topLevel), handlers_(std::move(handlers)) {}

void BrowserEvents::Detach() {
  topLevel_ = nullptr;
  handlers_ = {};
}

HRESULT BrowserEvents::QueryInterface(REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
    return HandOut(static_cast<IDispatch*>(this), result);
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT BrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
  // A handler may destroy the view, which detaches this sink and lets go of it.
  const ComPtr<BrowserEvents> keep(this);
  const Handlers handlers = handlers_;
  switch (id) {
    case DISPID_NEWWINDOW3: {
      // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl). The window is never the control's
      // own: the desktop's browser shows it, or nothing does.
      Cancel(Parameter(params, 1, 5));
      const VARIANT* url = Parameter(params, 4, 5);
      if (url != nullptr && url->vt == VT_BSTR && url->bstrVal != nullptr && handlers.newWindow) {
        handlers.newWindow(Utf8({url->bstrVal, SysStringLen(url->bstrVal)}));
      }
      return S_OK;
    }
    case DISPID_BEFORENAVIGATE2: {
      // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
      const VARIANT* browser = Parameter(params, 0, 7);
      if (browser != nullptr && IsTopLevel(*browser) && handlers.navigating) {
        handlers.navigating(ArgumentText(*Parameter(params, 1, 7)));
      }
      return S_OK;
    }
    case DISPID_NAVIGATEERROR: {
      // (pDisp, URL, TargetFrameName, StatusCode, Cancel). Cancelled, the control shows no error
      // page of its own: the launcher shows its own.
      const VARIANT* browser = Parameter(params, 0, 5);
      if (browser == nullptr || !IsTopLevel(*browser)) return S_OK;
      Cancel(Parameter(params, 4, 5));
      if (handlers.failed) {
        handlers.failed(ArgumentText(*Parameter(params, 1, 5)), Int32Of(*Parameter(params, 3, 5)));
      }
      return S_OK;
    }
    case DISPID_DOCUMENTCOMPLETE: {
      // (pDisp, URL)
      const VARIANT* browser = Parameter(params, 0, 2);
      if (browser != nullptr && IsTopLevel(*browser) && handlers.completed) {
        handlers.completed(ArgumentText(*Parameter(params, 1, 2)));
      }
      return S_OK;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

bool BrowserEvents::IsTopLevel(const VARIANT& browser) const {
  const VARIANT* value = &browser;
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr) value = value->pvarVal;
  if (topLevel_ == nullptr || value->vt != VT_DISPATCH || value->pdispVal == nullptr) return false;
  ComPtr<IUnknown> identity;
  value->pdispVal->QueryInterface(IID_IUnknown, identity.outVoid());
  return identity.get() == topLevel_;
}

}  // namespace platform::win32
