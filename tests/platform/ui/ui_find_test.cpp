/*
 * Tests the queries that tell which texts and buttons a player can see and press right now, and
 * how a button is found by its label. Each test builds a small widget tree under a full-screen
 * canvas and asks VisibleTexts, VisibleButtons or FindButton, mostly without running a frame, so
 * the answers must follow the tree as it stands. Frames are run just where tweens and animators
 * have to advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/input/input.h"
#include "platform/scene/fields.h"
#include "platform/tween/tween.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx {
namespace {

// A 1280x720 screen (canvas units are 1920x1080) with widgets made in code; no drawing needed.
class UiFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    Canvas::SetScreenSize({1280, 720});
    world.GetSystem<UiSystem>();
    canvas = Root("Canvas", 0);
  }

  // The anchors span the whole parent and sizeDelta is zero, so the root fills the screen;
  // sortOrder decides which root lies on top.
  GameObject* Root(const char* name, int sortOrder) {
    GameObject* c = world.CreateObject(name);
    auto* rt = c->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    c->AddComponent<Canvas>()->sortOrder = sortOrder;
    return c;
  }
  GameObject* Widget(const char* name, GameObject* parent, Vector2 size, Vector2 pos) {
    GameObject* g = world.CreateObject(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return g;
  }
  Text* Label(GameObject* parent, const char* words) {
    GameObject* g = Widget("Label", parent, {300, 100}, {0, 0});
    auto* t = g->AddComponent<Text>();
    t->text = words;
    // Keeps the label from taking presses, so a button's own text does not count as something
    // covering it.
    t->raycastTarget = false;
    return t;
  }
  Button* MakeButton(const char* name, GameObject* parent, const char* words, Vector2 pos = {0, 0}) {
    GameObject* g = Widget(name, parent, {300, 100}, pos);
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    Label(g, words);
    return b;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const ShownText& t : VisibleTexts(world)) out.push_back(t.value);
    return out;
  }
  // The pointer leads into the caller's list and holds as long as that list is neither changed nor
  // destroyed. Taking a non-const reference keeps a temporary from being passed. An unknown name
  // gives null.
  const ShownButton* Shown(std::vector<ShownButton>& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const ShownButton& b) { return b.name == name; });
    return it == list.end() ? nullptr : &*it;
  }

  World world;
  GameObject* canvas = nullptr;
};

TEST_F(UiFindTest, OnlyTextThatIsDrawnOnTheScreenIsVisible) {
  struct Case {
    const char* what;
    std::function<void(GameObject& canvas, Text&)> hide;
  };
  // Each entry hides the label in one way and gets both the canvas and the text, since the cause
  // may sit on the text, its panel or the root.
  const Case cases[] = {
      {"its object is inactive", [](GameObject&, Text& t) { t.gameObject().SetActive(false); }},
      {"a parent is inactive", [](GameObject&, Text& t) { t.transform().Parent()->gameObject().SetActive(false); }},
      {"the text is disabled", [](GameObject&, Text& t) { t.SetEnabled(false); }},
      {"its canvas is disabled", [](GameObject& c, Text&) { c.GetComponent<Canvas>()->SetEnabled(false); }},
      {"a nested canvas is disabled",
       [](GameObject&, Text& t) { t.transform().Parent()->gameObject().AddComponent<Canvas>()->SetEnabled(false); }},
      {"it is faded out", [](GameObject&, Text& t) { t.color.a = 0; }},
      {"its tint is see-through", [](GameObject&, Text& t) { t.tint.a = 0.01f; }},
      {"it is scaled to nothing", [](GameObject&, Text& t) { t.transform().localScale = Vector3::Zero(); }},
      {"it is off the screen", [](GameObject&, Text& t) { t.Rect()->SetAnchoredPosition({1400, 0}); }},
      {"a mask clips it away",
       [](GameObject&, Text& t) {
         t.transform().Parent()->gameObject().AddComponent<Mask>();
         // The panel reaches 150 units up from its centre, while the 100 high text now spans 350
         // to 450, so nothing of it is left inside the mask.
         t.Rect()->SetAnchoredPosition({0, 400});
       }},
      {"it is blank", [](GameObject&, Text& t) { t.text = " \n\t"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* panel = Widget("Panel", canvas, {600, 300}, {0, 0});
    Text* text = Label(panel, "Hello\nthere");
    // Checked before hiding, so that the empty list afterwards can be put down to this one cause.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Hello\nthere"});
    c.hide(*canvas, *text);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    // One case disables the shared canvas, which would make the following cases fail at their
    // first check. All other changes go away with the panel.
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    // Must be gone at once: the next round reads the texts with no frame in between, and a
    // leftover label could show up in its list.
    world.DestroyImmediate(panel);
  }
}

TEST_F(UiFindTest, TextHalfUnderAMaskShowsOnlyItsVisiblePart) {
  GameObject* list = Widget("List", canvas, {600, 300}, {0, 0});
  list->AddComponent<Mask>();
  Text* row = Label(list, "Level 4");
  row->Rect()->SetAnchoredPosition({0, 150});  // half above the list's top edge
  std::vector<ShownText> shown = VisibleTexts(world);
  ASSERT_EQ(shown.size(), 1u);
  Rect mask = list->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(shown[0].screen.YMax(), mask.YMax(), 0.5f);
  // The row spans 100 to 200 units and the list ends at 150, so 50 units remain, which is 33.3
  // pixels at 720 of 1080.
  EXPECT_NEAR(shown[0].screen.h, 50 * 720.0f / 1080.0f, 0.5f);
}

TEST_F(UiFindTest, ButtonsAreNamedByAnyOfTheirShownTextsOrTheirObjectName) {
  Button* level = MakeButton("Level3", canvas, "SKIP\n  LEVEL", {0, 200});
  // Fetched before more labels are added, while the button has just this one text to find.
  Text* hidden = level->gameObject().GetComponentInChildren<Text>();
  hidden->SetEnabled(false);
  Label(&level->gameObject(), "3");
  Label(&level->gameObject(), "Nutty   loop\nnight");
  std::vector<ShownButton> buttons = VisibleButtons(world);
  ASSERT_EQ(buttons.size(), 1u);
  // Runs of spaces and line breaks become one space, and the disabled text is left out.
  EXPECT_EQ(buttons[0].texts, (std::vector<std::string>{"3", "Nutty loop night"}));
  EXPECT_EQ(buttons[0].Label(), "3 / Nutty loop night");
  // A label matches one whole shown text or the object name, whatever its letter case and white
  // space.
  for (const char* label : {"3", "nutty loop night", "NUTTY LOOP NIGHT", "Nutty loop\nnight", "Level3", "level3"}) {
    EXPECT_TRUE(ButtonMatches(buttons[0], label)) << label;
  }
  // Refused in turn: a part of a text, a text that is not shown, the joined label, and a part of
  // the object name.
  for (const char* label : {"Nutty", "skip level", "3 / Nutty loop night", "Level"}) {
    EXPECT_FALSE(ButtonMatches(buttons[0], label)) << label;
  }
  hidden->SetEnabled(true);
  // The text comes back in first place, so the order follows the children and not the time of
  // enabling.
  EXPECT_EQ(VisibleButtons(world)[0].Label(), "SKIP LEVEL / 3 / Nutty loop night");
}

TEST_F(UiFindTest, DisabledAndCoveredButtonsAreListedButNotFound) {
  Button* locked = MakeButton("Locked", canvas, "PLAY", {0, 300});
  locked->interactable = false;
  MakeButton("Under", canvas, "PLAY", {0, 0});
  // The cover is 400x200 and drawn later than the 300x100 button below it, so no part of that
  // button can be pressed.
  GameObject* cover = Widget("Cover", canvas, {400, 200}, {0, 0});
  cover->AddComponent<Image>();
  Button* free = MakeButton("Free", canvas, "PLAY", {0, -300});
  // Text over a button does not take its presses.
  Label(canvas, "over it")->Rect()->SetAnchoredPosition({0, -300});

  std::vector<ShownButton> buttons = VisibleButtons(world);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_FALSE(Shown(buttons, "Locked")->enabled);
  EXPECT_TRUE(Shown(buttons, "Under")->enabled);
  EXPECT_TRUE(Shown(buttons, "Under")->covered);
  EXPECT_FALSE(Shown(buttons, "Free")->covered);
  // All three say PLAY, but one is disabled and one covered, which leaves a single candidate; the
  // lower case also checks the matching.
  auto found = FindButton(world, "play");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->widget, free);

  world.DestroyImmediate(cover);
  locked->interactable = true;
  // Of several that are pressable, the one drawn last is on top.
  EXPECT_EQ(FindButton(world, "play")->widget, free);
  GameObject* dialog = Root("Dialog", 5);
  // It lies 350 to 650 units right of the centre and overlaps none of the others, so it is chosen
  // for its canvas order and not for covering them.
  Button* onTop = MakeButton("OnTop", dialog, "Play", {500, 0});
  EXPECT_EQ(FindButton(world, "play")->widget, onTop);
}

TEST_F(UiFindTest, AButtonPartlyScrolledAwayIsPressedInItsVisiblePart) {
  GameObject* list = Widget("List", canvas, {600, 300}, {0, 0});
  list->AddComponent<Mask>();
  list->AddComponent<Image>();
  // Centred on the mask's top edge: the button spans 100 to 200 and shows from 100 to 150, so its
  // full centre would be a poor place to press.
  Button* row = MakeButton("Row", list, "Level 4", {0, 150});
  auto found = FindButton(world, "Level 4");
  ASSERT_TRUE(found);
  Rect mask = list->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(mask.Contains(found->Centre()));
  // The point must also work in practice: a press there has to reach the row and not the list's
  // own image behind it.
  EXPECT_EQ(world.GetSystem<UiSystem>().PressTarget(found->Centre()), row);
  row->GetComponent<RectTransform>()->SetAnchoredPosition({0, 400});
  EXPECT_FALSE(FindButton(world, "Level 4"));
}

TEST_F(UiFindTest, AButtonOnItsWayInIsNotPressableUntilItSettles) {
  GameObject* panel = Widget("Panel", canvas, {800, 600}, {0, 0});
  MakeButton("Go", panel, "GO");
  auto settling = [&] {
    std::vector<ShownButton> buttons = VisibleButtons(world);
    EXPECT_EQ(buttons.size(), 1u);
    // A failed EXPECT does not stop the lambda, so the emptiness test is needed before the first
    // element is read.
    return !buttons.empty() && buttons[0].settling;
  };
  EXPECT_FALSE(settling());
  // A slide of the panel that waits before it starts still counts: the button is about to move.
  Tween::MoveTo(panel, TweenArgs{}.Position({0, 0, 0}).IsLocal().Time(0.3f).Delay(0.2f));
  EXPECT_TRUE(settling());
  EXPECT_FALSE(FindButton(world, "GO"));
  // Delay and slide take 0.5 s together, which is 30 frames; one more absorbs rounding.
  for (int i = 0; i < 31; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_FALSE(settling());
  EXPECT_TRUE(FindButton(world, "GO"));
  // A pulse that never ends does not hold it back.
  Tween::ScaleTo(panel, TweenArgs{}.Scale({1.05f, 1.05f, 1}).Time(0.5f).Loop(LoopType::PingPong));
  EXPECT_FALSE(settling());

  // In grows the panel from half to full size in 0.4 s and then passes on to Idle, which loops
  // without moving anything.
  auto c = AnimatorController::Parse(Json::parse(R"({
    "default": "In",
    "states": {"In": {"next": "Idle", "tracks": [{"property": "scale", "keys": [[0, [0.5, 0.5, 1]], [0.4, [1, 1, 1]]]}]},
               "Idle": {"loop": true}}})"), "find-test");
  ASSERT_TRUE(c) << c.error();
  AnimatorController::Put("find-test-in", c.value());
  // Ends the endless pulse first, so that it does not write the same scale as the animator's
  // track.
  Tween::Stop(panel);
  auto* animator = panel->AddComponent<Animator>();
  animator->controller = "find-test-in";
  // Runs one frame with the animator in place before the button is judged.
  world.Frame(1.0f / 60.0f);
  EXPECT_TRUE(settling());
  // Another 0.5 s is enough for the 0.4 s clip to end and Idle to take over.
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_FALSE(settling());
}

}  // namespace
}  // namespace zx
