// Painting one component into a repaint rectangle: background, image, text, then the children.
#include "ui/gdiplus_component.h"
#include "ui/image_mapping.h"

void CGdiPlusComponent::PaintTree(platform::Graphics& g, const Rect& repaint) {
  PaintSelf(g, repaint);
  for (auto& child : children_) {
    if (child != nullptr && child->visible_) child->PaintTree(g, repaint);
  }
}

void CGdiPlusComponent::PaintSelf(platform::Graphics& g, const Rect& repaint) {
  Rect part;
  if (!IntersectBounds(repaint, bounds_, part)) return;
  if (fillBackground_) g.FillRectangle(backgroundColor_, part.ToPixels());
  PaintImage(g, part);
  PaintText(g, part);
}

void CGdiPlusComponent::PaintImage(platform::Graphics& g, const Rect& part) {
  PaintImagePart(g, part, image_.get());
}

void CGdiPlusComponent::PaintText(platform::Graphics& g, const Rect& part) {
  PaintString(g, part, text_);
}

void CGdiPlusComponent::PaintImagePart(platform::Graphics& g, const Rect& part,
                                       const platform::Image* image) {
  // An empty component or part has no pixels to draw, and an empty component nothing to divide by.
  if (image == nullptr || bounds_.width <= 0 || bounds_.height <= 0 || part.width <= 0 ||
      part.height <= 0) {
    return;
  }
  const Rect source = MapPartToImage(bounds_, part, image->Width(), image->Height());
  g.DrawImage(*image, part.ToPixels(), source.ToPixels());
}

// The text is laid out over the whole bounds, wherever the repaint falls, but only the pixels
// inside the part change: drawing it again over its own earlier pixels would thicken its smoothed
// edges.
void CGdiPlusComponent::PaintString(platform::Graphics& g, const Rect& part,
                                    const std::string& text) {
  if (text.empty()) return;
  const platform::PixelRect previousClip = g.GetClipBounds();
  const Rect previous{previousClip.x, previousClip.y, previousClip.width, previousClip.height};
  Rect clip;
  if (!IntersectBounds(previous, part, clip) || clip.width <= 0 || clip.height <= 0) return;
  g.SetClip(clip.ToPixels());
  g.DrawString(text, float(bounds_.x), float(bounds_.y), float(bounds_.width),
               float(bounds_.height), fontFamily_, float(fontSize_), textAlignment_, textColor_);
  g.SetClip(previousClip);
}
