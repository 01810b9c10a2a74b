// Geometry changes: each repaints the old rectangle and the new one.
#include "ui/gdiplus_component.h"

void CGdiPlusComponent::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) {
  Invalidate();
  bounds_ = {x, y, width, height};
  Invalidate();
  Notify(CE_BOUNDSCHANGED);
}

// Bounds are absolute, so the whole subtree, hidden parts included, moves along.
void CGdiPlusComponent::MoveTo(std::int32_t x, std::int32_t y) {
  Invalidate();
  const std::int32_t dx = x - bounds_.x;
  const std::int32_t dy = y - bounds_.y;
  for (auto& child : children_) {
    if (child != nullptr) child->MoveBy(dx, dy);
  }
  bounds_.x = x;
  bounds_.y = y;
  Invalidate();
  Notify(CE_MOVED);
}

void CGdiPlusComponent::SetSize(std::int32_t width, std::int32_t height) {
  Invalidate();
  bounds_.width = width;
  bounds_.height = height;
  Invalidate();
  Notify(CE_RESIZED);
}

void CGdiPlusComponent::MoveBy(std::int32_t dx, std::int32_t dy) {
  MoveTo(bounds_.x + dx, bounds_.y + dy);
}
