// An IDispatch without type information: its callers reach its members by name or by numbers
// they know.
#pragma once

#include "platform/win32/windows_api.h"

#include <oaidl.h>

#include "platform/win32/com_object.h"

namespace platform::win32 {

class DispatchObject : public ComObject<IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
};

}  // namespace platform::win32
