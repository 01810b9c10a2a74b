// The dirty list: rectangles waiting for the next idle pass, none of them inside another.
#include <algorithm>
#include <utility>

#include "ui/gdiplus_component_root.h"

bool CGdiPlusComponentRoot::AddDirtyRect(const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return false;
  // A repaint already covered by a pending one costs nothing more.
  for (const Rect& entry : dirty_) {
    if (entry.Contains(rect)) return false;
  }
  std::erase_if(dirty_, [&rect](const Rect& entry) { return rect.Contains(entry); });
  dirty_.push_back(rect);
  return true;
}

void CGdiPlusComponentRoot::PaintDirtyRects(platform::Graphics& g) {
  // Taken out before painting: a rectangle invalidated meanwhile waits for the next pass.
  const std::vector<Rect> rects = std::exchange(dirty_, {});
  for (const Rect& rect : rects) {
    const platform::PixelRect previousClip = g.GetClipBounds();
    g.SetClip(rect.ToPixels());
    g.Clear(0x00000000);
    g.SetClip(previousClip);
    PaintTree(g, rect);
  }
}
