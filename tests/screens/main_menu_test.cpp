/*
 * Plays the main menu through simulated input and checks the areas, dialogs, camera and scene
 * changes that follow. OpenMenu or OpenSettledMenu brings the menu up, with an optional callback
 * that prepares player, level or engine state before it opens. Clicks, keys and drags then go in
 * frame by frame, and extra frames let slides and glides finish before positions are compared. The
 * engine state carries requests between scenes, such as the area to open or the level to return
 * to, so several tests also check that a request is cleared once used.
 */
#include <algorithm>

#include "cameras/main_menu_camera.h"
#include "menu_fixture.h"
#include "platform/runtime/application.h"
#include "platform/ui/graphic.h"
#include "playerdata/local_data_manager.h"
#include "screens/settings_script.h"

namespace zx::test {
namespace {

// Failures come back as text instead of stopping the test, so a comparison that fails prints
// whether the file was unreadable or the key missing.
std::string SavedValue(const std::filesystem::path& file, const std::string& key) {
  auto pairs = LocalDataManager::Decode(ReadFile(file));
  if (!pairs) return "unreadable: " + pairs.error();
  for (const auto& [k, v] : pairs.value()) {
    if (k == key) return v;
  }
  return "missing";
}

using MainMenuTest = MenuTest;

TEST_F(MainMenuTest, ABrandNewPlayerRacesTheFirstLevelAndTheNextStartOpensTheGarage) {
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme01"));
  EXPECT_EQ(levels().CurrentTheme, Theme::EArizona);
  EXPECT_EQ(levels().CurrentLevel, 0);

  // The second start runs in a new world, so whatever marks the player as known has to come from
  // what the first start stored outside it.
  NewWorld();
  ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
  ASSERT_TRUE(FramesUntilScene("MainMenu"));
  Frames(10);
  EXPECT_TRUE(Find("GarageCanvas")) << "the garage is open";
  EXPECT_FALSE(Find("TitleScreen"));
  EXPECT_EQ(SelectedArea(), MenuItems::Garage);
  EXPECT_TRUE(engine().disableCarControl) << "the car on show is not for driving";
  GameObject* car = Find("GarageCharger");
  ASSERT_TRUE(car) << "the garage shows the selected car";
  EXPECT_EQ(car->tag, "car");
  EXPECT_EQ(Get<MainMenuCamera>("Main Camera")->target.Get(), Find("CarStand/CarSpot")) << "the camera turns around the stand";
}

// The arena button itself is pressed by the arena's race tests.
TEST_F(MainMenuTest, TheOnlineAreaShowsTheAccountAsDisconnectedAndDropsItsHintOnceArizonaTenIsOpen) {
  OpenMenu();
  Frames(2);
  EXPECT_TRUE(Find("LockHint"));
  GameObject* account = Find("Account");
  ASSERT_NE(account, nullptr);
  Transform* status = account->transform().Find("Status");
  ASSERT_NE(status, nullptr);
  Text* text = status->gameObject().GetComponent<Text>();
  EXPECT_EQ(text->text, "Disconnected");
  EXPECT_EQ(text->color, Color(1, 0, 0));
  auto* arena = Get<Button>("ArenaButton");
  ASSERT_NE(arena, nullptr);
  EXPECT_TRUE(arena->interactable);

  NewWorld();
  // Levels count from zero, so index 9 is the tenth Arizona level.
  OpenMenu([&] { levels().SetLevelOpen(Theme::EArizona, 9); });
  Frames(2);
  EXPECT_FALSE(Find("LockHint"));
}

TEST_F(MainMenuTest, ASavedFirstLaunchFlagSendsTheMenuStraightIntoTheFirstLevel) {
  OpenMenu([&] {
    engine().firstTimeLaunch = true;
    // Some level other than the first, so that the 0 below proves the menu reset it and did not
    // just find it there.
    levels().CurrentLevel = 4;
  });
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme01"));
  EXPECT_EQ(levels().CurrentLevel, 0);
  EXPECT_FALSE(engine().firstTimeLaunch);
  // The cleared flag has to reach the file too, or the next start would skip the menu again.
  EXPECT_EQ(SavedValue(dir.path() / "data" / "data.dat", "firstTimeLaunch"), "False");
}

TEST_F(MainMenuTest, TheCameraGlidesInForACarAndOutAfterHalfASecondForTheTallOnes) {
  struct Case {
    int car;
    bool tall;
  };
  // One ordinary car and one tall one. After 20 frames the camera has come more than a unit closer
  // to the first but has hardly moved for the second. After 60 more it rests at d1 or d3.
  for (Case c : {Case{0, false}, Case{static_cast<int>(CarType::ECarMonsterBus), true}}) {
    SCOPED_TRACE(c.car);
    NewWorld();
    OpenMenu([&] {
      player().carsOpen[static_cast<size_t>(c.car)] = true;
      player().selectedCar = c.car;
    });
    Step();
    auto* cam = Get<MainMenuCamera>("Main Camera");
    ASSERT_TRUE(cam && cam->target);
    // Measured from the camera to its target, so the check does not depend on the angle the camera
    // has turned to by then.
    auto distance = [&] { return Distance(cam->transform().Position(), cam->target->transform().Position()); };
    float before = distance();
    Frames(20);
    if (c.tall) {
      EXPECT_NEAR(distance(), before, 0.2f) << "no glide into the close view";
    } else {
      EXPECT_LT(distance(), before - 1);
    }
    Frames(60);
    EXPECT_NEAR(distance(), c.tall ? cam->d3 : cam->d1, 0.3f);
  }
}

TEST_F(MainMenuTest, ComingBackForTheLevelsOpensTheGarageAndTheLevelsAreaATenthOfASecondLater) {
  OpenMenu([&] {
    engine().mainMenuLaunchTo = MenuItems::Levels;
    engine().mainMenuLaunchToGarage = true;
  });
  Step();
  EXPECT_TRUE(Find("GarageCanvas"));
  EXPECT_FALSE(engine().mainMenuLaunchToGarage);
  // The garage opens at once, but for the length of the delay no area is selected yet.
  EXPECT_EQ(Strip()->Selected(), nullptr);
  // Starts at 1 because the Step above already counts towards the delay. The limit of 60 ends the
  // loop if the area does not open, and the check after it then fails.
  int frames = 1;
  while (SelectedArea() != MenuItems::Levels && frames < 60) {
    Step();
    ++frames;
  }
  // The switch can happen just on a whole frame, hence the tolerance of one and a half frames.
  EXPECT_NEAR(frames * kFrame, MainMenuHandler::kAreaDelay, 1.5f * kFrame);
  EXPECT_EQ(engine().activeMainMenuItem, static_cast<int32_t>(MenuItems::Levels));
  Step();
  // Panels stand in the order of their tabs, one area width apart and counted from the selected
  // one. With Levels at 0, Garage lies one width to the left, and Shop, two places further on, two
  // widths to the right.
  EXPECT_FLOAT_EQ(PanelX("LevelsArea"), 0);
  EXPECT_FLOAT_EQ(PanelX("GarageArea"), -kAreaWidth);
  EXPECT_FLOAT_EQ(PanelX("ShopArea"), 2 * kAreaWidth);
  EXPECT_TRUE(Find("/MainMenuCanvas/GarageCanvas/Areas/LevelsArea/LevelSelect")) << "the area holds the level select";
}

TEST_F(MainMenuTest, TheBackKeyClosesTheOpenPanelDropsClosedOnesAndOtherwiseTogglesTheExitDialog) {
  OpenSettledMenu();
  ExitScript* exit = Exit();
  ASSERT_NE(exit, nullptr);
  EXPECT_FALSE(exit->Shown());
  Tap(Action::Back);
  EXPECT_TRUE(exit->Shown());
  Tap(Action::Back);
  EXPECT_FALSE(exit->Shown());

  // The info panel, open, closes first and the dialog stays shut.
  auto* info = Get<InfoScreen>("InfoCanvas");
  info->ToggleCanvas();
  Step();
  ASSERT_TRUE(Find("InfoPanel"));
  Tap(Action::Back);
  EXPECT_FALSE(Find("InfoPanel"));
  EXPECT_FALSE(exit->Shown());

  // Opened and closed again by its own button: both entries are left on the stack, closed.
  info->ToggleCanvas();
  Step();
  Click("InfoClose");
  EXPECT_FALSE(Find("InfoPanel"));
  EXPECT_EQ(engine().backStack.size(), 2u);
  // One press drops both closed entries and then goes on to the exit dialog. If it stopped at a
  // closed entry, the player would press the key without seeing anything happen.
  Tap(Action::Back);
  EXPECT_TRUE(engine().backStack.empty());
  EXPECT_TRUE(exit->Shown()) << "a stack of closed panels counts as empty";
}

TEST_F(MainMenuTest, TheExitDialogsNoClosesItAndYesEndsTheProgram) {
  OpenSettledMenu();
  Tap(Action::Back);
  Click("ExitNo");
  EXPECT_FALSE(Exit()->Shown());
  EXPECT_FALSE(QuitRequested());
  Tap(Action::Back);
  Click("ExitYes");
  EXPECT_TRUE(QuitRequested());
}

// Drags the garage area with the mouse or a finger from `from` through `path` (screen pixels,
// origin bottom left), checking `whileHeld` before the release.
struct Drag {
  Vector2 from;
  // One point per frame. An empty path makes a press and release on the same spot.
  std::vector<Vector2> path;
  bool finger = false;
};

class SwipeTest : public MenuTest {
 protected:
  // Sends one event per frame: the press at the start, a move for each point and the release on
  // the last point again, so the release adds no movement and the last step of the path sets the
  // final direction. A finger is reported anew in each of these frames, while the mouse button
  // changes just at the press and the release.
  void Swipe(const Drag& d) {
    auto press = [&](Vector2 p, TouchPhase phase) {
      if (d.finger) {
        Input::AddTouch({0, p, {}, phase});
      } else {
        Input::SetMousePosition(p);
        if (phase == TouchPhase::Began) Input::SetMouseButton(0, true);
        if (phase == TouchPhase::Ended) Input::SetMouseButton(0, false);
      }
    };
    Step([&] { press(d.from, TouchPhase::Began); });
    for (Vector2 p : d.path) Step([&] { press(p, TouchPhase::Moved); });
    Step([&] { press(d.path.empty() ? d.from : d.path.back(), TouchPhase::Ended); });
  }
  // From the middle of the screen sideways in steps of `step` pixels, until the garage panel
  // has moved `fraction` of a screen width, then `lastStep` pixels more.
  Drag Pull(float fraction, float step, float lastStep, bool finger = false) {
    Drag d{{kWidth / 2.0f, kHeight / 2.0f}, {}, finger};
    float pixelsPerUnit = kWidth / kAreaWidth;
    // The distance in pixels, plus the stretch that passes before a drag begins, plus one step in
    // reserve. That reserve makes up for a last step of the same size going back.
    float needed = std::abs(fraction) * kAreaWidth * pixelsPerUnit + AdjustElementPlace::kDragStart + std::abs(step);
    Vector2 at = d.from;
    // Steps are added until the sum reaches the needed distance. For a distance of 100 and a step
    // of 12 that makes nine steps, or 108 pixels.
    for (float moved = 0; moved < needed; moved += std::abs(step)) {
      at.x += step;
      d.path.push_back(at);
    }
    at.x += lastStep;
    d.path.push_back(at);
    return d;
  }
};

TEST_F(SwipeTest, APanelPulledFarEnoughTowardANeighbourSelectsItAndOtherwiseSnapsBack) {
  OpenSettledMenu();
  struct Case {
    const char* name;
    Drag drag;
    MenuItems after;
  };
  const float left = -12, right = 12;
  // A pull of about a third of the width counts if the last movement goes the same way, and one
  // past half the width counts even if it turns back. Garage is the first area, so pulling right
  // leads nowhere. Vertical drags and presses near the top edge do not move the areas.
  const Case cases[] = {
      {"to -0.3 W moving left", Pull(-0.3f, left, left), MenuItems::Levels},
      {"to -0.3 W, last move right", Pull(-0.32f, left, right), MenuItems::Garage},
      {"past -0.5 W, last move right", Pull(-0.56f, left, right), MenuItems::Levels},
      {"a finger to -0.3 W moving left", Pull(-0.3f, left, left, true), MenuItems::Levels},
      {"right with no area to the left", Pull(0.6f, right, right), MenuItems::Garage},
      {"up and down", {{640, 300}, {{640, 340}, {642, 420}, {640, 520}, {636, 560}}}, MenuItems::Garage},
      {"a press in the top 12 %", {{640, 650}, {{600, 650}, {450, 640}, {300, 640}, {150, 645}}}, MenuItems::Garage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip()->SelectControl(static_cast<int>(MenuItems::Garage));
    // Lets the slide back to the garage finish, so that the next drag starts from a panel at rest
    // and not from the previous case's movement.
    Frames(30);
    ASSERT_EQ(SelectedArea(), MenuItems::Garage);
    Swipe(c.drag);
    Frames(30);
    EXPECT_EQ(SelectedArea(), c.after);
    AdjustElementPlace* selected = Strip()->Selected();
    EXPECT_NEAR(selected->PanelX(), 0, 0.5f) << "the chosen area settles on screen";
    EXPECT_NEAR(PanelX("GarageArea"), c.after == MenuItems::Garage ? 0 : -kAreaWidth, 0.5f);
  }
}

TEST_F(SwipeTest, AStripThatIsTappedSlidesTheAreaInAndLinesTheOthersUp) {
  OpenSettledMenu();
  Click("ShopTab");
  EXPECT_EQ(SelectedArea(), MenuItems::Shop);
  // Checked straight after the click, while the slide is still under way. After the 20 frames
  // below it would already be at 0.
  EXPECT_GT(PanelX("ShopArea"), 0) << "it comes in from the right";
  Frames(20);
  EXPECT_NEAR(PanelX("ShopArea"), 0, 0.5f);
  // Shop is the fourth tab, so Online, the third, rests one width to the left and Garage, the
  // first, three widths.
  EXPECT_NEAR(PanelX("OnlineArea"), -kAreaWidth, 0.5f);
  EXPECT_NEAR(PanelX("GarageArea"), -3 * kAreaWidth, 0.5f);
  EXPECT_EQ(engine().activeMainMenuItem, static_cast<int32_t>(MenuItems::Shop));
  // The tabs sit edge to edge, the chosen one wide.
  std::vector<AdjustElementPlace*> tabs = {Tab("GarageTab"), Tab("LevelsTab"), Tab("OnlineTab"), Tab("ShopTab")};
  for (size_t i = 1; i < tabs.size(); ++i) {
    Rect a = tabs[i - 1]->GetComponent<RectTransform>()->ScreenRect(), b = tabs[i]->GetComponent<RectTransform>()->ScreenRect();
    // The right edge of one tab has to meet the left edge of the next although the chosen tab is
    // wider, so the widths and positions of the row must be updated together.
    EXPECT_NEAR(a.XMax(), b.x, 0.5f);
  }
  EXPECT_FLOAT_EQ(tabs[3]->GetComponent<RectTransform>()->sizeDelta.x, tabs[3]->selectedWidth);
  EXPECT_FLOAT_EQ(tabs[0]->GetComponent<RectTransform>()->sizeDelta.x, tabs[0]->basicWidth);
}

TEST_F(MainMenuTest, KeysMoveTheFocusAndSwitchAreasWhenItHasNowhereToGo) {
  OpenSettledMenu();
  auto* nav = world->FindSystem<FocusNavigation>();
  // This press just brings up the focus ring on Play and changes nothing else. The second press is
  // the one that moves.
  Tap(Action::Right);
  ASSERT_TRUE(nav->Showing()) << "the first press shows the ring";
  EXPECT_EQ(nav->Focused()->gameObject().name, "GaragePlay");
  EXPECT_EQ(SelectedArea(), MenuItems::Garage);
  Tap(Action::Right);
  EXPECT_EQ(SelectedArea(), MenuItems::Levels) << "nothing to the right of Play: the next area";
  Frames(20);
  Tap(Action::Left);
  Tap(Action::Left);
  Frames(20);
  EXPECT_EQ(SelectedArea(), MenuItems::Garage);

  // With a dialog over the strip the keys stay in the dialog.
  Tap(Action::Back);
  ASSERT_TRUE(Exit()->Shown());
  Tap(Action::Down);
  Tap(Action::Right);
  Tap(Action::Right);
  EXPECT_EQ(SelectedArea(), MenuItems::Garage);
  // The prefix accepts either button of the dialog, because what matters is that the focus stays
  // inside it.
  EXPECT_TRUE(nav->Focused() && nav->Focused()->gameObject().name.rfind("Exit", 0) == 0);
  Tap(Action::Back);

  // Confirm on Play starts the current level.
  levels().CurrentLevel = 2;
  // The level is opened too, so that Play has an open level to start. The 2 has to come back as
  // the scene to load.
  levels().SetLevelOpen(Theme::EArizona, 2);
  Frames(2);
  // The focus is set directly, so Confirm does not depend on where the earlier key presses left
  // it.
  nav->Focus(Get<Selectable>("GaragePlay"));
  Tap(Action::Confirm);
  ASSERT_TRUE(FramesUntilScene("_Scenes/Theme01"));
  EXPECT_EQ(engine().currentSceneToLoad, 2);
  EXPECT_FALSE(engine().disableCarControl);
}

TEST_F(MainMenuTest, TheSettingsButtonOpensTheSettingsScreenAndTheBackKeyClosesIt) {
  OpenSettledMenu();
  // Taken from the handler's field, so the screen can be examined while it is still closed.
  GameObject* screen = Get<MainMenuHandler>("MainMenuCanvas")->settingsCanvas.Get();
  ASSERT_NE(screen, nullptr);
  auto* settings = screen->GetComponent<SettingsScript>();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->IsOpen());
  Click("SettingsButton");
  EXPECT_TRUE(settings->IsOpen());
  Tap(Action::Back);
  EXPECT_FALSE(settings->IsOpen());
  EXPECT_FALSE(Exit()->Shown()) << "the back key closed the settings, not the game";
}

TEST_F(MainMenuTest, PlayInTheGarageGoesBackToTheLevelLeftForIt) {
  OpenSettledMenu();
  engine().launchToLevelFromGarage = 3;
  Click("GaragePlay");
  EXPECT_EQ(engine().currentSceneToLoad, 3);
  // Back at -1, which stands for no level, so a later Play does not return to level 3 again.
  EXPECT_EQ(engine().launchToLevelFromGarage, -1);
}

TEST_F(MainMenuTest, TheTitleScreenComesBackFromTheGarageAndItsPlayReturnsThere) {
  OpenSettledMenu();
  Click("HomeButton");
  EXPECT_FALSE(Find("GarageCanvas"));
  GameObject* title = Find("TitleScreen");
  ASSERT_NE(title, nullptr);
  GameObject* play = Find("PlayButton");
  float rest = 90;
  // The click has just been handled, so the button is still more than 100 units above its resting
  // height of 90. After 90 frames it has to be within one unit of it.
  EXPECT_GT(play->transform().localPosition.y, rest + 100) << "the buttons drop in from above";
  Frames(90);
  EXPECT_NEAR(play->transform().localPosition.y, rest, 1);
  Click("PlayButton");
  Frames(10);
  EXPECT_TRUE(Find("GarageCanvas"));
  EXPECT_FALSE(Find("TitleScreen"));
  // Title and garage share one scene, so going back and forth shows and hides canvases without
  // loading another scene.
  EXPECT_EQ(world->Scenes().ActiveName(), "MainMenu");
}

TEST_F(MainMenuTest, TheNameDialogTakesANewNameAndKeepsTheOldOneForABlankOne) {
  OpenSettledMenu();
  std::string before = player().PlayerName;
  auto* label = Get<Text>("NameLabel");
  EXPECT_EQ(label->text, before);
  EXPECT_FLOAT_EQ(label->transform().localScale.x, SetPlayername::kLabelScale);
  Click("ChangeName");
  auto* field = Get<InputField>("NameField");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->Focused()) << "ready for typing";
  // Typed characters are added to what the field holds, so it is emptied first. Otherwise the
  // spaces would be appended to text already there and the name would not be blank.
  field->text.clear();
  Step([] { Input::AddText("   "); });
  Click("NameOK");
  EXPECT_EQ(player().PlayerName, before);
  EXPECT_EQ(Get<Text>("Hint")->text, InputNameHandler::kNoLetters);
  ASSERT_TRUE(Find("NameField")) << "the dialog stays open";
  // The click on OK went to another control, so the field is clicked again before typing goes on.
  Click("NameField");
  field->text.clear();
  Step([] { Input::AddText("Dune Rider"); });
  Click("NameOK");
  EXPECT_EQ(player().PlayerName, "Dune Rider");
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Dune Rider");
  EXPECT_EQ(label->text, "Dune Rider");
  EXPECT_FALSE(Find("NameField"));

  // Return takes the name as OK does; leaving the field another way, as Cancel does, keeps the old.
  Click("ChangeName");
  // The pointer from the first opening is used again. That holds as long as closing the dialog
  // hides the field and does not destroy it.
  field->text.clear();
  Step([] { Input::AddText("Nobody"); });
  Click("NameCancel");
  EXPECT_EQ(player().PlayerName, "Dune Rider");
  Click("ChangeName");
  field->text.clear();
  Step([] { Input::AddText("Sand Ghost"); });
  // Press and release go into separate frames, so that the key is seen going down before it is let
  // go.
  Step([] { Input::SetKey(Key::Return, true); });
  Step([] { Input::SetKey(Key::Return, false); });
  EXPECT_EQ(player().PlayerName, "Sand Ghost");
  EXPECT_FALSE(Find("NameField"));
}

TEST_F(MainMenuTest, AGhostCarsNameLabelKeepsItsOwnText) {
  OpenSettledMenu();
  GameObject* ghost = world->CreateObject("Ghost");
  ghost->tag = "ghostcar";
  // The label sits two levels below the tagged object, so looking at the direct parent would not
  // be enough to recognise a ghost car.
  GameObject* body = world->CreateObject("Body", &ghost->transform());
  GameObject* tag = world->CreateObject("Label", &body->transform());
  auto* text = tag->AddComponent<Text>();
  text->text = "Rival";
  tag->AddComponent<SetPlayername>();
  Frames(2);
  EXPECT_EQ(text->text, "Rival");
  // A scale of 1 shows that the label was left alone altogether: the player's own label gets
  // kLabelScale along with its text.
  EXPECT_FLOAT_EQ(tag->transform().localScale.x, 1);
}

TEST_F(MainMenuTest, TheAreaTabsStayPutWhileATutorialCountsDown) {
  OpenSettledMenu();
  engine().startingTutorial = true;
  Click("LevelsTab");
  EXPECT_EQ(SelectedArea(), MenuItems::Garage);
  // The same click works once the flag is off, which shows that the flag held the tab back and not
  // a click that missed.
  engine().startingTutorial = false;
  Click("LevelsTab");
  EXPECT_EQ(SelectedArea(), MenuItems::Levels);
}

}  // namespace
}  // namespace zx::test
