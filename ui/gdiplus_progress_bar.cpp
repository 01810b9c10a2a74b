#include "ui/gdiplus_progress_bar.h"

#include <algorithm>
#include <utility>

#include "res/image_loader.h"

CGdiPlusProgressBar::CGdiPlusProgressBar(const std::string& name) : CGdiPlusComponent(name) {}

void CGdiPlusProgressBar::SetProgressImage(int resourceId, const std::string& resourceType) {
  SetProgressImage(LoadResourceImage(resourceId, resourceType));
}

void CGdiPlusProgressBar::SetProgressImage(std::unique_ptr<platform::Image> image) {
  fill_ = std::move(image);
  Invalidate();
  Notify(CE_IMAGECHANGED);
}

void CGdiPlusProgressBar::SetMaximum(std::int32_t maximum) {
  if (maximum == maximum_) return;
  maximum_ = maximum;
  Invalidate();
}

void CGdiPlusProgressBar::SetValue(std::int32_t value) {
  if (value < 0 || value > maximum_ || value == value_) return;
  value_ = value;
  Invalidate();
}

std::int32_t CGdiPlusProgressBar::FillWidth() const {
  const std::int32_t width = GetBounds().width;
  if (maximum_ <= 0 || width <= 0 || value_ <= 0) return 0;
  // 64-bit, because a maximum lowered below the value lets the product outgrow 32 bits.
  const std::int64_t fill = std::int64_t{value_} * width / maximum_;
  return static_cast<std::int32_t>(std::min<std::int64_t>(fill, width));
}

// The fill image is stretched over the whole bar and cut at the fill width, so half way shows its
// left half rather than the whole picture squeezed.
void CGdiPlusProgressBar::PaintImage(platform::Graphics& g, const Rect& part) {
  CGdiPlusComponent::PaintImage(g, part);
  if (fill_ == nullptr) return;
  const Rect& bounds = GetBounds();
  const Rect filled{bounds.x, bounds.y, FillWidth(), bounds.height};
  Rect visible;
  if (IntersectBounds(part, filled, visible)) PaintImagePart(g, visible, fill_.get());
}
