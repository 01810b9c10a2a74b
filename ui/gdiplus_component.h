// The base of the retained component tree: bounds, flags, image, text, children, events, painting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/native_window.h"
#include "platform/window_messages.h"
#include "ui/component_messages.h"
#include "ui/rect.h"

class CGdiPlusComponentRoot;

class CGdiPlusComponent {
 public:
  // State flags.
  static constexpr std::uint32_t Hover = 1;
  static constexpr std::uint32_t Pressed = 2;
  // Storage limits, in characters (code points): longer texts and names are cut.
  static constexpr std::size_t kMaxText = 4096;
  static constexpr std::size_t kMaxName = 63;

  explicit CGdiPlusComponent(const std::string& name);
  virtual ~CGdiPlusComponent();
  CGdiPlusComponent(const CGdiPlusComponent&) = delete;
  CGdiPlusComponent& operator=(const CGdiPlusComponent&) = delete;

  virtual void Update(float seconds);
  virtual bool HandleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // Takes ownership. A null child is ignored.
  virtual void AddChild(std::unique_ptr<CGdiPlusComponent> child);
  virtual void AddChildRelative(std::unique_ptr<CGdiPlusComponent> child, std::int32_t dx,
                                std::int32_t dy);
  virtual void AddChildAt(std::unique_ptr<CGdiPlusComponent> child, std::int32_t x, std::int32_t y);
  virtual void RemoveChildrenById(std::int32_t id);
  virtual void SetVisible(bool visible);
  virtual void SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void MoveTo(std::int32_t x, std::int32_t y);
  virtual void SetSize(std::int32_t width, std::int32_t height);
  virtual void MoveBy(std::int32_t dx, std::int32_t dy);
  virtual void SetText(const std::string& text);
  virtual void SetFocused(bool focused);
  virtual void NotifyVisibilityChanged(CGdiPlusComponent* source, bool visible);
  virtual bool OnVisibilityChanged(CGdiPlusComponent* source, bool visible);
  virtual void ApplyCursor();
  virtual void PaintTree(platform::Graphics& g, const Rect& repaint);
  virtual void PaintSelf(platform::Graphics& g, const Rect& repaint);
  virtual void PaintImage(platform::Graphics& g, const Rect& part);
  virtual void PaintText(platform::Graphics& g, const Rect& part);
  virtual void PaintString(platform::Graphics& g, const Rect& part, const std::string& text);
  virtual void OnUpdate(float seconds);
  virtual void OnMouseEnter(WPARAM keys, LPARAM position);
  virtual void OnMouseLeave(WPARAM keys, LPARAM position);
  virtual bool Invalidate();
  virtual bool Paste();
  virtual bool Copy();
  virtual bool Cut();

  const Rect& GetBounds() const { return bounds_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetText() const { return text_; }
  // Loads the image from the program's resources; a missing one leaves no picture.
  void SetImage(int resourceId, const std::string& resourceType);
  void SetImage(std::unique_ptr<platform::Image> image);
  void SetFont(const std::string& family, std::int32_t pixelSize);
  void SetTextColor(std::uint32_t argb);
  void SetMouseTransparent(bool transparent) { mouseTransparent_ = transparent; }
  CGdiPlusComponent* FindComponent(const std::string& path);
  // Draws any image stretched over this component's bounds, limited to the part rectangle.
  void PaintImagePart(platform::Graphics& g, const Rect& part, const platform::Image* image);

  // Read access for the root, the subclasses and tests.
  bool IsVisible() const { return visible_; }
  bool IsEnabled() const { return enabled_; }
  bool IsFocused() const { return focused_; }
  bool IsMouseTransparent() const { return mouseTransparent_; }
  std::uint32_t GetState() const { return state_; }
  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  void SetFillBackground(bool fill, std::uint32_t argb);
  void SetTextAlignment(std::uint32_t flags);
  const std::string& GetFontFamily() const { return fontFamily_; }
  std::int32_t GetFontSize() const { return fontSize_; }
  std::uint32_t GetTextColor() const { return textColor_; }
  std::uint32_t GetTextAlignment() const { return textAlignment_; }
  platform::Cursor GetCursor() const { return cursor_; }
  const platform::Image* GetImage() const { return image_.get(); }
  CGdiPlusComponent* GetParent() const { return parent_; }
  CGdiPlusComponentRoot* GetRoot() const { return root_; }
  const std::vector<std::unique_ptr<CGdiPlusComponent>>& GetChildren() const { return children_; }

 protected:
  // Sends the event to the root's listener; nothing while the component is not in a rooted tree.
  void Notify(std::uint32_t event);
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void SetCursorShape(platform::Cursor cursor) { cursor_ = cursor; }
  void SetRoot(CGdiPlusComponentRoot* root) { root_ = root; }
  // Stores the bounds without repainting or notifying.
  void StoreBounds(const Rect& bounds) { bounds_ = bounds; }
  // Sets or clears state flags; a change repaints the component.
  void SetStateFlags(std::uint32_t flags, bool on);
  // Destroys the children now, while the caller is still whole; the root needs this because its
  // children reach back to it from their destructors.
  void DestroyChildren();

 private:
  void AttachSubtree(CGdiPlusComponentRoot* root);
  void InvalidateSubtree();

  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focused_ = false;
  bool mouseTransparent_ = false;
  bool fillBackground_ = false;
  std::int32_t id_ = -1;
  std::unique_ptr<platform::Image> image_;
  std::string text_;
  std::string name_;
  std::vector<std::unique_ptr<CGdiPlusComponent>> children_;
  CGdiPlusComponentRoot* root_ = nullptr;
  CGdiPlusComponent* parent_ = nullptr;
  std::string fontFamily_ = "宋体";
  std::int32_t fontSize_ = 12;
  std::uint32_t textColor_ = 0xFE000000;
  std::uint32_t backgroundColor_ = 0x00000000;
  std::uint32_t textAlignment_ = platform::kAlignCenter | platform::kLineAlignCenter;
  std::uint32_t state_ = 0;
  platform::Cursor cursor_ = platform::Cursor::Arrow;
};
