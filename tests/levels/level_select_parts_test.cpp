/*
 * Checks the components that surround the level select screen: map buttons and the paths between
 * them, the pointer, the swaying camera, the tab highlight, the tab strip and the handler that
 * switches level canvases. A test opens the scene first, since the hub, the canvas and the main
 * camera come from it, then adds its own widgets and wires their fields. The new components settle
 * during the next stepped frame, so a test calls Frames before it reads their state. From there it
 * drives them by method calls, messages or further frames and compares positions, colours and
 * active flags.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/res.h"
#include "level_select_fixture.h"
#include "levels/level_select_camera.h"
#include "levels/level_select_map.h"
#include "levels/level_select_panels.h"
#include "levels/level_select_tabs.h"
#include "platform/ui/graphic.h"

namespace zx {
namespace {

// The screen's companions, each on objects made here beside the test scene's hub and screen.
class LevelSelectPartsTest : public test::LevelSelectTest {
 protected:
  GameObject* Widget(const std::string& name, Transform* parent, Vector2 size, Vector2 position = {}) {
    GameObject* g = world->CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return g;
  }
  // Uses the lookup result at once, so Open() must have loaded the scene before this or MapButton
  // is called.
  Transform* Canvas() { return &Find("MainMenuCanvas")->transform(); }

  // A map-style button whose name label is its child "LevelName".
  LevelButtonScript* MapButton(Theme theme, int number) {
    // The label is in place before the button component is added, and theme and number are set
    // right after it. Callers then step a frame before they read the lock or the name.
    GameObject* g = Widget("Map " + std::to_string(number), Canvas(), {120, 120});
    Widget("LevelName", &g->transform(), {200, 60})->AddComponent<Text>();
    auto* b = g->AddComponent<LevelButtonScript>();
    b->levelTheme = theme;
    b->levelNumber = number;
    return b;
  }
};

TEST_F(LevelSelectPartsTest, MapButtonOneIsNeverLockedAndTheNextOnesFollowTheCatalogue) {
  Open();
  // Port is closed, yet its first button opens; its second waits for level index 1.
  LevelButtonScript* first = MapButton(Theme::EPort, 1);
  LevelButtonScript* second = MapButton(Theme::EPort, 2);
  Frames(1);
  EXPECT_FALSE(first->amILocked);
  ASSERT_TRUE(first->lockObj);
  EXPECT_FALSE(first->lockObj->ActiveSelf());
  EXPECT_FLOAT_EQ(first->lockObj->transform().localScale.x, 0.5f);
  EXPECT_EQ(first->levelname->text, "Get a lift");
  EXPECT_TRUE(second->amILocked);
  EXPECT_TRUE(second->lockObj->ActiveSelf());
  EXPECT_EQ(second->levelname->text, "") << "a locked button keeps its name hidden";

  levels().SetLevelOpen(Theme::EPort, 1);
  // A new button is made for the same level, so the check covers what a button finds when it
  // starts after the catalogue has changed, not whether `second` updates itself.
  LevelButtonScript* again = MapButton(Theme::EPort, 2);
  Frames(1);
  EXPECT_FALSE(again->amILocked);
  EXPECT_FALSE(again->lockObj->ActiveSelf());
  EXPECT_EQ(again->levelname->text, "Careful after lift");
}

TEST_F(LevelSelectPartsTest, MapButtonsTakeTheHubsLockTemplate) {
  Open();
  // The prefab is registered and named in the hub's list before the button exists, because the
  // button has its lock by the end of its first frame.
  PrefabLibrary::Put("test/lock", Json::parse(R"({"root": {"name": "OwnLock", "components": [{"type": "RectTransform"}]}})"));
  GameData::data->mResources->miscellaneous = {"test/lock"};
  LevelButtonScript* b = MapButton(Theme::EArizona, 3);
  Frames(1);
  ASSERT_TRUE(b->lockObj);
  EXPECT_EQ(b->lockObj->name, "OwnLock");
  EXPECT_EQ(b->lockObj->transform().Parent(), &b->transform());
}

TEST_F(LevelSelectPartsTest, MapButtonNames) {
  Open();
  struct Case {
    Theme theme;
    int number;
    const char* name;
  };
  // Button numbers count from 1, while the catalogue's level indexes count from 0. The cases
  // include a name with a line break and a theme that yields an empty name.
  const Case cases[] = {
      {Theme::EArizona, 3, "Great Jump"},    {Theme::ECity, 20, "Ultimate cop chase"}, {Theme::EGoldenGate, 1, "Ring after another"},
      {Theme::ERacing, 1, "Arizona Race 1"}, {Theme::ERacing, 12, "The City Race 1"},  {Theme::ERacing, 49, "The City Race 3"},
      {Theme::ECopChase, 4, "Cop\nchase 4"}, {Theme::EApocalypse, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelButtonScript::NameFor(c.theme, c.number), c.name) << EnumName(c.theme) << " " << c.number;
  }
}

TEST_F(LevelSelectPartsTest, WastelandButtonsAndPathsBeyondTheLevelCountGoAway) {
  Open();
  LevelButtonScript* inside = MapButton(Theme::EApocalypse, 4);
  LevelButtonScript* beyond = MapButton(Theme::EApocalypse, 5);
  LevelButtonScript* otherTheme = MapButton(Theme::EPort, 5);
  GameObject* path = Widget("Path 5", Canvas(), {40, 10});
  path->AddComponent<Image>();
  path->AddComponent<LevelConnectionImage>()->levelNumber = 5;
  GameObject* pathInside = Widget("Path 4", Canvas(), {40, 10});
  pathInside->AddComponent<Image>();
  pathInside->AddComponent<LevelConnectionImage>()->levelNumber = 4;
  Frames(1);
  // The same limit goes to every object. With 4, button 4 stays and button 5 goes, while Port's
  // button 5 stays because the limit concerns the wasteland only. Paths are judged by the alpha of
  // their image, not by their active flag.
  for (GameObject* g : {&inside->gameObject(), &beyond->gameObject(), &otherTheme->gameObject(), path, pathInside}) {
    g->SendMessage("NumberOfApocalypticLevels", 4);
  }
  EXPECT_TRUE(inside->gameObject().ActiveSelf());
  EXPECT_FALSE(beyond->gameObject().ActiveSelf());
  EXPECT_TRUE(otherTheme->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(path->GetComponent<Image>()->color.a, 0);
  EXPECT_FLOAT_EQ(pathInside->GetComponent<Image>()->color.a, 1);
}

TEST_F(LevelSelectPartsTest, ThePointerBobsBelowItsStartAndFacesTheCamera) {
  Open();
  GameObject* camera = Find("Main Camera");
  GameObject* pointer = world->CreateObject("Pointer");
  pointer->transform().localPosition = {4, 10, 0};
  auto* bob = pointer->AddComponent<LevelPointerMovement>();
  // Both extremes begin at the start height of 10, so they widen only when the pointer really
  // moves.
  float lowest = 10, highest = 10;
  bool cameBack = false;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    float y = pointer->transform().Position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    // Counts as a return only if the pointer has already been below 7.5 and is now above 9.5, so
    // the first frames near the top cannot satisfy it.
    if (lowest < 7.5f && y > 9.5f) cameBack = true;
    // The step stays between 10 and 20 units a second, which is about 0.167 to 0.333 per frame at
    // 60 frames a second.
    EXPECT_GE(bob->moveDelta, 10 * kFrame - 1e-5f);
    EXPECT_LE(bob->moveDelta, 20 * kFrame + 1e-5f);
  }
  EXPECT_TRUE(cameBack);
  EXPECT_LT(lowest, 7.0f);
  // The travel is 3 units, and the pointer may overshoot either end by one largest step: no lower
  // than about 10 - 3 - 0.333 = 6.67 and no higher than about 10.33.
  EXPECT_GT(lowest, 10 - 3 - 20 * kFrame - 1e-3f);
  EXPECT_LT(highest, 10 + 20 * kFrame + 1e-3f);
  Vector3 toCamera = (camera->transform().Position() - pointer->transform().Position()).Normalized();
  // A dot product above 0.999 means the two unit directions differ by less than about 2.6 degrees.
  EXPECT_GT(Dot(pointer->transform().Forward(), toCamera), 0.999f);
}

TEST_F(LevelSelectPartsTest, TheMenuCameraSwaysAroundItsStartRotation) {
  Open();
  auto* sway = Find("Main Camera")->GetComponent<CameraLevelSelectScript>();
  ASSERT_NE(sway, nullptr);
  // Measured from the stored start rotation, since Open() has already stepped two frames and the
  // camera may have left it.
  Quaternion start = sway->origRotation;
  float widest = 0;
  // sin reaches its peak at 7.85 s of sway.
  for (int i = 0; i < 480; ++i) {
    Frames(1);
    Quaternion q = Find("Main Camera")->transform().Rotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    widest = std::max(widest, Angle(q, start));
  }
  // 482 is the 480 frames of the loop plus the two that Open() steps: 0.2 * 482 / 60 is about
  // 1.607, just past the sine's peak at 1.571.
  EXPECT_NEAR(sway->runningNumber, 0.2f * 482 * kFrame, 1e-3f);
  EXPECT_GT(widest, 10.0f);
  EXPECT_LT(widest, 13.0f);
}

TEST_F(LevelSelectPartsTest, TheTabHighlightFollowsTheChosenTabAndPulses) {
  Open();
  auto* highlight = Find("TabHighlight")->GetComponent<SelectedThemeButtonHighlight>();
  Image& img = *highlight->theImg;
  screen().OpenTheme(3);
  // Low starts at the top of the alpha range and high at the bottom, so the sampled frames set
  // both.
  float low = 1, high = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    low = std::min(low, img.color.a);
    high = std::max(high, img.color.a);
  }
  EXPECT_NEAR(low, 0.5f, 0.021f);
  EXPECT_FLOAT_EQ(high, 1.0f);
  float tabX = screen().buttons[3]->GetComponent<RectTransform>()->ScreenRect().Center().x;
  EXPECT_NEAR(highlight->GetComponent<RectTransform>()->ScreenRect().Center().x, tabX, 0.5f);

  // Swiped aside with the area, it neither pulses nor moves on to the newly chosen tab.
  float before = img.color.a;
  screen().GetComponent<RectTransform>()->SetAnchoredPosition({900, 0});
  screen().OpenTheme(0);
  Frames(3);
  EXPECT_FLOAT_EQ(img.color.a, before);
  // The tab's position is read again after the shift, so the comparison holds wherever the tab now
  // stands.
  tabX = screen().buttons[3]->GetComponent<RectTransform>()->ScreenRect().Center().x;
  EXPECT_NEAR(highlight->GetComponent<RectTransform>()->ScreenRect().Center().x, tabX, 0.5f);
}

TEST_F(LevelSelectPartsTest, TabStripSelectsOneTabAndLinesTheOthersUpAgainstIt) {
  Open();
  GameObject* strip = Widget("ThemeStrip", Canvas(), {600, 100});
  auto* handler = strip->AddComponent<ThemeControlHandler>();
  std::vector<AdjustLevelSelectElement*> tabs;
  std::vector<GameObject*> canvases;
  for (int i = 0; i < 3; ++i) {
    // Centres at -200, 0 and 200 with a width of 80 leave gaps between the tabs, so edges that
    // touch later must come from the handler.
    GameObject* tab = Widget("Tab" + std::to_string(i), &strip->transform(), {80, 80}, {static_cast<float>(-200 + 200 * i), 0});
    tabs.push_back(tab->AddComponent<AdjustLevelSelectElement>());
    tabs.back()->myType = static_cast<LevelMenuItems>(i);
    canvases.push_back(Widget("Levels" + std::to_string(i), Canvas(), {1920, 800}));
    tabs.back()->theCanvasToOpen = canvases.back();
    handler->controlButtons.emplace_back(tab);
  }
  for (int i = 0; i < 3; ++i) {
    // Neighbours are linked in a second pass because a tab's right neighbour does not exist yet
    // while the first loop runs. The outer tabs keep one side unattached.
    if (i > 0) tabs[static_cast<size_t>(i)]->leftAttachment = &tabs[static_cast<size_t>(i - 1)]->gameObject();
    if (i < 2) tabs[static_cast<size_t>(i)]->rightAttachment = &tabs[static_cast<size_t>(i + 1)]->gameObject();
  }
  Frames(1);
  EXPECT_EQ(tabs[2]->EnableViewName(), "enableviewCity");
  EXPECT_EQ(tabs[0]->DismissViewName(), "dismissviewArizona");
  for (GameObject* c : canvases) EXPECT_FALSE(c->ActiveSelf());

  handler->SelectControl(1);
  handler->SelectControl(7);  // no such tab
  auto rect = [&](int i) { return tabs[static_cast<size_t>(i)]->GetComponent<RectTransform>(); };
  EXPECT_TRUE(tabs[1]->amISelected);
  EXPECT_FALSE(tabs[0]->amISelected);
  // The chosen tab grows from 80 to 100, which is why the edge sums below use a half width of 50
  // for it and 40 for the others.
  EXPECT_FLOAT_EQ(rect(1)->Size().x, 100);
  EXPECT_FLOAT_EQ(rect(0)->Size().x, 80);
  // Edges touch: tab 0's right edge is tab 1's left edge, and so on.
  EXPECT_NEAR(rect(0)->AnchoredPosition().x + 40, rect(1)->AnchoredPosition().x - 50, 1e-3f);
  EXPECT_NEAR(rect(2)->AnchoredPosition().x - 40, rect(1)->AnchoredPosition().x + 50, 1e-3f);
  EXPECT_TRUE(canvases[1]->ActiveSelf());
  EXPECT_FALSE(canvases[0]->ActiveSelf());
  // Its canvas opens half a screen to the left of its parent's middle.
  float parentX = Canvas()->gameObject().GetComponent<RectTransform>()->ScreenRect().Center().x;
  EXPECT_NEAR(canvases[1]->GetComponent<RectTransform>()->ScreenRect().Center().x, parentX - 640, 0.5f);

  handler->SelectControl(0);
  EXPECT_TRUE(tabs[0]->amISelected);
  EXPECT_FALSE(tabs[1]->amISelected);
  EXPECT_FALSE(canvases[1]->ActiveSelf());
  EXPECT_NEAR(rect(1)->AnchoredPosition().x - 40, rect(0)->AnchoredPosition().x + 50, 1e-3f);
  // Tab 2 lines up against tab 1, its direct neighbour, and not against the chosen tab 0. Both are
  // unselected, so both half widths are 40.
  EXPECT_NEAR(rect(2)->AnchoredPosition().x - 40, rect(1)->AnchoredPosition().x + 40, 1e-3f);
}

TEST_F(LevelSelectPartsTest, LevelCanvasSwitchesBetweenChooserAndThemePanels) {
  Open();
  // Raised beforehand so that the check after the first frame proves the handler lowers it.
  engine().isTestDriveGame = true;
  GameObject* holder = Widget("LevelCanvas", Canvas(), {100, 100});
  auto* handler = holder->AddComponent<SelectLevelUIHandler>();
  GameObject* chooser = Widget("Chooser", Canvas(), {100, 100});
  // Hidden from the start, so Back() has to be what shows it.
  chooser->SetActive(false);
  std::vector<GameObject*> panels;
  for (int i = 0; i < 3; ++i) {
    panels.push_back(Widget("ThemeLevels" + std::to_string(i), Canvas(), {100, 100}));
    handler->themeLevelsPanel.emplace_back(panels.back());
  }
  handler->selectThemeCanvas = chooser;
  Frames(1);
  EXPECT_FALSE(engine().isTestDriveGame);
  for (GameObject* p : panels) EXPECT_FALSE(p->ActiveSelf());

  handler->ShowThemeLevels(2);
  EXPECT_TRUE(panels[2]->ActiveSelf());
  EXPECT_FALSE(chooser->ActiveSelf());
  handler->Back();
  EXPECT_FALSE(panels[2]->ActiveSelf());
  EXPECT_TRUE(chooser->ActiveSelf());

  handler->ReturnToMainMenu();
  EXPECT_TRUE(engine().mainMenuLaunchToGarage);
  // Counting from 0, entry 1 of the fixture's build list is "MainMenu". The loading scene only
  // becomes active in the following frame.
  EXPECT_EQ(engine().currentSceneToLoad, 1);
  Frames(1);
  EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene");
}

}  // namespace
}  // namespace zx
