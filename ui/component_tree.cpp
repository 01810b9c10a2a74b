// The tree: attaching children to a rooted tree, removing them, finding them by path, passing the
// update tick and visibility changes down.
#include <utility>

#include "ui/gdiplus_component.h"

// Appends the child, so it paints after its earlier siblings and is asked after them for messages
// that fall through to children. A child added to an unrooted parent keeps a null root until some
// ancestor joins a rooted tree; until then its repaints and events are dropped.
void CGdiPlusComponent::AddChild(std::unique_ptr<CGdiPlusComponent> child) {
  if (child == nullptr) return;
  // Taken before the move, because the unique_ptr is empty afterwards while the object stays where
  // it is.
  CGdiPlusComponent& added = *child;
  added.parent_ = this;
  children_.push_back(std::move(child));
  if (root_ != nullptr) added.AttachSubtree(root_);
}

// A subtree built while detached is painted once it joins a rooted tree.
void CGdiPlusComponent::AttachSubtree(CGdiPlusComponentRoot* root) {
  // The root is set before Invalidate, which reaches the dirty list only through it.
  root_ = root;
  Invalidate();
  for (auto& child : children_) {
    if (child != nullptr) child->AttachSubtree(root);
  }
}

// Offsets count from this component's top-left: a parent at (100, 50) with dx 10 and dy 5 puts the
// child at (110, 55).
void CGdiPlusComponent::AddChildRelative(std::unique_ptr<CGdiPlusComponent> child, std::int32_t dx,
                                         std::int32_t dy) {
  AddChildAt(std::move(child), bounds_.x + dx, bounds_.y + dy);
}

void CGdiPlusComponent::AddChildAt(std::unique_ptr<CGdiPlusComponent> child, std::int32_t x,
                                   std::int32_t y) {
  CGdiPlusComponent* added = child.get();
  AddChild(std::move(child));
  // Moved after attaching, so both the old and the new rectangle reach the root's dirty list, and
  // the child's own subtree shifts by the same amount.
  if (added != nullptr) added->MoveTo(x, y);
}

// Removes every child carrying the id, not just the first; erase returns the next iterator, so the
// loop stays valid.
void CGdiPlusComponent::RemoveChildrenById(std::int32_t id) {
  for (auto it = children_.begin(); it != children_.end();) {
    if (*it == nullptr || (*it)->id_ != id) {
      ++it;
      continue;
    }
    std::unique_ptr<CGdiPlusComponent> removed = std::move(*it);
    // The removed component still holds the root, so its whole subtree can queue repaints; it is
    // destroyed at the end of the iteration.
    it = children_.erase(it);
    // What it showed must not stay on the screen.
    removed->InvalidateSubtree();
  }
}

void CGdiPlusComponent::InvalidateSubtree() {
  Invalidate();
  for (auto& child : children_) {
    if (child != nullptr) child->InvalidateSubtree();
  }
}

// Each dot-separated segment must match one level: "root.panel.ok" needs this component named
// "root", then a child named "panel" with a child "ok". The first match in child order wins.
CGdiPlusComponent* CGdiPlusComponent::FindComponent(const std::string& path) {
  const std::size_t dot = path.find('.');
  if (dot == std::string::npos) return path == name_ ? this : nullptr;
  if (path.compare(0, dot, name_) != 0) return nullptr;
  const std::string rest = path.substr(dot + 1);
  for (auto& child : children_) {
    if (child == nullptr) continue;
    if (CGdiPlusComponent* found = child->FindComponent(rest)) return found;
  }
  return nullptr;
}

// Children tick before this component; a hidden child's whole subtree gets no tick.
void CGdiPlusComponent::Update(float seconds) {
  for (auto& child : children_) {
    if (child != nullptr && child->visible_) child->Update(seconds);
  }
  OnUpdate(seconds);
}

void CGdiPlusComponent::OnUpdate(float) {}

void CGdiPlusComponent::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  NotifyVisibilityChanged(this, visible);
  Invalidate();
  Notify(visible ? CE_SHOWN : CE_HIDDEN);
}

// The source passes down unchanged, so each descendant knows which ancestor changed.
void CGdiPlusComponent::NotifyVisibilityChanged(CGdiPlusComponent* source, bool visible) {
  OnVisibilityChanged(source, visible);
  for (auto& child : children_) {
    if (child != nullptr) child->NotifyVisibilityChanged(source, visible);
  }
}

bool CGdiPlusComponent::OnVisibilityChanged(CGdiPlusComponent*, bool) {
  return Invalidate();
}
