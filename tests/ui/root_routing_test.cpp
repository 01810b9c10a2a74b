// The root's routing of window messages: hit test, hover, focus, clicks, keys, the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "tests/ui/ui_test_support.h"
#include "ui/gdiplus_button.h"
#include "ui/gdiplus_component_root.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ui_test::AddAt;
using ui_test::EventLog;

// A component that records the messages it receives; it may take a clipboard command or one extra
// message.
class Recorder : public CGdiPlusComponent {
 public:
  explicit Recorder(const std::string& name) : CGdiPlusComponent(name) {}
  // Every message is recorded before the base class sees it; the result is true if the base takes
  // it or it equals takes, so a test can make one otherwise ignored message count as consumed.
  bool HandleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) override {
    received.push_back(message);
    return CGdiPlusComponent::HandleMessage(message, wParam, lParam) || message == takes;
  }
  // Returning copies lets a test decide whether the copy command is accepted.
  bool Copy() override { return copies; }

  std::vector<std::uint32_t> received;
  std::uint32_t takes = 0;
  bool copies = false;
};

struct Point {
  std::int32_t x, y;
};
// Bounds are x, y, width, height in root coordinates: kOnA falls in A (10 to 40), kOnB in B (50 to
// 80), kOnDisabled in D (90 to 120), and kOnNothing on the root alone.
constexpr Point kOnA{20, 20}, kOnB{60, 20}, kOnDisabled{100, 20}, kOnNothing{150, 80};

// A, B and a disabled button D side by side under a mouse-transparent root.
struct Scene {
  // With the root mouse-transparent, a point on no child hits nothing, so moves and presses there
  // report unconsumed; the window is what the root asks about the Control key and sets the cursor
  // on.
  Scene() {
    root.SetBounds(0, 0, 200, 100);
    root.SetMouseTransparent(true);
    root.SetEventListener(&log);
    root.SetWindow(&window);
    a = AddAt<Recorder>(root, "A", {10, 10, 30, 30});
    b = AddAt<Recorder>(root, "B", {50, 10, 30, 30});
    AddAt<ui_test::Disabled<CGdiPlusButton>>(root, "D", {90, 10, 30, 30});
  }
  // Key messages take the default point 0, 0, which key routing does not use.
  bool Send(std::uint32_t message, WPARAM wParam, Point p = {}) {
    return root.HandleWindowMessage(message, wParam, MakePointParam(p.x, p.y));
  }

  EventLog log;
  platform::HeadlessWindow window{"Launcher", 200, 100, {}};
  CGdiPlusComponentRoot root{"root"};
  Recorder* a = nullptr;
  Recorder* b = nullptr;
};

// Deriving from Scene gives each TEST_F its own freshly built scene.
class RootRoutingTest : public ::testing::Test, public Scene {};

// Notable outcomes: a release over a component other than the pressed one gives no click, coming
// back with the button held re-arms it, the release after a double click adds no second click, a
// disabled component gets no events yet its press takes focus from A, and an ordinary key such as
// Q is consumed without an event.
TEST(RootRoutingSequences, GiveTheirEventsAndResults) {
  struct Input {
    std::uint32_t message;
    WPARAM wParam;
    Point at;
    bool consumed;
  };
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::vector<std::string> events;
  } cases[] = {
      {"hover from A onto B",
       {{WM_MOUSEMOVE, 0, kOnA, true}, {WM_MOUSEMOVE, 0, kOnB, true}},
       {"A:MOUSEENTER", "A:MOUSELEAVE", "B:MOUSEENTER"}},
      {"pointer onto nothing",
       {{WM_MOUSEMOVE, 0, kOnA, true}, {WM_MOUSEMOVE, 0, kOnNothing, false}},
       {"A:MOUSEENTER", "A:MOUSELEAVE"}},
      {"click",
       {{WM_MOUSEMOVE, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_LBUTTONUP, 0, kOnA, true}},
       {"A:MOUSEENTER", "A:SETFOCUS", "A:CLICK"}},
      {"release over another component",
       {{WM_MOUSEMOVE, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_MOUSEMOVE, MK_LBUTTON, kOnB, true},
        {WM_LBUTTONUP, 0, kOnB, true}},
       {"A:MOUSEENTER", "A:SETFOCUS", "A:MOUSELEAVE", "B:MOUSEENTER"}},
      {"release outside after leaving",
       {{WM_MOUSEMOVE, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_MOUSEMOVE, MK_LBUTTON, kOnNothing, false},
        {WM_LBUTTONUP, 0, kOnNothing, false}},
       {"A:MOUSEENTER", "A:SETFOCUS", "A:MOUSELEAVE"}},
      {"back on with the button held re-arms the click",
       {{WM_MOUSEMOVE, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_MOUSEMOVE, MK_LBUTTON, kOnNothing, false},
        {WM_MOUSEMOVE, MK_LBUTTON, kOnA, true},
        {WM_LBUTTONUP, 0, kOnA, true}},
       {"A:MOUSEENTER", "A:SETFOCUS", "A:MOUSELEAVE", "A:MOUSEENTER", "A:CLICK"}},
      {"double click",
       {{WM_MOUSEMOVE, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_LBUTTONUP, 0, kOnA, true},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, kOnA, true},
        {WM_LBUTTONUP, 0, kOnA, true}},
       {"A:MOUSEENTER", "A:SETFOCUS", "A:CLICK", "A:DBLCLICK"}},
      {"double click without focus", {{WM_LBUTTONDBLCLK, MK_LBUTTON, kOnA, false}}, {}},
      {"press on nothing clears the focus",
       {{WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_LBUTTONUP, 0, kOnA, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnNothing, false}},
       {"A:SETFOCUS", "A:CLICK", "A:KILLFOCUS"}},
      {"focus moves to the pressed component",
       {{WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true}, {WM_LBUTTONDOWN, MK_LBUTTON, kOnB, true}},
       {"A:SETFOCUS", "A:KILLFOCUS", "B:SETFOCUS"}},
      {"a disabled component is hovered and pressed silently and takes the focus away",
       {{WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_MOUSEMOVE, 0, kOnDisabled, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, kOnDisabled, true}},
       {"A:SETFOCUS", "A:KILLFOCUS"}},
      {"keys go to the focused component wherever the pointer is",
       {{WM_LBUTTONDOWN, MK_LBUTTON, kOnA, true},
        {WM_MOUSEMOVE, 0, kOnB, true},
        {WM_KEYDOWN, VK_TAB, {}, true},
        {WM_KEYDOWN, VK_RETURN, {}, true},
        {WM_KEYDOWN, 'Q', {}, true}},
       {"A:SETFOCUS", "B:MOUSEENTER", "A:TABKEY", "A:ENTERKEY"}},
      {"keys without focus", {{WM_KEYDOWN, VK_TAB, {}, false}, {WM_CHAR, 'q', {}, false}}, {}},
  };
  for (const Case& c : cases) {
    // A new scene per case keeps hover, focus and pressed state from leaking between cases.
    Scene fresh;
    for (const Input& input : c.inputs) {
      // Each message's return value is checked, so a case also fixes which inputs the root reports
      // as consumed.
      EXPECT_EQ(fresh.Send(input.message, input.wParam, input.at), input.consumed)
          << c.name << ": message 0x" << std::hex << input.message;
    }
    // The whole log must match in order, so an extra or missing event fails the case.
    EXPECT_THAT(fresh.log.events, ElementsAreArray(c.events)) << c.name;
  }
}

// The first move onto A delivers CM_MOUSEENTER ahead of the move itself; a move that stays inside
// A, to 21, 21, goes straight through with no second enter.
TEST_F(RootRoutingTest, EnterComesBeforeTheFirstMoveAndMovesWithinGoStraightThrough) {
  Send(WM_MOUSEMOVE, 0, kOnA);
  Send(WM_MOUSEMOVE, 0, {21, 21});
  EXPECT_THAT(a->received, ElementsAre(CM_MOUSEENTER, WM_MOUSEMOVE, WM_MOUSEMOVE));
}

// D is a disabled button yet still gives the hand cursor; over nothing the root's own arrow is
// used.
TEST_F(RootRoutingTest, CursorComesFromTheHoveredComponentEvenWhenDisabled) {
  Send(WM_MOUSEMOVE, 0, kOnDisabled);
  EXPECT_TRUE(root.HandleWindowMessage(WM_SETCURSOR, 0, 0));
  EXPECT_EQ(window.cursor(), platform::Cursor::Hand);
  Send(WM_MOUSEMOVE, 0, kOnNothing);
  EXPECT_TRUE(root.HandleWindowMessage(WM_SETCURSOR, 0, 0));
  EXPECT_EQ(window.cursor(), platform::Cursor::Arrow);  // the root's own
}

TEST_F(RootRoutingTest, ControlWithCopyCutPasteGoesToTheClipboardCommandsFirst) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, kOnA);
  // The press gave A the focus; clearing drops the press messages so only key traffic is compared.
  a->received.clear();
  window.setControlDown(true);

  // The base component takes none of them: the key goes on as a key-down.
  EXPECT_TRUE(Send(WM_KEYDOWN, 'C'));
  EXPECT_TRUE(Send(WM_KEYDOWN, 'X'));
  EXPECT_TRUE(Send(WM_KEYDOWN, 'V'));
  EXPECT_TRUE(Send(WM_KEYDOWN, 'A'));
  EXPECT_THAT(a->received, ElementsAre(CM_COPY, WM_KEYDOWN, CM_CUT, WM_KEYDOWN, CM_PASTE,
                                       WM_KEYDOWN, WM_KEYDOWN));

  a->received.clear();
  // Once Copy accepts, the key-down that would follow CM_COPY is not sent.
  a->copies = true;
  EXPECT_TRUE(Send(WM_KEYDOWN, 'C'));
  EXPECT_THAT(a->received, ElementsAre(CM_COPY));

  // Control up, or no window to ask: a plain key.
  a->received.clear();
  window.setControlDown(false);
  Send(WM_KEYDOWN, 'C');
  // With no window the root has no way to learn that Control is down.
  root.SetWindow(nullptr);
  Send(WM_KEYDOWN, 'C');
  EXPECT_THAT(a->received, ElementsAre(WM_KEYDOWN, WM_KEYDOWN));
}

// WM_MOVE is not routed by position: children are offered it in order until one takes it, and the
// root still returns false.
TEST_F(RootRoutingTest, OtherMessagesAreOfferedToVisibleChildrenAndReportedUnconsumed) {
  a->takes = WM_MOVE;
  b->takes = WM_MOVE;
  EXPECT_FALSE(Send(WM_MOVE, 0));
  EXPECT_THAT(a->received, ElementsAre(WM_MOVE));
  EXPECT_THAT(b->received, IsEmpty());  // A took it first

  // A hidden child is skipped, so B is offered the message.
  a->SetVisible(false);
  EXPECT_FALSE(Send(WM_MOVE, 0));
  EXPECT_THAT(b->received, ElementsAre(WM_MOVE));
}

// Bounds are in root coordinates: sticker (90 to 120) sticks out of back (0 to 100); front (50 to
// 150) is added after back; ghost covers the root but is hidden, along with its child; glass (160
// to 200, 0 to 50) is mouse-transparent with pane inside it; shield is disabled.
TEST(RootHitTest, FindsTheTopmostVisibleComponentThatTakesTheMouse) {
  CGdiPlusComponentRoot root("root");
  root.SetBounds(0, 0, 200, 100);
  root.SetMouseTransparent(true);
  CGdiPlusComponent* back = AddAt(root, "back", {0, 0, 100, 100});
  CGdiPlusComponent* sticker = AddAt(*back, "sticker", {90, 90, 30, 30});
  CGdiPlusComponent* front = AddAt(root, "front", {50, 0, 100, 100});
  CGdiPlusComponent* ghost = AddAt(root, "ghost", {0, 0, 200, 100});
  AddAt(*ghost, "ghostChild", {0, 0, 200, 100});
  ghost->SetVisible(false);
  CGdiPlusComponent* glass = AddAt(root, "glass", {160, 0, 40, 50});
  glass->SetMouseTransparent(true);
  CGdiPlusComponent* pane = AddAt(*glass, "pane", {170, 10, 10, 10});
  auto* shield = AddAt<ui_test::Disabled<CGdiPlusComponent>>(root, "shield", {0, 60, 30, 40});

  struct Case {
    Point at;
    CGdiPlusComponent* hit;
  } cases[] = {
      {{25, 25}, back},      {{75, 25}, front},  // the later sibling wins
      {{95, 95}, front},                         // over the earlier sibling's child too
      {{110, 110}, sticker},                     // a child sticking out of its parent
      {{175, 15}, pane},                         // under a mouse-transparent parent
      {{165, 5}, nullptr},                       // on the mouse-transparent parent itself
      {{10, 70}, shield},                        // disabled, yet it shields what lies below
      {{150, 100}, front},                       // the bottom-right edge belongs to the component
      {{151, 50}, nullptr},
  };
  // Bounds include their far edge, so 150, 100 is still front; 151, 50 lies between front and
  // glass, and the mouse-transparent root gives nullptr.
  for (const Case& c : cases) {
    EXPECT_EQ(root.HitTest(c.at.x, c.at.y), c.hit) << c.at.x << "," << c.at.y;
  }
}

}  // namespace
