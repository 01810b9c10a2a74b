// The top of the component tree: focus, hover, the listener, the dirty list, and message routing.
#pragma once

#include <vector>

#include "ui/gdiplus_component.h"

class CGdiPlusComponentRoot : public CGdiPlusComponent {
 public:
  explicit CGdiPlusComponentRoot(const std::string& name);
  ~CGdiPlusComponentRoot() override;

  void SetEventListener(IGdiPlusComponentEventListener* listener) { listener_ = listener; }
  IGdiPlusComponentEventListener* GetEventListener() const { return listener_; }
  // The window whose cursor and keyboard state the tree uses; may stay null (no cursor changes,
  // Control counts as up).
  void SetWindow(platform::NativeWindow* window) { window_ = window; }
  platform::NativeWindow* GetWindow() const { return window_; }

  // False when an entry already covers the rectangle (or it has no pixels); entries it covers are
  // dropped.
  bool AddDirtyRect(const Rect& rect);
  bool HasDirtyRects() const { return !dirty_.empty(); }
  const std::vector<Rect>& DirtyRects() const { return dirty_; }
  // Clears each dirty rectangle to transparent, repaints the tree over it, and empties the list.
  void PaintDirtyRects(platform::Graphics& g);
  // True when the message was consumed and the window's default handling must not run.
  virtual bool HandleWindowMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);

  // The topmost visible component at the point that may take the mouse; null for none.
  CGdiPlusComponent* HitTest(std::int32_t x, std::int32_t y);
  CGdiPlusComponent* GetFocusedComponent() const { return focused_; }
  CGdiPlusComponent* GetHoveredComponent() const { return hovered_; }
  // A destroyed component drops the root's references to it.
  void Forget(const CGdiPlusComponent* component);

 private:
  bool TrackPointer(WPARAM wParam, LPARAM lParam);
  bool MoveFocus(WPARAM wParam, LPARAM lParam);
  bool RouteKeyDown(WPARAM wParam, LPARAM lParam);

  CGdiPlusComponent* focused_ = nullptr;
  CGdiPlusComponent* hovered_ = nullptr;
  IGdiPlusComponentEventListener* listener_ = nullptr;
  platform::NativeWindow* window_ = nullptr;
  std::vector<Rect> dirty_;
};
