/*
 * Drives the run logic of a live hub by setting its public fields, calling its methods or stepping
 * frames, then reading back stars, notes, flags and saved files. The fixture starts the hub on the
 * first Arizona level, and the tests move to other themes, levels or scenes as they need. Race
 * results go in through the engine's fields, while progress and currency are read from the level
 * and player managers of the same hub. Time passes only through Frame(), so waits are written as
 * counts of frames at 60 per second.
 */
#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "audio/sfx_player.h"
#include "core/hub_fixture.h"
#include "platform/input/input.h"

namespace zx {
namespace {

class GameEngineTest : public test::HubTest {
 protected:
  // The base set-up has to come first because it builds the world that StartHub() uses, and
  // levels() can be used only once the hub exists.
  void SetUp() override {
    HubTest::SetUp();
    StartHub();
    levels().CurrentTheme = Theme::EArizona;
    levels().CurrentLevel = 0;  // goal time 40 s
  }
  // Clears levelFinished before finishing, because a finish that finds it set does not score. A
  // test that wants a repeated finish calls SetLevelFinished() directly.
  void Finish(float time, int coins, int coinsInLevel) {
    engine().levelFinished = false;
    engine().raceWinnerTime = time;
    engine().singleRunCoins = coins;
    engine().singleRunCoinsAmountToCollect = coinsInLevel;
    engine().SetLevelFinished();
  }
};

TEST_F(GameEngineTest, StarsForTimeAndCoins) {
  struct Case {
    float time;
    int coins, inLevel, stars;
  };
  // One star is for finishing, one for the time and one for the coins. With a goal of 40 s,
  // exactly 40 still earns the time star, while 41 does not. Zero coins out of zero count as all
  // collected, so 50 s with 0/0 gives 2. A NaN time loses the time star but leaves the coin star,
  // also giving 2.
  const Case cases[] = {{41, 5, 5, 2}, {39, 4, 5, 2}, {40, 5, 5, 3}, {50, 0, 0, 2},
                        {50, 1, 5, 1}, {std::nanf(""), 5, 5, 2}};
  for (const Case& c : cases) {
    engine().raceWinnerTime = c.time;
    engine().singleRunCoins = c.coins;
    engine().singleRunCoinsAmountToCollect = c.inLevel;
    EXPECT_EQ(engine().AmountOfStars(), c.stars) << c.time << " s, " << c.coins << "/" << c.inLevel;
  }
}

TEST_F(GameEngineTest, NotesBonusIsPaidOnceWhenALevelFirstReachesThreeStars) {
  const std::pair<Theme, int> bonus[] = {{Theme::EArizona, 1}, {Theme::ECity, 1}, {Theme::EPort, 2},
                                         {Theme::ECopChase, 2}};
  for (auto [theme, notes] : bonus) {
    levels().CurrentTheme = theme;
    levels().CurrentLevel = 3;
    // Starting from 2 stars makes the next finish, 1 s with no coins to collect, the one that
    // first reaches 3.
    levels().SetCurrentLevelStars(2);
    int before = player().notes;
    Finish(1, 0, 0);
    EXPECT_TRUE(engine().shouldYouGiveNotesBonus);
    EXPECT_EQ(player().notes - before, notes) << EnumName(theme);
    EXPECT_EQ(levels().GetCurrentLevelStars(), 3);
    // The stored count is now 3, so this finish earns no bonus. The balance is still compared with
    // the one from before the first finish, which shows that the total was paid once.
    Finish(1, 0, 0);
    EXPECT_FALSE(engine().shouldYouGiveNotesBonus);
    EXPECT_EQ(player().notes - before, notes) << "paid twice in " << EnumName(theme);
  }
}

TEST_F(GameEngineTest, FinishingStoresOnlyHigherStarsAndOpensTheNextLevel) {
  levels().SetCurrentLevelStars(3);
  // 99 s with 0 of 5 coins is worth 1 star, which must not replace the stored 3.
  Finish(99, 0, 5);
  EXPECT_EQ(levels().GetCurrentLevelStars(), 3);
  EXPECT_FALSE(engine().shouldYouGiveNotesBonus);
  // Level 4 has a lower stored count, so the same poor result is kept there as 1 star and opens
  // level 5. The two flags set below must be cleared by the finish.
  levels().CurrentLevel = 4;
  engine().pressingForwardButton = true;
  player().useTemporaryPart = true;
  Finish(99, 0, 5);
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 4), 1);
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 5));
  EXPECT_FALSE(engine().pressingForwardButton);
  EXPECT_FALSE(player().useTemporaryPart);
  EXPECT_TRUE(engine().levelFinished);
}

TEST_F(GameEngineTest, ARepeatedFinishDoesNotScoreButStillOpensAndSaves) {
  levels().CurrentLevel = 10;
  Finish(1, 0, 0);
  // Zero stars would rise again if the second finish scored, so a remaining 0 proves that it did
  // not.
  levels().SetCurrentLevelStars(0);
  // A star on level 30, far from the current level 10, shows that opening follows the stored stars
  // and not just the level being finished.
  levels().SetLevelStars(Theme::EArizona, 30, 1);
  // With the file from the first finish removed, its return can come only from the repeated one.
  std::filesystem::remove(DataFile("data.dat"));
  engine().SetLevelFinished();
  EXPECT_EQ(levels().GetCurrentLevelStars(), 0);
  EXPECT_TRUE(levels().GetLevelOpen(Theme::EArizona, 31));
  EXPECT_TRUE(std::filesystem::exists(DataFile("data.dat")));
}

// The pickup raises nitro from 2 to 3, and a restart lowers it to 2 again while nitroBonusAdded is
// set. The restart also clears the fail reason and the race clock.
TEST_F(GameEngineTest, AnUnkeptNitroPickupIsTakenBackAtRestart) {
  player().nitroLevel = 2;
  engine().AddNitroBonus();
  EXPECT_EQ(player().nitroLevel, 3);
  engine().failreason = FailReason::EHealth;
  engine().secondsSinceRaceStart = 12;
  engine().LevelRestartPressed();
  EXPECT_EQ(player().nitroLevel, 2);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(engine().secondsSinceRaceStart, 0);
  EXPECT_FALSE(GameData::data->mMusicPlayer->playing);

  engine().AddNitroBonus();
  engine().nitroBonusAdded = false;  // nitro bought in the shop keeps the pickup
  engine().LevelRestartPressed();
  EXPECT_EQ(player().nitroLevel, 3);

  // Taking back a bonus never leaves the level negative: -1 ends at 0.
  player().nitroLevel = -1;
  engine().TakeBackNitroBonus();
  EXPECT_EQ(player().nitroLevel, 0);
}

TEST_F(GameEngineTest, RacingLevelsAreTheRacingThemeAndSomeWastelandLevels) {
  for (int level = 0; level < 10; ++level) {
    levels().CurrentTheme = Theme::EApocalypse;
    levels().CurrentLevel = level;
    bool racing = level == 1 || level == 2 || level == 5 || level == 6 || level == 7 || level == 9;
    EXPECT_EQ(engine().IsItRacingLevel(), racing) << level;
  }
  // CurrentLevel is still 9 from the loop, a racing level in the wasteland. The Arizona check
  // below therefore shows that the number alone does not decide.
  levels().CurrentTheme = Theme::ERacing;
  EXPECT_TRUE(engine().IsItRacingLevel());
  levels().CurrentTheme = Theme::EArizona;
  EXPECT_FALSE(engine().IsItRacingLevel());
}

TEST_F(GameEngineTest, SceneKindsFollowTheBuildIndex) {
  struct Case {
    const char* scene;
    bool loading, menu, level, arena;
  };
  // The kinds are not exclusive: an arena scene is also a game level. The fixture's build list
  // gives these scenes indices 0, 1, 4 and 7.
  const Case cases[] = {{"LoadingScene", true, false, false, false},
                        {"MainMenu", false, true, false, false},
                        {"_Scenes/Theme03", false, false, true, false},
                        {"ArenaLevel001", false, false, true, true}};
  for (const Case& c : cases) {
    EnterScene(c.scene);
    EXPECT_EQ(engine().IsItLoadingScreen(), c.loading) << c.scene;
    EXPECT_EQ(engine().IsItMainMenu(), c.menu) << c.scene;
    EXPECT_EQ(engine().IsItGameLevel(), c.level) << c.scene;
    EXPECT_EQ(engine().IsItArenaLevel(), c.arena) << c.scene;
  }
}

TEST_F(GameEngineTest, TheClockStopsOnFailureExceptInTheArena) {
  EnterScene("_Scenes/Theme01");
  engine().StartTheRace();
  // 60 frames of 1/60 s make one second; the tolerance of 0.02 allows for one frame of about 0.017
  // s more or less.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(engine().secondsSinceRaceStart, 1.0f, 0.02f);
  engine().failreason = FailReason::EOutOfBounds;
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(engine().secondsSinceRaceStart, 1.0f, 0.02f);

  EnterScene("ArenaLevel001");
  engine().StartTheRace();  // only the arena countdown starts an arena race
  // Clearing the flag first lets the next call show whether StartTheRace() sets it in an arena.
  engine().raceStarted = false;
  engine().StartTheRace();
  EXPECT_FALSE(engine().raceStarted);
  engine().StartArenaRace();
  float before = engine().secondsSinceRaceStart;
  // Half a second of frames must count here, although the test has not cleared the earlier fail
  // reason.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(engine().secondsSinceRaceStart - before, 0.5f, 0.02f);
}

TEST_F(GameEngineTest, BackKeyClosesTheTopLivePanelThenTheExitDialog) {
  EnterScene("MainMenu");
  GameObject* exit = world->CreateObject("ExitCanvas");
  GameObject* gone = world->CreateObject("Gone");
  GameObject* hidden = world->CreateObject("Hidden");
  GameObject* open = world->CreateObject("Open");
  hidden->SetActive(false);
  // The last entry is the top. The destroyed and the inactive panel lie above the open one, so a
  // single press has to pass both to close it.
  engine().backStack = {Ref<GameObject>(open), Ref<GameObject>(hidden), Ref<GameObject>(gone)};
  world->Destroy(gone);
  Frame();
  // Holds the key for one frame and releases it in a new input frame, so the next call counts as a
  // fresh press.
  auto pressBack = [&] {
    Input::BeginFrame();
    Input::SetAction(Action::Back, true, PressSource::Script);
    Frame();
    Input::BeginFrame();
    Input::SetAction(Action::Back, false, PressSource::Script);
  };
  pressBack();
  EXPECT_FALSE(open->ActiveSelf());
  EXPECT_TRUE(engine().backStack.empty());
  EXPECT_EQ(GameData::data->mSFXPlayer->lastPlayed, 0);
  // With the stack now empty, this press reaches for the exit dialog instead.
  pressBack();
  EXPECT_EQ(engine().exitCanvas.Get(), exit);
}

TEST_F(GameEngineTest, UpgradeTutorialIsSkippedForAPlayerWhoCannotUseIt) {
  EnterScene("MainMenu");
  // 60 coins is the highest amount tested as too little; the next test uses 61 and gets the
  // tutorial. Skipping still marks it as shown and stores that.
  player().coins = 60;
  Frame();
  EXPECT_TRUE(GameData::data->mSettings->showedUpgradeTutorial);
  EXPECT_EQ(Prefs::GetInt("UpgradeTutorial"), 1);
}

TEST_F(GameEngineTest, UpgradeTutorialWaitsForTheGarageAreaAndHalfASecond) {
  EnterScene("MainMenu");
  player().coins = 61;
  world->CreateObject("TutorialCanvas");
  world->CreateObject("ControlCanvas");
  engine().activeMainMenuItem = static_cast<int32_t>(MenuItems::Levels);
  Frame();
  EXPECT_FALSE(engine().startingTutorial);
  engine().activeMainMenuItem = static_cast<int32_t>(MenuItems::Garage);
  Frame();
  EXPECT_TRUE(engine().startingTutorial);
  // 40 frames are about 0.67 s, enough to pass the half-second wait.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_TRUE(GameData::data->mSettings->showedUpgradeTutorial);
  EXPECT_FALSE(engine().startingTutorial);
}

TEST_F(GameEngineTest, ArenaTutorialGivesANoteToAPlayerWithoutAny) {
  EnterScene("MainMenu");
  player().notes = 0;
  world->CreateObject("TutorialCanvas");
  world->CreateObject("ControlCanvas");
  engine().activeMainMenuItem = static_cast<int32_t>(MenuItems::Online);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(player().notes, 1);
  EXPECT_TRUE(GameData::data->mSettings->arenaTutorialShown);
  EXPECT_EQ(Prefs::GetInt("ArenaTutorial"), 1);
}

}  // namespace
}  // namespace zx
