#include "ui/gdiplus_component_root.h"

CGdiPlusComponentRoot::CGdiPlusComponentRoot(const std::string& name) : CGdiPlusComponent(name) {
  SetRoot(this);
  SetEnabled(false);
}

CGdiPlusComponentRoot::~CGdiPlusComponentRoot() {
  dirty_.clear();
  // The children call Forget on their way out, which needs this root still whole.
  DestroyChildren();
}

void CGdiPlusComponentRoot::Forget(const CGdiPlusComponent* component) {
  if (focused_ == component) focused_ = nullptr;
  if (hovered_ == component) hovered_ = nullptr;
}
