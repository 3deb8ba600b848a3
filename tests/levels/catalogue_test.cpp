/*
 * Runs the level progress manager inside a started hub: which levels, themes and cars are open,
 * what a level is called, and where the game goes next. Stars are the input;
 * GoThroughLevelsAndOpenIfNecessary turns them into open levels, themes and cars, so it must be
 * called after stars are set and before the result is read. Questions about the current level
 * depend on CurrentTheme and CurrentLevel, and some on the active scene as well. Loads are
 * requested first and show up in the active scene after a frame.
 */
#include <gtest/gtest.h>

#include "core/hub_fixture.h"

namespace zx {
namespace {

class CatalogueTest : public test::HubTest {
 protected:
  // The hub must run before levels() can be used, and Initialize puts progress back to the fresh
  // state that the tests count from.
  void SetUp() override {
    HubTest::SetUp();
    StartHub();
    levels().Initialize();
  }
  // Sets the selection directly, without checking that the level is open or exists, so tests can
  // also select level 60 or no theme.
  void At(Theme theme, int level) {
    levels().CurrentTheme = theme;
    levels().CurrentLevel = level;
  }
};

TEST_F(CatalogueTest, AFreshCatalogueOpensArizonaZeroAndRacingZero) {
  int open = 0;
  for (int t = 0; t < kThemeCount; ++t) open += levels().LevelsOpenFromTheme(static_cast<Theme>(t));
  EXPECT_EQ(open, 2);
  EXPECT_EQ(levels().TotalStarsAchieved(), 0);
  // An open level counts towards the percentage even without stars: one open level of 60 gives
  // 1/60.
  EXPECT_FLOAT_EQ(levels().PercentageLevelsCompleted(Theme::EArizona), 1.0f / 60);
  EXPECT_FLOAT_EQ(levels().PercentageLevelsCompleted(Theme::ERacing), 1.0f / 49);
  EXPECT_EQ(levels().PercentageLevelsCompleted(Theme::EPort), 0);
  // Listed in the order of the Theme enum, which the loop index is cast to. A level has at most
  // three stars to win.
  const int counts[] = {60, 24, 20, 20, 10, 49, 20};
  for (int t = 0; t < kThemeCount; ++t) {
    EXPECT_EQ(LevelDataManager::GetNumberOfLevels(static_cast<Theme>(t)), counts[t]);
    EXPECT_EQ(LevelDataManager::PossibleStarsOfTheme(static_cast<Theme>(t)), counts[t] * 3);
  }
}

// A level with stars opens itself and the one after it. Level 5 is open but has no stars, so the
// chain stops there and 6 stays closed; 3 shows that nothing opens backwards.
TEST_F(CatalogueTest, ArizonaChainLooksAtStarsOnly) {
  levels().SetLevelStars(Theme::EArizona, 4, 1);
  levels().GoThroughLevelsAndOpenIfNecessary();
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 4));
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 5));
  EXPECT_FALSE(levels().GetLevelOpen(Theme::EArizona, 3));
  EXPECT_FALSE(levels().GetLevelOpen(Theme::EArizona, 6));
}

TEST_F(CatalogueTest, ThemeThresholdsCountEveryThemeButRacing) {
  const std::pair<Theme, int> cases[] = {{Theme::EPort, 35}, {Theme::ECity, 90}, {Theme::EGoldenGate, 155},
                                         {Theme::EApocalypse, 205}, {Theme::ECopChase, 215}};
  for (auto [theme, needed] : cases) {
    // Starting over for each theme keeps the stars of the case before out of the total.
    levels().Initialize();
    // These 147 racing stars would pass the lower thresholds alone if they were counted.
    for (int i = 0; i < 49; ++i) levels().SetLevelStars(Theme::ERacing, i, 3);
    // The whole sum goes onto one level, as the setter doesn't hold a level to three stars. For
    // the port that is 34, one short.
    levels().SetLevelStars(Theme::EArizona, 1, needed - 1);
    levels().GoThroughLevelsAndOpenIfNecessary();
    EXPECT_FALSE(levels().GetThemeOpen(theme)) << EnumName(theme) << " at " << needed - 1;
    // One star more reaches the threshold. It goes on level 3 because a star on a theme's first
    // level would open the port by a different rule.
    levels().SetLevelStars(Theme::EPort, 3, 1);
    levels().GoThroughLevelsAndOpenIfNecessary();
    EXPECT_TRUE(levels().GetThemeOpen(theme)) << EnumName(theme) << " at " << needed;
  }
}

// Stars from earlier play keep a theme open below its threshold: one star is far from the 215
// needed here, yet the theme opens, and no other theme gains from it.
TEST_F(CatalogueTest, StarsOnAThemesFirstLevelOpenIt) {
  levels().SetLevelStars(Theme::ECopChase, 0, 1);
  levels().GoThroughLevelsAndOpenIfNecessary();
  EXPECT_TRUE(levels().GetThemeOpen(Theme::ECopChase));
  EXPECT_FALSE(levels().GetThemeOpen(Theme::EPort));
}

TEST_F(CatalogueTest, TheSecondCarOpensWithArizona22) {
  player().carsOpen = {true, false, false, false, false};
  levels().SetLevelStars(Theme::EArizona, 21, 1);
  levels().GoThroughLevelsAndOpenIfNecessary();
  EXPECT_TRUE(player().carsOpen[1]);
  player().carsOpen = {false, false, false, false, false};
  // The stars on level 21 are still there, but OpenFirstLevels doesn't look at them for the car;
  // that takes the walk through the levels.
  levels().OpenFirstLevels();
  EXPECT_FALSE(player().carsOpen[1]);
}

TEST_F(CatalogueTest, NamesAndAnalyticsNames) {
  struct Case {
    Theme theme;
    int level;
    const char* name;
    const char* analytics;
  };
  // A level without its own title gets the theme's text and its number from 1, so index 58 reads
  // Level 59. Analytics names keep the index from 0 and use their own theme words, such as
  // wasteland for EApocalypse. A value that is no theme gives two empty texts.
  const Case cases[] = {{Theme::EArizona, 0, "Tutorial Race", "arizona_0"},
                        {Theme::EArizona, 57, "container hopping", "arizona_57"},
                        {Theme::EArizona, 58, "Arizona Level 59", "arizona_58"},
                        {Theme::EPort, 23, "More falling containers", "port_23"},
                        {Theme::ECity, 19, "Ultimate cop chase", "city_19"},
                        {Theme::EGoldenGate, 12, "From ship to ship", "goldengate_12"},
                        {Theme::EApocalypse, 2, "Wasteland Level 3", "wasteland_2"},
                        {Theme::ERacing, 0, "Racing Level 1", "racing_0"},
                        {Theme::ECopChase, 9, "Cop chase Level 10", "copchase_9"},
                        {Theme::ENumberOfThemes, 0, "", ""}};
  for (const Case& c : cases) {
    At(c.theme, c.level);
    EXPECT_EQ(levels().GetLevelName(), c.name);
    EXPECT_EQ(levels().GetSPLevelNameForAnalytics(), c.analytics);
  }
}

TEST_F(CatalogueTest, GoalTimes) {
  EXPECT_EQ(levels().GetGoalTime(Theme::EArizona, 9), 62);
  // Halves such as 13.5 are exact in a float, so plain equality works for these times.
  EXPECT_EQ(levels().GetGoalTime(Theme::EPort, 18), 13.5f);
  EXPECT_EQ(levels().GetGoalTime(Theme::EGoldenGate, 12), 7.5f);
  EXPECT_EQ(levels().GetGoalTime(Theme::ERacing, 40), 30);
  EXPECT_EQ(levels().GetGoalTime(Theme::ECopChase, 14), 10.5f);
  EXPECT_EQ(levels().GetGoalTime(Theme::ENumberOfThemes, 0), 0);
  EXPECT_NE(log::LastError(), "What theme is this?? ENumberOfThemes");
}

TEST_F(CatalogueTest, DustLevels) {
  struct Case {
    Theme theme;
    int level;
    bool dust;
  };
  const Case cases[] = {{Theme::EArizona, 7, false}, {Theme::EArizona, 8, true},  {Theme::ERacing, 9, true},
                        {Theme::ERacing, 10, false}, {Theme::ERacing, 14, true},  {Theme::ECopChase, 4, true},
                        {Theme::ECopChase, 6, false}, {Theme::EPort, 0, false}};
  for (const Case& c : cases) {
    At(c.theme, c.level);
    EXPECT_EQ(levels().IsItDustLevel(), c.dust) << EnumName(c.theme) << " " << c.level;
  }
  // In the arena scene the answer no longer depends on the selection: port level 0 was false in
  // the table and is true here. It comes last because the scene stays active for the rest of the
  // test.
  EnterScene("ArenaLevel001");
  At(Theme::EPort, 0);
  EXPECT_TRUE(levels().IsItDustLevel());
}

TEST_F(CatalogueTest, SceneOfALevel) {
  // The numbers are positions in the build list. Scenes 2 to 5 hold ten Arizona levels each and
  // scene 6 the last twenty, so 40 and 59 share it. Past the end, level 60 falls back to the first
  // scene, 2.
  const std::pair<int, int> cases[] = {{0, 2}, {9, 2}, {10, 3}, {29, 4}, {39, 5}, {40, 6}, {59, 6}, {60, 2}};
  for (auto [level, scene] : cases) {
    At(Theme::EArizona, level);
    EXPECT_EQ(levels().GetSceneNumberToLoad(), scene) << level;
  }
  At(Theme::EPort, 0);
  EXPECT_EQ(levels().GetSceneNumberToLoad(), 0);
}

TEST_F(CatalogueTest, NextLevelRouting) {
  EnterScene("_Scenes/Theme05");
  // Level 59 is the last of the theme, so the game returns to the menu, set to open at the level
  // list, by way of the loading scene.
  At(Theme::EArizona, 59);
  levels().LoadNextLevel(nullptr);
  EXPECT_EQ(engine().currentSceneToLoad, 1);
  EXPECT_EQ(engine().mainMenuLaunchTo, MenuItems::Levels);
  Frame();
  EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene");

  EnterScene("_Scenes/Theme01");
  // Levels 9 and 10 lie in different scenes, so the step needs a load. No canvas is needed when
  // the scene changes.
  At(Theme::EArizona, 9);
  levels().LoadNextLevel(nullptr);
  EXPECT_EQ(levels().CurrentLevel, 10);
  EXPECT_EQ(engine().currentSceneToLoad, 3);
  Frame();
  EXPECT_EQ(world->Scenes().ActiveName(), "LoadingScene");

  EnterScene("_Scenes/Theme05");
  // Levels 41 and 42 share a scene, so it is kept and reset in place: the fail reason is cleared
  // and the hidden canvas shown again. The frame proves that no load was left waiting.
  At(Theme::EArizona, 41);
  engine().failreason = FailReason::EHealth;
  GameObject* canvas = world->CreateObject("GameCanvas");
  canvas->SetActive(false);
  levels().LoadNextLevel(canvas);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_TRUE(canvas->ActiveSelf());
  Frame();
  EXPECT_EQ(world->Scenes().ActiveName(), "_Scenes/Theme05");
  EXPECT_EQ(levels().CurrentLevel, 42);
}

TEST_F(CatalogueTest, RacingNextLevelPicksTheOpponent) {
  EnterScene("_Scenes/Theme01");
  At(Theme::ERacing, 13);
  levels().LoadNextLevel(nullptr);
  EXPECT_EQ(engine().opponentCar, 2);
}

TEST_F(CatalogueTest, OutsideTheCatalogueLogsAndYieldsNothing) {
  // 9 lies past the last theme. Reads outside the catalogue give false or 0 and writes have no
  // effect, so callers get a harmless answer instead of reading beyond the lists.
  auto bad = static_cast<Theme>(9);
  EXPECT_FALSE(levels().GetLevelOpen(bad, 0));
  EXPECT_EQ(levels().GetLevelStars(bad, 0), 0);
  levels().SetLevelStars(bad, 0, 3);
  levels().SetLevelOpen(Theme::EArizona, 99);
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 99), 0);
  EXPECT_EQ(LevelDataManager::GetNumberOfLevels(bad), 0);
  EXPECT_EQ(levels().StarsAchievedFromTheme(bad), 0);
}

TEST_F(CatalogueTest, OldProgressListsMapOntoThemes) {
  // The old list has 93 entries and the newer one 520, each with all themes in one row at its own
  // offsets. In the newer one the port starts at 380, so its level 20 is at 400, and cop chase
  // starts at 500, which makes 519 the last entry.
  std::vector<int32_t> stars(93, 0), newStars(520, 0);
  std::vector<bool> open(93, false), newOpen(520, false);
  stars[63] = 2;       // Golden Gate 0
  newStars[400] = 3;   // Port 20
  newStars[48] = 1;    // Racing 48
  newStars[519] = 2;   // Cop chase 19
  newOpen[500] = true;  // Cop chase 0
  levels().SetLevelStars(Theme::EGoldenGate, 0, 3);
  levels().MERGESetStars(stars, newStars, open, newOpen);
  // The stored 3 stars win over the old list's 2: merging keeps the better result. In the same way
  // Arizona 0 stays open below although both lists say closed.
  EXPECT_EQ(levels().GetLevelStars(Theme::EGoldenGate, 0), 3);
  EXPECT_EQ(levels().GetLevelStars(Theme::EPort, 20), 3);
  EXPECT_EQ(levels().GetLevelStars(Theme::ERacing, 48), 1);
  EXPECT_EQ(levels().GetLevelStars(Theme::ECopChase, 19), 2);
  EXPECT_TRUE(levels().GetLevelOpen(Theme::ECopChase, 0));
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 0));
}

}  // namespace
}  // namespace zx
