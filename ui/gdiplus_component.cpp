// Construction and destruction of a component, its appearance setters, focus, and how it reports:
// events to the root's listener, repaint requests to the root's dirty list.
#include "ui/gdiplus_component.h"

#include <utility>

#include "platform/utf8_text.h"
#include "res/image_loader.h"
#include "ui/gdiplus_component_root.h"

// The name is cut to kMaxName code points.
CGdiPlusComponent::CGdiPlusComponent(const std::string& name)
    : name_(platform::Utf8Prefix(name, kMaxName)) {}

CGdiPlusComponent::~CGdiPlusComponent() {
  // Children go first, so their own Forget calls run while this object is still whole.
  DestroyChildren();
  // The root is itself a component; its own references need no clearing.
  if (root_ != nullptr && root_ != this) root_->Forget(this);
}

void CGdiPlusComponent::DestroyChildren() {
  // Taken out first, so that no destructor below sees a half-emptied sequence.
  std::vector<std::unique_ptr<CGdiPlusComponent>> children = std::move(children_);
  // A moved-from vector is only valid, not guaranteed empty; clearing it makes it so.
  children_.clear();
  // Each child's destructor destroys its own children before itself, so the tree is torn down from
  // the leaves up.
  for (auto& child : children) child.reset();
}

void CGdiPlusComponent::Notify(std::uint32_t event) {
  if (root_ == nullptr) return;
  if (IGdiPlusComponentEventListener* listener = root_->GetEventListener()) {
    // The listener's return value is ignored.
    listener->OnComponentEvent(this, event, 0, 0, 0, 0);
  }
}

bool CGdiPlusComponent::Invalidate() {
  // Always the whole bounds, whatever part changed; a component with no root queues nothing.
  if (root_ != nullptr) root_->AddDirtyRect(bounds_);
  return true;
}

void CGdiPlusComponent::SetImage(int resourceId, const std::string& resourceType) {
  SetImage(LoadResourceImage(resourceId, resourceType));
}

void CGdiPlusComponent::SetImage(std::unique_ptr<platform::Image> image) {
  // The previous image is destroyed here, and the event is sent even for a null image.
  image_ = std::move(image);
  Invalidate();
  Notify(CE_IMAGECHANGED);
}

void CGdiPlusComponent::SetText(const std::string& text) {
  std::string cut = platform::Utf8Prefix(text, kMaxText);
  // Compared after cutting, so a text that matches the current one in its first kMaxText code
  // points counts as no change and sends no event.
  if (cut == text_) return;
  text_ = std::move(cut);
  Invalidate();
  Notify(CE_TEXTCHANGED);
}

// Font changes repaint but send no event.
void CGdiPlusComponent::SetFont(const std::string& family, std::int32_t pixelSize) {
  std::string cut = platform::Utf8Prefix(family, kMaxName);
  if (cut == fontFamily_ && pixelSize == fontSize_) return;
  fontFamily_ = std::move(cut);
  fontSize_ = pixelSize;
  Invalidate();
}

void CGdiPlusComponent::SetTextColor(std::uint32_t argb) {
  if (argb == textColor_) return;
  textColor_ = argb;
  Invalidate();
}

void CGdiPlusComponent::SetFillBackground(bool fill, std::uint32_t argb) {
  if (fill == fillBackground_ && argb == backgroundColor_) return;
  fillBackground_ = fill;
  backgroundColor_ = argb;
  Invalidate();
}

void CGdiPlusComponent::SetTextAlignment(std::uint32_t flags) {
  if (flags == textAlignment_) return;
  textAlignment_ = flags;
  Invalidate();
}

void CGdiPlusComponent::SetStateFlags(std::uint32_t flags, bool on) {
  // With state_ = Hover | Pressed, clearing Pressed | Hover gives 0; when state_ is already 0,
  // nothing repaints.
  const std::uint32_t state = on ? (state_ | flags) : (state_ & ~flags);
  if (state == state_) return;
  state_ = state;
  Invalidate();
}

void CGdiPlusComponent::SetFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  Invalidate();
  Notify(focused ? CE_SETFOCUS : CE_KILLFOCUS);
}

void CGdiPlusComponent::ApplyCursor() {
  if (root_ == nullptr) return;
  // Applies this component's cursor to the root's window; nothing happens without a root or a
  // window.
  if (platform::NativeWindow* window = root_->GetWindow()) window->SetCursor(cursor_);
}

bool CGdiPlusComponent::Paste() {
  // Returning false leaves the clipboard message unconsumed; HandleMessage does not pass these
  // messages on to children.
  return false;
}
bool CGdiPlusComponent::Copy() {
  return false;
}
bool CGdiPlusComponent::Cut() {
  return false;
}
