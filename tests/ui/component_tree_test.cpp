// The component tree: attaching, events, geometry, visibility, text limits, lookup and removal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/gdiplus_component_root.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ui_test::AddAt;
using ui_test::EventLog;

// Every event reaches the log as "name:EVENT"; the root is 200 x 100 and matches the surface.
class ComponentTreeTest : public ::testing::Test {
 protected:
  ComponentTreeTest() {
    root.SetBounds(0, 0, 200, 100);
    root.SetEventListener(&log);
  }
  // Forgets what building the fixture recorded.
  void Reset() {
    log.events.clear();
    root.PaintDirtyRects(surface);
  }

  EventLog log;
  CGdiPlusComponentRoot root{"root"};
  platform::Graphics surface{200, 100};
};

TEST_F(ComponentTreeTest, DetachedComponentsNeitherNotifyNorInvalidateUntilAttached) {
  // While the panel is unattached, its text and visibility changes reach no listener and no dirty
  // list.
  auto panel = std::make_unique<CGdiPlusComponent>("panel");
  panel->SetBounds(10, 10, 50, 50);
  auto label = std::make_unique<CGdiPlusComponent>("label");
  label->SetBounds(70, 20, 20, 20);
  label->SetText("detached");
  label->SetVisible(false);
  label->SetVisible(true);
  panel->AddChild(std::move(label));
  Reset();

  root.AddChild(std::move(panel));
  EXPECT_THAT(log.events, IsEmpty());
  // Attaching repaints the whole subtree once.
  EXPECT_THAT(root.DirtyRects(), ElementsAre(Rect{10, 10, 50, 50}, Rect{70, 20, 20, 20}));

  // A path names the receiver first, then one child per level.
  CGdiPlusComponent* attached = root.FindComponent("root.panel.label");
  ASSERT_NE(attached, nullptr);
  attached->SetText("attached");
  EXPECT_THAT(log.events, ElementsAre("label:TEXTCHANGED"));
}

TEST_F(ComponentTreeTest, RootWithoutListenerStillCollectsRepaints) {
  // Without a listener, changes still add dirty rectangles.
  root.SetEventListener(nullptr);
  CGdiPlusComponent* c = AddAt(root, "c", {1, 2, 3, 4});
  Reset();
  c->SetText("x");
  EXPECT_THAT(log.events, IsEmpty());
  EXPECT_TRUE(root.HasDirtyRects());
}

TEST_F(ComponentTreeTest, GeometryChangesRepaintOldAndNewRectanglesAndMoveTheSubtree) {
  CGdiPlusComponent* parent = AddAt(root, "parent", {10, 10, 20, 20});
  CGdiPlusComponent* hidden = AddAt(*parent, "hidden", {15, 15, 5, 5});
  hidden->SetVisible(false);
  Reset();

  // Moving by (90, 40) carries the hidden child from (15, 15) to (105, 55); the child's MOVED
  // comes before its parent's, and only the parent's old and new rectangles are dirtied, since the
  // child is hidden.
  parent->MoveTo(100, 50);
  EXPECT_EQ(hidden->GetBounds(), (Rect{105, 55, 5, 5}));
  EXPECT_THAT(log.events, ElementsAre("hidden:MOVED", "parent:MOVED"));
  EXPECT_THAT(root.DirtyRects(), UnorderedElementsAre(Rect{10, 10, 20, 20}, Rect{100, 50, 20, 20}));

  Reset();
  // The old rectangle {100, 50, 20, 20} is listed before the new one {0, 0, 30, 30}.
  parent->SetBounds(0, 0, 30, 30);
  EXPECT_EQ(hidden->GetBounds(), (Rect{105, 55, 5, 5}));  // SetBounds leaves children in place
  EXPECT_THAT(log.events, ElementsAre("parent:BOUNDSCHANGED"));
  EXPECT_THAT(root.DirtyRects(), ElementsAre(Rect{100, 50, 20, 20}, Rect{0, 0, 30, 30}));

  Reset();
  parent->SetSize(40, 40);  // the new rectangle covers the old one: one repaint
  // MoveBy(1, 2) from (0, 0) gives (1, 2) and moves the hidden child too, so its MOVED is logged
  // again before the parent's.
  parent->MoveBy(1, 2);
  EXPECT_THAT(log.events, ElementsAre("parent:RESIZED", "hidden:MOVED", "parent:MOVED"));
  EXPECT_EQ(parent->GetBounds(), (Rect{1, 2, 40, 40}));

  auto child = std::make_unique<CGdiPlusComponent>("relative");
  child->SetBounds(0, 0, 4, 4);
  // The offset counts from the parent's corner: (1, 2) plus (5, 6) gives (6, 8).
  parent->AddChildRelative(std::move(child), 5, 6);
  EXPECT_EQ(root.FindComponent("root.parent.relative")->GetBounds(), (Rect{6, 8, 4, 4}));
}

TEST_F(ComponentTreeTest, VisibilityChangesReachTheWholeSubtreeOnce) {
  CGdiPlusComponent* parent = AddAt(root, "parent", {10, 10, 20, 20});
  AddAt(*parent, "child", {100, 60, 5, 5});
  Reset();

  // Showing an already visible component is a no-op: no event and no repaint.
  parent->SetVisible(true);
  EXPECT_THAT(log.events, IsEmpty());
  EXPECT_FALSE(root.HasDirtyRects());

  // Only the parent's HIDDEN is logged; the child gets no event of its own.
  parent->SetVisible(false);
  EXPECT_THAT(log.events, ElementsAre("parent:HIDDEN"));
  // The child sticks out of its parent; its own rectangle is repainted too.
  EXPECT_THAT(root.DirtyRects(), ElementsAre(Rect{10, 10, 20, 20}, Rect{100, 60, 5, 5}));
  parent->SetVisible(true);
  EXPECT_THAT(log.events, ElementsAre("parent:HIDDEN", "parent:SHOWN"));
}

TEST_F(ComponentTreeTest, SettersWithTheCurrentValueChangeNothing) {
  CGdiPlusComponent* c = AddAt(root, "c", {10, 10, 20, 20});
  c->SetText("same");
  c->SetFont("Serif", 20);
  c->SetTextColor(0xFF00FF00);
  c->SetFocused(true);
  Reset();

  c->SetText("same");
  c->SetFont("Serif", 20);
  c->SetTextColor(0xFF00FF00);
  c->SetFocused(true);
  EXPECT_THAT(log.events, IsEmpty());
  EXPECT_FALSE(root.HasDirtyRects());

  // Clearing focus logs KILLFOCUS.
  c->SetFocused(false);
  c->SetText("other");
  EXPECT_THAT(log.events, ElementsAre("c:KILLFOCUS", "c:TEXTCHANGED"));
  // Several changes of one component between two passes cost one repaint.
  EXPECT_EQ(root.DirtyRects().size(), 1u);
}

// "é" takes two UTF-8 bytes and "名" three, so the expected prefixes hold kMaxText and kMaxName
// whole characters; a cut by bytes alone could split one.
TEST_F(ComponentTreeTest, LongTextsAndNamesAreCutAtCharacters) {
  std::string longText;
  for (int i = 0; i < 5000; ++i) longText += "é";
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "名";

  CGdiPlusComponent c(longName);
  c.SetText(longText);
  // The font family is cut to the same name limit.
  c.SetFont(longName, 16);
  EXPECT_EQ(c.GetText(), longText.substr(0, 2 * CGdiPlusComponent::kMaxText));
  EXPECT_EQ(c.GetName(), longName.substr(0, 3 * CGdiPlusComponent::kMaxName));
  EXPECT_EQ(c.GetFontFamily(), longName.substr(0, 3 * CGdiPlusComponent::kMaxName));
}

TEST_F(ComponentTreeTest, FindComponentFollowsOneNamePerLevelFromTheReceiver) {
  CGdiPlusComponent* panel = AddAt(root, "panel", {});
  CGdiPlusComponent* hidden = AddAt(*panel, "hidden", {});
  hidden->SetVisible(false);
  struct Case {
    const char* path;
    CGdiPlusComponent* expected;
  } cases[] = {
      {"root", &root},
      {"root.panel", panel},
      {"root.panel.hidden", hidden},  // visibility does not matter
      {"root.webview", nullptr},
      {"panel", nullptr},        // the path starts with the receiver's own name
      {"root.hidden", nullptr},  // no deeper than the path says
      {"Root.panel", nullptr},
      {"root.", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(root.FindComponent(c.path), c.expected) << c.path;
}

// Counts destructions, to show which components a removal destroys.
class Counted : public CGdiPlusComponent {
 public:
  explicit Counted(const std::string& name) : CGdiPlusComponent(name) {}
  ~Counted() override { ++destroyed; }
  static inline int destroyed = 0;
};

// Two children share id 3, and the second carries a grandchild, so three objects are destroyed;
// the dirty rectangles follow the tree's order: first, second, then the grandchild.
TEST_F(ComponentTreeTest, RemoveChildrenByIdDestroysMatchingChildrenWithTheirSubtrees) {
  Counted::destroyed = 0;
  auto* first = AddAt<Counted>(root, "first", {0, 0, 10, 10});
  auto* second = AddAt<Counted>(root, "second", {20, 0, 10, 10});
  auto* third = AddAt<Counted>(root, "third", {40, 0, 10, 10});
  AddAt<Counted>(*second, "grandchild", {20, 20, 10, 10});
  first->SetId(3);
  second->SetId(3);
  third->SetId(4);
  Reset();

  root.RemoveChildrenById(3);
  EXPECT_EQ(Counted::destroyed, 3);
  ASSERT_EQ(root.GetChildren().size(), 1u);
  EXPECT_EQ(root.GetChildren()[0].get(), third);
  // What they showed is repainted away.
  EXPECT_THAT(root.DirtyRects(),
              ElementsAre(Rect{0, 0, 10, 10}, Rect{20, 0, 10, 10}, Rect{20, 20, 10, 10}));

  // A component given no id is removed by id -1, so -1 is the default id, and third, with id 4,
  // stays.
  AddAt(root, "default", {});
  root.RemoveChildrenById(-1);
  ASSERT_EQ(root.GetChildren().size(), 1u);
  EXPECT_EQ(root.GetChildren()[0].get(), third);
}

TEST_F(ComponentTreeTest, DestroyedComponentsLeaveNoFocusOrHoverBehind) {
  CGdiPlusComponent* panel = AddAt(root, "panel", {0, 0, 100, 100});
  AddAt(*panel, "button", {10, 10, 10, 10})->SetId(7);
  // The move and press at (15, 15) land on the button, which becomes both hovered and focused.
  root.HandleWindowMessage(WM_MOUSEMOVE, 0, MakePointParam(15, 15));
  root.HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(15, 15));
  ASSERT_NE(root.GetFocusedComponent(), nullptr);
  ASSERT_EQ(root.GetFocusedComponent(), root.GetHoveredComponent());

  // Removing the button through its parent, not the root, still clears the root's focus and hover.
  panel->RemoveChildrenById(7);
  EXPECT_EQ(root.GetFocusedComponent(), nullptr);
  EXPECT_EQ(root.GetHoveredComponent(), nullptr);
  // Later messages find nothing dangling.
  EXPECT_FALSE(root.HandleWindowMessage(WM_KEYDOWN, 'A', 0));
  EXPECT_TRUE(root.HandleWindowMessage(WM_MOUSEMOVE, 0, MakePointParam(50, 50)));
}

// Records the order in which the update tick arrives.
class Ticked : public CGdiPlusComponent {
 public:
  Ticked(const std::string& name, std::vector<std::string>& order)
      : CGdiPlusComponent(name), order_(order) {}
  void OnUpdate(float) override { order_.push_back(GetName()); }

 private:
  std::vector<std::string>& order_;
};

// Update(1.5f) ticks the visible children, in the order they were added, before their parent; the
// hidden child and its subtree get no tick.
TEST_F(ComponentTreeTest, UpdateReachesVisibleChildrenBeforeTheirParent) {
  std::vector<std::string> order;
  auto parent = std::make_unique<Ticked>("parent", order);
  parent->AddChild(std::make_unique<Ticked>("a", order));
  auto hidden = std::make_unique<Ticked>("hidden", order);
  hidden->AddChild(std::make_unique<Ticked>("under-hidden", order));
  hidden->SetVisible(false);
  parent->AddChild(std::move(hidden));
  parent->AddChild(std::make_unique<Ticked>("b", order));

  parent->Update(1.5f);
  EXPECT_THAT(order, ElementsAre("a", "b", "parent"));
}

}  // namespace
