// The reference count that every COM object of this backend shares: the object deletes itself when
// the last reference goes, so a control that keeps a pointer after the view is gone stays safe.
// Objects are made with no reference; the first ComPtr takes it. UI thread only.
#pragma once

#include "platform/win32/windows_api.h"

#include <unknwn.h>

namespace platform::win32 {

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  ULONG references_ = 0;
};

// Hands out the interface with a reference, as QueryInterface must.
template <typename Interface>
HRESULT HandOut(Interface* object, void** result) {
  object->AddRef();
  *result = object;
  return S_OK;
}

}  // namespace platform::win32
