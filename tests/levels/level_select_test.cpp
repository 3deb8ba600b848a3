/*
 * Exercises the level select screen as a whole on the game's content: locks, theme tabs, racing
 * cars, level elements, loading, ads, review and scrolling. Progress is written to the hub's level
 * data inside Open, before the screen starts, or later, followed by a refresh or a stepped frame.
 * The tests then act through the screen's methods or through simulated mouse input and step frames
 * before reading panels, animators and scenes. Side effects are read from the stored preferences
 * and from the fixture's records of sounds, interstitials and reviews.
 */
#include <gtest/gtest.h>

#include "level_select_fixture.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

namespace zx {
namespace {

class LevelSelectScreenTest : public test::LevelSelectTest {
 protected:
  // Find() sees active objects only; lock panels and hidden parts are looked up under the screen.
  GameObject* Under(const std::string& path) {
    Transform* t = screen().transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // The part at `path` under `root`, or under the button of a level element, where its texts
  // and icons sit.
  Transform* PartOf(GameObject& root, const std::string& path) {
    // A direct match under `root` wins, and the first button below it is searched only when there
    // is none. Inactive buttons count too, so elements on a hidden panel can be read.
    if (Transform* t = root.transform().Find(path)) return t;
    Button* face = root.GetComponentInChildren<Button>(true);
    return face ? face->transform().Find(path) : nullptr;
  }
  std::string TextOf(GameObject& root, const std::string& path) {
    Transform* t = PartOf(root, path);
    Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr;
    // A missing part gives a marker text instead of a crash, so the failing comparison shows that
    // the path was not found.
    return text ? text->text : "<missing>";
  }
  // False stands for a missing part as well as for an inactive one. Only the part's own flag is
  // read, so a hidden parent does not matter.
  bool ActiveUnder(GameObject& root, const std::string& path) {
    Transform* t = PartOf(root, path);
    return t && t->gameObject().ActiveSelf();
  }
  Button& ButtonOf(GameObject& element) { return *element.GetComponentInChildren<Button>(true); }
  // Entries below kThemeCount are the theme panels, and the entry at kThemeCount is the row of car
  // buttons.
  std::string AnimatorState(int entry) { return screen().levelAnimators.at(static_cast<size_t>(entry))->CurrentState(); }
};

TEST_F(LevelSelectScreenTest, LockPanelsCountTheStarsStillMissing) {
  struct Case {
    int theme;
    const char* lock;
    const char* count;
    const char* sentence;
  };
  const Case cases[] = {
      {1, "PortLock", "30/35", "Collect 5 more stars to unlock Port levels."},
      {2, "CityLock", "30/90", "Collect 60 more stars to unlock Street levels."},
      {6, "CopChaseLock", "30/215", "Collect 185 more stars to unlock Cop Chase levels."},
  };
  // Ten levels with 3 stars give 30, so the sentences must ask for 35 - 30 = 5, 90 - 30 = 60 and
  // 215 - 30 = 185 more.
  Open([&] { GiveArizonaStars(10, 3); });
  for (const Case& c : cases) {
    screen().OpenTheme(c.theme);
    Frames(1);
    GameObject* lock = Under("Panels/" + std::string(c.lock));
    ASSERT_NE(lock, nullptr) << c.lock;
    EXPECT_TRUE(lock->ActiveSelf()) << c.lock;
    EXPECT_EQ(TextOf(*lock, "StarCount"), c.count);
    EXPECT_EQ(TextOf(*lock, "Sentence"), c.sentence);
    // At most one lock panel may show at a time, so the other listed ones must be down after each
    // switch.
    for (const char* other : {"PortLock", "CityLock", "GoldenGateLock", "WastelandLock", "CopChaseLock"}) {
      if (std::string(other) == c.lock) continue;
      EXPECT_FALSE(Under("Panels/" + std::string(other))->ActiveSelf()) << other;
    }
  }
  // Nothing covers Arizona, and the tab locks of the closed themes stay up.
  screen().OpenTheme(0);
  Frames(1);
  EXPECT_FALSE(Under("Panels/PortLock")->ActiveSelf());
  EXPECT_TRUE(Under("Tabs/Port/Lock")->ActiveSelf());
}

TEST_F(LevelSelectScreenTest, FiveMoreStarsOpenPortAndTakeItsLocksAway) {
  Open([&] { GiveArizonaStars(10, 3); });
  screen().OpenTheme(1);
  Frames(1);
  ASSERT_TRUE(Under("Panels/PortLock")->ActiveSelf());
  // The screen runs the opening pass itself: a refresh after the stars were earned opens Port.
  levels().SetLevelStars(Theme::EArizona, 10, 3);
  // 30 + 3 + 2 = 35 stars, exactly Port's threshold, which shows that reaching the number is
  // enough. City needs 90 and keeps its lock.
  levels().SetLevelStars(Theme::EArizona, 11, 2);
  screen().Refresh();
  Frames(1);
  EXPECT_TRUE(levels().GetThemeOpen(Theme::EPort));
  EXPECT_FALSE(Under("Panels/PortLock")->ActiveSelf());
  EXPECT_FALSE(Under("Tabs/Port/Lock")->ActiveSelf());
  EXPECT_TRUE(Under("Tabs/City/Lock")->ActiveSelf());
  EXPECT_EQ(TextOf(*Under("StarTotal"), "Count"), "35");
}

TEST_F(LevelSelectScreenTest, StoredThemeAndOpponentAreClamped) {
  struct Case {
    int stored;
    int theme;
  };
  for (Case c : {Case{9, 6}, Case{-3, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.stored);
    // Each case restarts the world while the preferences stay open. The values must be stored
    // before Open(), as the screen takes them up when it starts.
    NewWorld();
    Prefs::SetInt("theme", c.stored);
    Prefs::SetInt("opponent", c.stored);
    Open();
    EXPECT_EQ(screen().selectedTheme, c.theme);
    EXPECT_EQ(screen().selectedOpponent, c.theme);
    for (int t = 0; t < kThemeCount; ++t) {
      EXPECT_EQ(screen().themes[static_cast<size_t>(t)]->ActiveSelf(), t == c.theme) << "panel " << t;
    }
    // The clamped value is also written back: a stored 9 becomes 6 and a stored -3 becomes 0.
    EXPECT_EQ(Prefs::GetInt("theme"), c.theme);
    // A tab index from a scene file that is no theme changes nothing.
    screen().OpenTheme(kThemeCount);
    screen().OpenTheme(-1);
    EXPECT_EQ(screen().selectedTheme, c.theme);
  }
}

TEST_F(LevelSelectScreenTest, PanelsSlideAwayFromTheNewTheme) {
  Open();
  constexpr int kRow = kThemeCount;  // the car-button row's entry
  struct Step {
    int to;
    int from;
    const char* oldState;
    const char* newState;
    const char* rowState;  // empty: the row stays as it was
  };
  // The steps form a chain: each `from` is the `to` of the step before, beginning at theme 0, so
  // their order matters. Moving to a higher index sends the old panel left and brings the new one
  // from the right, and a lower index does the reverse. The car row moves only when theme 5 is
  // entered or left.
  const Step steps[] = {
      {2, 0, "ToLeft", "FromRight", ""},
      {1, 2, "ToRight", "FromLeft", ""},
      {5, 1, "ToLeft", "FromRight", "FromRight"},
      {6, 5, "ToLeft", "FromRight", "ToLeft"},
      {5, 6, "ToRight", "FromLeft", "FromLeft"},
      {0, 5, "ToRight", "FromLeft", "ToRight"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.from) + " -> " + std::to_string(s.to));
    // Read before the switch, because steps that do not touch theme 5 must leave the row in this
    // very state.
    std::string rowBefore = AnimatorState(kRow);
    screen().OpenTheme(s.to);
    Frames(1);
    EXPECT_EQ(AnimatorState(s.from), s.oldState);
    EXPECT_EQ(AnimatorState(s.to), s.newState);
    EXPECT_EQ(AnimatorState(kRow), *s.rowState ? std::string(s.rowState) : rowBefore);
    EXPECT_TRUE(screen().themes[static_cast<size_t>(s.to)]->ActiveSelf());
    EXPECT_FALSE(screen().themes[static_cast<size_t>(s.from)]->ActiveSelf());
    for (int k = 0; k < kThemeCount; ++k) {
      EXPECT_FLOAT_EQ(screen().buttons[static_cast<size_t>(k)]->transform().localScale.x, k == s.to ? 1.2f : 1.0f);
    }
    EXPECT_EQ(screen().carButtons[0]->ActiveSelf(), s.to == 5);
  }
}

TEST_F(LevelSelectScreenTest, RacingCarsOpenWithEverySeventhRacingLevel) {
  Open();
  screen().OpenTheme(5);
  Frames(1);
  // The images and locks begin with the second car, so entry 0 belongs to car 2 and entry 1 to car
  // 3. `carButtons` has an entry for the first car too, and its index is the opponent number.
  Image& car2 = *screen().buttonImages.at(0);
  EXPECT_TRUE(screen().carButtonLocks[0]->ActiveSelf());
  EXPECT_FLOAT_EQ(car2.color.r, 0.66f);
  EXPECT_FLOAT_EQ(car2.color.a, 1.0f);
  levels().SetLevelOpen(Theme::ERacing, 6);
  // One frame is enough for the screen to pick up a newly opened level here, without a call to
  // Refresh().
  Frames(1);
  EXPECT_TRUE(screen().carButtonLocks[0]->ActiveSelf()) << "level 6 is not level 7";
  levels().SetLevelOpen(Theme::ERacing, 7);
  Frames(1);
  EXPECT_FALSE(screen().carButtonLocks[0]->ActiveSelf());
  EXPECT_FLOAT_EQ(car2.color.g, 1.0f);
  EXPECT_TRUE(screen().carButtonLocks[1]->ActiveSelf()) << "car 3 waits for level 14";
  EXPECT_FLOAT_EQ(screen().buttonImages.at(1)->color.b, 0.66f);

  // Choosing a car marks it and is kept for the next visit.
  Frames(20);  // the row has slid in
  // The click lands on the button's current screen position, so the row must have finished its
  // slide first.
  Click(screen().carButtons[2].Get());
  EXPECT_EQ(screen().selectedOpponent, 2);
  EXPECT_EQ(Prefs::GetInt("opponent"), 2);
  EXPECT_EQ(screen().carButtons[2]->GetComponent<Image>()->sprite, "opponent_selected");
  EXPECT_EQ(screen().carButtons[0]->GetComponent<Image>()->sprite, "opponent_normal");
}

TEST_F(LevelSelectScreenTest, ElementsShowNumberNameLockAndStars) {
  Open([&] {
    levels().SetLevelStars(Theme::EArizona, 0, 3);
    levels().SetLevelStars(Theme::EArizona, 1, 1);
    levels().GoThroughLevelsAndOpenIfNecessary();
  });
  // Arizona has 60 elements and Port 24, counted even though Port's panel is not the one on show.
  ASSERT_EQ(screen().LevelElements(0).size(), 60u);
  ASSERT_EQ(screen().LevelElements(1).size(), 24u);
  struct Case {
    int level;
    const char* name;
    int stars;
    bool locked;
  };
  // After the opening pass level index 2 is open without stars of its own, and index 3 is the
  // first locked one.
  for (Case c : {Case{0, "Tutorial Race", 3, false}, Case{1, "Curvy Stuff", 1, false}, Case{2, "Great Jump", 0, false},
                 Case{3, "Tough Flipflop", 0, true}}) {
    SCOPED_TRACE(c.level);
    GameObject& e = Element(Theme::EArizona, c.level);
    EXPECT_EQ(TextOf(e, "Name"), c.name);
    // Indexes count from 0 and the shown numbers from 1, so index 4 is the button named "Level 5".
    EXPECT_EQ(TextOf(ButtonOf(e).gameObject(), "Number"), std::to_string(c.level + 1));
    EXPECT_EQ(ActiveUnder(ButtonOf(e).gameObject(), "Lock"), c.locked);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(ActiveUnder(e, "Stars/Star" + std::to_string(k)), c.stars >= k) << k;
    // A locked element still takes clicks. Only a level without a course has its button switched
    // off.
    EXPECT_TRUE(ButtonOf(e).interactable);
  }
  EXPECT_EQ(ButtonOf(Element(Theme::EArizona, 4)).gameObject().name, "Level 5");
  // The two Arizona levels without a name of their own show the generated one.
  EXPECT_EQ(TextOf(Element(Theme::EArizona, 58), "Name"), "Arizona Level 59");
  EXPECT_EQ(TextOf(Element(Theme::EArizona, 59), "Name"), "Arizona Level 60");
}

TEST_F(LevelSelectScreenTest, LevelsWithoutACourseSayComingSoonAndLoadNothing) {
  Open([&] { GiveArizonaStars(12, 3); });  // 36 stars: Arizona 12 and Port 0 are open
  ASSERT_TRUE(levels().GetThemeOpen(Theme::EPort));
  // Recognisable values that a refused level must leave alone. They are compared again after the
  // attempts below.
  levels().CurrentTheme = Theme::EArizona;
  levels().CurrentLevel = 4;
  int scene = engine().currentSceneToLoad;
  EXPECT_EQ(TextOf(Element(Theme::EArizona, 9), "Name"), "Nutty loop");

  screen().OpenTheme(1);
  Frames(1);
  EXPECT_FALSE(Under("Panels/PortLock")->ActiveSelf());
  GameObject& noCourse = Element(Theme::EPort, 0);
  EXPECT_EQ(TextOf(noCourse, "Name"), "Coming soon");
  EXPECT_FALSE(ActiveUnder(noCourse, "Stars"));
  EXPECT_FALSE(ButtonOf(noCourse).interactable);
  EXPECT_FALSE(ActiveUnder(ButtonOf(noCourse).gameObject(), "Lock")) << "open, only not built";
  EXPECT_TRUE(ActiveUnder(ButtonOf(Element(Theme::EPort, 1)).gameObject(), "Lock"));

  // OpenLevel is called directly because the button of such a level takes no clicks. The first
  // level of theme 5 is tried in the same way as Port's.
  for (auto [theme, level] : {std::pair{1, 0}, std::pair{5, 0}}) {
    screen().OpenTheme(theme);
    screen().OpenLevel(level);
  }
  Frames(3);
  EXPECT_EQ(world->Scenes().ActiveName(), "test/level_select");
  EXPECT_EQ(levels().CurrentTheme, Theme::EArizona);
  EXPECT_EQ(levels().CurrentLevel, 4);
  EXPECT_EQ(engine().currentSceneToLoad, scene);
  // A refused level makes no sound and does not even create the stored ad count.
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(Prefs::HasKey("AdsMenu"));
}

TEST_F(LevelSelectScreenTest, ClickingAnOpenLevelLoadsItThroughTheLoadingScene) {
  Open([&] { GiveArizonaStars(2, 3); });
  // Drops whatever was played while opening, so the list holds only the sounds of this click.
  played.clear();
  Click(&ButtonOf(Element(Theme::EArizona, 2)).gameObject());
  EXPECT_EQ(levels().CurrentTheme, Theme::EArizona);
  EXPECT_EQ(levels().CurrentLevel, 2);
  EXPECT_EQ(engine().currentThemeToOpen, 0);
  // Counting from 0, entry 2 of the fixture's build list is "_Scenes/Theme01", while Arizona's
  // theme number is 0.
  EXPECT_EQ(engine().currentSceneToLoad, 2);
  EXPECT_EQ(played, std::vector<int>{2});
  // Waits up to 30 frames. The result is not needed, because the next check fails if the scene
  // never arrived.
  FramesUntil([&] { return world->Scenes().ActiveName() == "LoadingScene"; }, 30);
  EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene");
  // The screen's instance pointer is cleared once its scene is gone, so screen() must not be used
  // from here on.
  EXPECT_EQ(LevelSelect::Instance, nullptr);
}

TEST_F(LevelSelectScreenTest, ALockedLevelIsChosenButNotLoaded) {
  Open();
  // Set as if a drive had ended with the button held, to show that choosing a level resets it even
  // when nothing loads.
  engine().pressingForwardButton = true;
  Click(&ButtonOf(Element(Theme::EArizona, 5)).gameObject());
  Frames(3);
  EXPECT_EQ(levels().CurrentLevel, 5);
  // The scene number is already set for the theme although the level is locked. That nothing loads
  // shows in the active scene, which stays the same after three frames.
  EXPECT_EQ(engine().currentSceneToLoad, 2);
  EXPECT_FALSE(engine().pressingForwardButton) << "the held buttons are let go";
  EXPECT_EQ(world->Scenes().ActiveName(), "test/level_select");
}

TEST_F(LevelSelectScreenTest, OpeningLevelsPacesInterstitialsAndOffersTheReviewOnce) {
  Open();
  // Level 3 is closed, so nothing loads while the opens are counted.
  struct Expect {
    int interstitials;
    int reviews;
  };
  // Totals after each open: the review comes with the third open and never again, and
  // interstitials come with the fourth, seventh and tenth.
  const Expect after[] = {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {3, 1}};
  for (size_t open = 0; open < std::size(after); ++open) {
    screen().OpenLevel(3);
    EXPECT_EQ(ads.interstitials, after[open].interstitials) << "open " << open + 1;
    EXPECT_EQ(reviews, after[open].reviews) << "open " << open + 1;
  }
  EXPECT_EQ(Prefs::GetInt("hasReviewed"), 1);
  // Every one of the ten opens plays sound 2, although the level is locked.
  EXPECT_EQ(played, std::vector<int>(std::size(after), 2));

  // Without an interstitial to show the count stands still.
  ads.ready = false;
  int count = Prefs::GetInt("AdsMenu");
  // Four opens would be enough to reach another interstitial if they were counted, since the shown
  // ones are three opens apart.
  for (int i = 0; i < 4; ++i) screen().OpenLevel(3);
  EXPECT_EQ(Prefs::GetInt("AdsMenu"), count);
  EXPECT_EQ(ads.interstitials, 3);
}

TEST_F(LevelSelectScreenTest, NextThemeFlagMovesOnOneTabUpToCopChase) {
  Prefs::SetInt("theme", 5);
  Open();
  engine().nextTheme = true;
  Frames(2);
  EXPECT_FALSE(engine().nextTheme);
  EXPECT_EQ(screen().selectedTheme, 6);
  // Cop Chase is the last theme, so the second request changes nothing, yet the flag must still be
  // lowered.
  engine().nextTheme = true;
  Frames(2);
  EXPECT_FALSE(engine().nextTheme);
  EXPECT_EQ(screen().selectedTheme, 6);
}

TEST_F(LevelSelectScreenTest, TheLevelListScrollsAndShowsTheCurrentLevel) {
  Open([&] {
    GiveArizonaStars(9, 1);
    levels().CurrentTheme = Theme::EArizona;
    levels().CurrentLevel = 0;
  });
  ScrollRect& scroll = *screen().themes[0]->GetComponentInChildren<ScrollRect>();
  Rect view = scroll.GetComponent<RectTransform>()->ScreenRect();
  // With level 0 current the list rests at its top, which is 0 here. Scrolling down raises the
  // value.
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0);

  // The mouse wheel over the list, then a drag back up that starts on a button and does not
  // press it.
  Input::BeginFrame();
  Input::SetMousePosition(view.Center());
  Input::AddScroll(-3);
  world->Frame(kFrame);
  float wheeled = scroll.NormalizedPosition().y;
  EXPECT_GT(wheeled, 0.05f);
  // Looked up after the wheel has moved the list, and checked to be inside the view, so the press
  // really lands on the button.
  Vector2 start = ButtonOf(Element(Theme::EArizona, 8)).GetComponent<RectTransform>()->ScreenRect().Center();
  ASSERT_TRUE(view.Contains(start));
  played.clear();
  Input::BeginFrame();
  Input::SetMousePosition(start);
  Input::SetMouseButton(0, true);
  world->Frame(kFrame);
  // The pointer moves 12 units a frame for ten frames, 120 in all, with the button held, so the
  // press turns into a drag.
  for (int i = 1; i <= 10; ++i) {
    Input::BeginFrame();
    Input::SetMousePosition({start.x, start.y - 12.0f * static_cast<float>(i)});
    world->Frame(kFrame);
  }
  Input::BeginFrame();
  Input::SetMouseButton(0, false);
  world->Frame(kFrame);
  EXPECT_LT(scroll.NormalizedPosition().y, wheeled);
  EXPECT_TRUE(played.empty()) << "a drag is not a click";

  // Back from a run of level 41: the list opens with it in view.
  levels().CurrentLevel = 41;
  screen().Refresh();
  Frames(1);
  Rect shown = Element(Theme::EArizona, 41).GetComponent<RectTransform>()->ScreenRect();
  // The whole element must lie inside the view, from its lower to its upper edge, with half a unit
  // allowed for rounding.
  EXPECT_GE(shown.y, view.y - 0.5f);
  EXPECT_LE(shown.YMax(), view.YMax() + 0.5f);
}

}  // namespace
}  // namespace zx
