// Which component is under a point: the last child first, a child before its parent.
#include "ui/gdiplus_component_root.h"

namespace {

// Disabled components are found like any other, so they shield what lies below them; invisible
// subtrees are skipped whole; a mouse-transparent component lets its children be found.
CGdiPlusComponent* HitTestFrom(CGdiPlusComponent& component, std::int32_t x, std::int32_t y) {
  const auto& children = component.GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (*it == nullptr || !(*it)->IsVisible()) continue;
    if (CGdiPlusComponent* hit = HitTestFrom(**it, x, y)) return hit;
  }
  if (component.IsVisible() && !component.IsMouseTransparent() &&
      component.GetBounds().Contains(x, y)) {
    return &component;
  }
  return nullptr;
}

}  // namespace

CGdiPlusComponent* CGdiPlusComponentRoot::HitTest(std::int32_t x, std::int32_t y) {
  return HitTestFrom(*this, x, y);
}
