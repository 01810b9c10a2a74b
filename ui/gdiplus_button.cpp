/*
 * A button paints its base image and then, over it, the picture for its current state. Disabled
 * wins over pressed, pressed over hover, and hover over normal. The state flags come from the base
 * input handling, and each change repaints, so the next paint picks the new picture.
 */
#include "ui/gdiplus_button.h"

#include <utility>

#include "res/image_loader.h"

CGdiPlusButton::CGdiPlusButton(const std::string& name) : CGdiPlusComponent(name) {
  SetCursorShape(platform::Cursor::Hand);
}

void CGdiPlusButton::SetStateImages(int normalId, int hoverId, int pressedId, int disabledId,
                                    const std::string& resourceType) {
  SetStateImages(
      LoadResourceImage(normalId, resourceType), LoadResourceImage(hoverId, resourceType),
      LoadResourceImage(pressedId, resourceType), LoadResourceImage(disabledId, resourceType));
}

void CGdiPlusButton::SetStateImages(std::unique_ptr<platform::Image> normal,
                                    std::unique_ptr<platform::Image> hover,
                                    std::unique_ptr<platform::Image> pressed,
                                    std::unique_ptr<platform::Image> disabled) {
  normal_ = std::move(normal);
  hover_ = std::move(hover);
  pressed_ = std::move(pressed);
  disabled_ = std::move(disabled);
  Invalidate();
  Notify(CE_IMAGECHANGED);
}

// A missing picture for the chosen state is not replaced by the normal one: pressed with no
// pressed picture shows only the base image.
const platform::Image* CGdiPlusButton::StateImage() const {
  if (!IsEnabled()) return disabled_.get();
  if (GetState() & Pressed) return pressed_.get();
  if (GetState() & Hover) return hover_.get();
  return normal_.get();
}

void CGdiPlusButton::PaintImage(platform::Graphics& g, const Rect& part) {
  CGdiPlusComponent::PaintImage(g, part);
  // Drawn after the base image so the state picture lies on top.
  PaintImagePart(g, part, StateImage());
}
