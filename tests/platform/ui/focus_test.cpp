/*
 * Tests keyboard-style navigation over UI widgets: which widget holds the ring, how actions move
 * it or click, and when it hides. The fixture builds one world with a canvas of named buttons and
 * a slider, then drives it through Step, which opens an input frame, feeds events and runs the
 * world once. Tap and LeftToTheGame build a press and its release from two such steps. The tests
 * then read the state back by widget name through Focused and the clicks map.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_batch.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx {
namespace {

constexpr float kFrame = 1.0f / 60;

// A 1280x720 screen with a row of buttons A B C, D under B and a slider S under A, and beside
// them buttons no press could reach: E off the screen, F under a cover, G kept out of
// navigation, H not interactable.
class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    AppInfo::SetScreenSize(1280, 720);
    world.GetSystem<UiSystem>();
    nav = &world.GetSystem<FocusNavigation>();
    canvas = MakeCanvas("Canvas", 0);
    // Positions are offsets from the canvas centre, y upwards. A, B and C share one row, D lies
    // 300 below B, and F, G and H lie 300 above the row, where a move up from it would land if
    // they could be reached.
    for (auto [name, x, y] : {std::tuple{"A", -400, 0}, {"B", 0, 0}, {"C", 400, 0}, {"D", 0, -300}, {"E", 2000, 0},
                              {"F", 0, 300}, {"G", -400, 300}, {"H", 400, 300}}) {
      buttons[name] = MakeButton(name, canvas, {static_cast<float>(x), static_cast<float>(y)});
    }
    // Made after F, so it is drawn over it, and at 300x160 it hides the whole 240x120 button.
    Widget("Cover", canvas, {0, 300}, {300, 160})->AddComponent<Image>();
    buttons["G"]->navigable = false;
    buttons["H"]->interactable = false;
    GameObject* s = Widget("S", canvas, {-400, -300}, {300, 60});
    s->AddComponent<Image>();
    slider = s->AddComponent<Slider>();
    slider->value = 0.5f;
    // Every test starts with one frame already run and no input in it.
    Step();
  }
  GameObject* MakeCanvas(const char* name, int order) {
    GameObject* c = world.CreateObject(name);
    auto* rt = c->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    c->AddComponent<Canvas>()->sortOrder = order;
    return c;
  }
  GameObject* Widget(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* g = world.CreateObject(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return g;
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos) {
    GameObject* g = Widget(name.c_str(), parent, pos, {240, 120});
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    // The name is captured by value, because the listener outlives the reference parameter.
    b->onClick.AddListener([this, name] { ++clicks[name]; });
    return b;
  }
  void Step(const std::function<void()>& feed = {}) {
    // The input frame has to be opened before the feed, so that the fed events belong to the frame
    // the world then runs.
    Input::BeginFrame();
    if (feed) feed();
    world.Frame(kFrame);
  }
  // Press and release fall in two separate frames, so the world sees the action held once before
  // it goes up.
  void Tap(Action a) {
    Step([a] { Input::SetAction(a, true, PressSource::Script); });
    Step([a] { Input::SetAction(a, false, PressSource::Script); });
  }
  // Gives an empty string when nothing is focused, so a comparison fails plainly instead of
  // dereferencing null.
  std::string Focused() const { return nav->Focused() ? nav->Focused()->gameObject().name : ""; }
  // The action was left to the game in the frame it went down.
  bool LeftToTheGame(Action a) {
    Step([a] { Input::SetAction(a, true, PressSource::Script); });
    // Asked between the two steps, since the answer concerns the frame of the press; the release
    // then leaves the action up for the next call.
    bool unused = FocusNavigation::Unused(a);
    Step([a] { Input::SetAction(a, false, PressSource::Script); });
    return unused;
  }

  World world;
  FocusNavigation* nav = nullptr;
  GameObject* canvas = nullptr;
  std::map<std::string, Button*> buttons;
  // Counts by button name. Reading a name that was never clicked inserts a zero, which lets a test
  // expect 0 without preparing the entry.
  std::map<std::string, int> clicks;
  Slider* slider = nullptr;
};

TEST_F(FocusTest, MovesGoToTheNearestReachableWidgetThatWay) {
  EXPECT_FALSE(nav->Showing());
  EXPECT_FALSE(LeftToTheGame(Action::Right)) << "the first press shows the ring";
  EXPECT_TRUE(nav->Showing());
  EXPECT_EQ(Focused(), "A") << "topmost, then leftmost, of what a press could reach";
  struct Move {
    Action action;
    const char* to;
  };
  // Traced by position: A (-400,0) goes right to B and C (400,0), down to D (0,-300), left to S
  // (-400,-300) and up to A again. The last Up stays on A because G above it is not navigable.
  for (Move m : {Move{Action::Right, "B"}, {Action::Right, "C"}, {Action::Down, "D"}, {Action::Left, "S"},
                 {Action::Up, "A"}, {Action::Up, "A"}}) {
    Tap(m.action);
    EXPECT_EQ(Focused(), m.to);
  }
  EXPECT_TRUE(LeftToTheGame(Action::Up)) << "nothing above A to go to";
  EXPECT_TRUE(LeftToTheGame(Action::Left));
  for (const char* never : {"E", "F", "G", "H"}) {
    // Focus is asked for directly here, without a move, so the widget has to be refused by the
    // reachability rules themselves.
    nav->Focus(buttons[never]);
    Step();
    EXPECT_NE(Focused(), never);
  }
}

TEST_F(FocusTest, ConfirmClicksTheWidgetInTheRingOnceAPress) {
  nav->Focus(buttons["B"]);
  Tap(Action::Confirm);
  EXPECT_EQ(clicks["B"], 1);
  // Down and up between two frames.
  Step([] {
    // The action is already up again when the world runs, so the click must come from the recorded
    // press and not from the held state.
    Input::SetAction(Action::Confirm, true, PressSource::Script);
    Input::SetAction(Action::Confirm, false, PressSource::Script);
  });
  EXPECT_EQ(clicks["B"], 2);
  // Held: the click comes with the release, and not when the ring moved away meanwhile.
  Step([] { Input::SetAction(Action::Confirm, true, PressSource::Script); });
  EXPECT_TRUE(buttons["B"]->Pressed());
  EXPECT_EQ(clicks["B"], 2);
  // Moves the ring from B to C while Confirm is still down. The release that follows must click
  // neither the button pressed nor the one now in the ring.
  Tap(Action::Right);
  Step([] { Input::SetAction(Action::Confirm, false, PressSource::Script); });
  EXPECT_EQ(clicks["B"], 2);
  EXPECT_EQ(clicks["C"], 0);
  EXPECT_FALSE(buttons["B"]->Pressed());
}

TEST_F(FocusTest, ADialogTakesTheRingAndGivesItBackWhenItCloses) {
  nav->Focus(buttons["C"]);
  GameObject* dialog = MakeCanvas("Dialog", 10);
  // At 4000x4000 on a canvas sorted above the first, this covers all the old buttons and leaves
  // just the dialog's own in reach.
  Widget("Dim", dialog, {0, 0}, {4000, 4000})->AddComponent<Image>();
  MakeButton("Yes", dialog, {-200, 0});
  // Yes is further left and would win the usual topmost, leftmost choice, so focus on No shows
  // that FocusFirst decides.
  MakeButton("No", dialog, {200, 0})->gameObject().AddComponent<FocusFirst>();
  Step();
  EXPECT_EQ(Focused(), "No") << "the dialog's own first choice";
  EXPECT_FALSE(LeftToTheGame(Action::Left));
  EXPECT_EQ(Focused(), "Yes");
  dialog->GetComponent<Canvas>()->SetEnabled(false);
  Step();
  EXPECT_EQ(Focused(), "C");
}

TEST_F(FocusTest, SlidersStepSidewaysTheMouseHidesTheRingAndTypingPausesIt) {
  nav->Focus(slider);
  Tap(Action::Right);
  EXPECT_FLOAT_EQ(slider->value, 0.6f);
  Tap(Action::Left);
  Tap(Action::Left);
  EXPECT_FLOAT_EQ(slider->value, 0.4f);
  EXPECT_EQ(Focused(), "S");

  Step([] { Input::SetMousePosition({100, 100}); });
  // The second position differs from the first by 40 and 20 pixels, a plain movement between two
  // frames.
  Step([] { Input::SetMousePosition({140, 120}); });
  EXPECT_FALSE(nav->Showing());
  // This press just brings the ring back. Had it also moved, the focus would have gone from S to
  // A.
  Tap(Action::Up);
  EXPECT_TRUE(nav->Showing());
  EXPECT_EQ(Focused(), "S") << "shown again where it was";

  GameObject* f = Widget("Field", canvas, {0, -150}, {300, 80});
  f->AddComponent<Image>();
  auto* field = f->AddComponent<InputField>();
  Step();
  field->Focus();
  // While the field is typed into, Up is withheld from the game and yet must not move the ring, so
  // S stays focused.
  EXPECT_FALSE(LeftToTheGame(Action::Up));
  EXPECT_FLOAT_EQ(slider->value, 0.4f);
  EXPECT_EQ(Focused(), "S");
}

TEST_F(FocusTest, TheRingIsDrawnAroundTheFocusedWidgetAboveTheCanvases) {
  nav->Focus(buttons["B"]);
  Step();
  GameObject* ring = world.Find("FocusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->GetComponent<FocusRing>()->target.Get(), buttons["B"]);
  UiBatch batch;
  UiSystem::Build(world, batch);
  Rect b = buttons["B"]->GetComponent<RectTransform>()->ScreenRect();
  // Started inside out, so that if no vertex lies above the button the checks below fail.
  float x0 = 1e9f, x1 = -1e9f;
  for (const ShapeVertex& v : batch.ShapeVertices()) {
    if (v.y > b.YMax() + 1) {  // the bars above the button
      x0 = std::min(x0, v.x);
      x1 = std::max(x1, v.x);
    }
  }
  EXPECT_LT(x0, b.x);
  EXPECT_GT(x1, b.XMax());
  Step([] { Input::SetMouseButton(0, true); });
  Step([] { Input::SetMouseButton(0, false); });
  EXPECT_FALSE(ring->ActiveSelf());
}

}  // namespace
}  // namespace zx
