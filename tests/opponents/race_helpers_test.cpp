/*
 * Exercises the helpers around a race one at a time: the distance indicator, the crossing that
 * picks a winner, menu entries, and the bookkeeping that records, keeps, fetches and loads drives.
 * The first group places bare tagged objects instead of cars, so distances and order of arrival
 * are exact. The rest work on tracks(), engine() and files in temporary directories. The content
 * root and the drive bank are global, so a test that swaps one puts it back before an ASSERT can
 * end it early. The last two load the arena scene and step it.
 */
#include "drive_fixture.h"
#include "core/res.h"
#include "levels/level_data_manager.h"
#include "opponents/arena_race.h"
#include "opponents/best_drive.h"
#include "opponents/linking_manager.h"
#include "opponents/race_helpers.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphic.h"

namespace zx::test {
namespace {

class RaceHelpers : public DriveTest {
 protected:
  GameObject& Marker(const char* name, const char* tag, float x) {
    GameObject* o = world->CreateObject(name);
    o->tag = tag;
    o->transform().SetPosition({x, 0, 0});
    return *o;
  }

  // A body driven by script through the crossing at x = 0 from `x`, `speed` m/s along +x.
  GameObject& Mover(const char* tag, float x) {
    // Kinematic, so gravity and contacts can't change when it arrives: only Move() brings it
    // closer. With a unit box it touches the crossing, which reaches 0.5 m to each side, once its
    // centre is within 1 m of x = 0.
    GameObject& o = Marker(tag, tag, x);
    auto* body = o.AddComponent<Rigidbody>();
    body->isKinematic = true;
    o.AddComponent<BoxCollider>()->size = {1, 1, 1};
    return o;
  }

  // Goes through the body instead of the transform, so that physics makes the move and can set off
  // the trigger. Callers run a step after each round of moves.
  void Move(GameObject& o, float dx) {
    o.GetComponent<Rigidbody>()->MovePosition(o.transform().Position() + Vector3(dx, 0, 0));
  }

  CheckWinnerScript& Crossing() {
    GameObject* o = world->CreateObject("Crossing");
    o->transform().SetPosition({0, 0, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {1, 4, 4};
    box->isTrigger = true;
    return *o->AddComponent<CheckWinnerScript>();
  }
};

TEST_F(RaceHelpers, TheIndicatorShowsWholeMetresWhileTheOpponentTrailsByMoreThanTwo) {
  GameObject& player = Marker("Player", "car", 10);
  GameObject& opponent = Marker("Opponent", "raceopponent", 8);
  GameObject* hud = world->CreateObject("Indicator");
  auto* tracker = hud->AddComponent<OpponentTracker>();
  tracker->arrowImg = world->CreateObject("Arrow", &hud->transform())->AddComponent<Image>();
  tracker->distanceText = world->CreateObject("Distance", &hud->transform())->AddComponent<Text>();
  Steps(2);
  EXPECT_FALSE(tracker->distanceText->Enabled()) << "hidden at the start";
  // 30 steps are 0.6 s, by which time the tracker must have found both cars by their tags.
  Steps(30);  // past half a second
  ASSERT_EQ(tracker->raceOpponent.Get(), &opponent);
  ASSERT_EQ(tracker->theDriver.Get(), &player);
  struct Case {
    float behind;
    bool shown;
    const char* text;
  };
  // Exactly 2 m is hidden and 2.01 m is shown, so the limit is strict. The text drops the fraction
  // instead of rounding: 37.9 gives 37. The opponent in front, at -5, comes between shown cases,
  // so the indicator has to switch off and on again.
  const Case cases[] = {{2.0f, false, ""}, {2.5f, true, "2 meters"}, {37.9f, true, "37 meters"},
                        {-5.0f, false, ""}, {2.01f, true, "2 meters"}};
  for (const Case& c : cases) {
    opponent.transform().SetPosition({10 - c.behind, 0, 0});
    Steps(1);
    EXPECT_EQ(tracker->distanceText->Enabled(), c.shown) << c.behind;
    EXPECT_EQ(tracker->arrowImg->Enabled(), c.shown) << c.behind;
    if (c.shown) {
      EXPECT_EQ(tracker->distanceText->text, c.text) << c.behind;
    }
  }
}

TEST_F(RaceHelpers, TheIndicatorFallsBackToAGhostAndStaysHiddenWithoutOne) {
  Marker("Player", "car", 10);
  GameObject& ghost = Marker("Ghost", "ghostcar", 0);
  // This tracker gets no arrow image and must work with the text alone.
  auto* tracker = world->CreateObject("Indicator")->AddComponent<OpponentTracker>();
  tracker->distanceText = world->CreateObject("Distance")->AddComponent<Text>();
  Steps(30);
  EXPECT_EQ(tracker->raceOpponent.Get(), &ghost);
  EXPECT_EQ(tracker->distanceText->text, "10 meters");

  // The first tracker stays in the world, so the steps below also run it with its opponent gone.
  world->Destroy(&ghost);
  auto* alone = world->CreateObject("Indicator 2")->AddComponent<OpponentTracker>();
  alone->distanceText = world->CreateObject("Distance 2")->AddComponent<Text>();
  Steps(30);
  EXPECT_FALSE(alone->raceOpponent);
  EXPECT_FALSE(alone->distanceText->Enabled());
}

TEST_F(RaceHelpers, ATrainAtTheCrossingFirstWinsAndFailsTheRun) {
  CheckWinnerScript& crossing = Crossing();
  GameObject& train = Mover("train", -3);
  GameObject& car = Mover("carmainframe", -6);
  Steps(1);
  // Ten moves of 0.5 m take the train from -3 to 2, right through the crossing, before the car has
  // moved at all.
  for (int i = 0; i < 10; ++i) {
    Move(train, 0.5f);
    Steps(1);
  }
  EXPECT_TRUE(crossing.trainWon);
  EXPECT_EQ(engine().failreason, FailReason::ETrainWon);
  EXPECT_EQ(screens.failed, 1) << "the failure screen comes up";
  // Twenty moves take the car from -6 to 4, so it does pass the trigger. Only the result already
  // settled keeps carWon false.
  for (int i = 0; i < 20; ++i) {
    Move(car, 0.5f);
    Steps(1);
  }
  EXPECT_FALSE(crossing.carWon) << "the car came too late";
  EXPECT_EQ(screens.failed, 1);
}

TEST_F(RaceHelpers, ACarAtTheCrossingFirstWinsAndTheTrainChangesNothing) {
  CheckWinnerScript& crossing = Crossing();
  GameObject& car = Mover("carfront", -3);
  GameObject& train = Mover("train", -6);
  Steps(1);
  for (int i = 0; i < 10; ++i) {
    Move(car, 0.5f);
    Steps(1);
  }
  EXPECT_TRUE(crossing.carWon);
  for (int i = 0; i < 20; ++i) {
    Move(train, 0.5f);
    Steps(1);
  }
  EXPECT_FALSE(crossing.trainWon);
  EXPECT_EQ(engine().failreason, FailReason::ENone);
  EXPECT_EQ(screens.failed, 0);
}

TEST_F(RaceHelpers, CarAndTrainInTheSameStepMakeOneWinner) {
  CheckWinnerScript& crossing = Crossing();
  GameObject& car = Mover("car", -2);
  GameObject& train = Mover("train", -2);
  // One metre to the side, so that both fit in the 4 m deep trigger and enter it in the same step.
  train.transform().SetPosition({-2, 0, 1});
  screens.failed = 1;  // the failure screen is up already: it is not toggled away
  Steps(1);
  Move(car, 2);
  Move(train, 2);
  Steps(1);
  // Which one wins may depend on the order in which physics reports the contacts, so the test asks
  // only that one flag is set and the other is not.
  EXPECT_NE(crossing.carWon, crossing.trainWon);
  EXPECT_EQ(screens.failed, 1);
}

TEST_F(RaceHelpers, OnlyTheFirstOnlineLevelLaunches) {
  auto* handler = world->CreateObject("Online")->AddComponent<OnlineRacingHandler>();
  // A marker value: if the refused level 1 set a scene to load, the 5 would be gone.
  engine().currentSceneToLoad = 5;
  handler->LaunchOnlineLevel(1);
  Steps(60);
  EXPECT_EQ(engine().currentSceneToLoad, 5);
  EXPECT_EQ(world->Scenes().ActiveName(), "test/flat_road");
  Prefs::SetInt("FirstTimeLaunch", 0);  // not the first launch, which goes to Arizona 0 instead
  // The test already runs in test/flat_road, so the active scene's name could not show that a load
  // took place. The list of loads in their order can, and it shows the way through LoadingScene
  // too.
  std::vector<std::string> loaded;
  world->Scenes().sceneLoaded.push_back([&](const std::string& name, int) { loaded.push_back(name); });
  handler->LaunchOnlineLevel(0);
  EXPECT_EQ(engine().currentSceneToLoad, world->Scenes().SceneCount() - 1);
  Steps(300);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.front(), "LoadingScene") << "through the loading scene";
  EXPECT_EQ(loaded.back(), "test/flat_road") << "to the last scene of the build";
}

TEST_F(RaceHelpers, TheOnlineLockHintGoesOnceArizonaLevelNineIsOpen) {
  // Each call builds a fresh entry and reads it after one step, so the answer reflects the level
  // data of that moment.
  auto hint = [&] {
    GameObject* entry = world->CreateObject("Online entry");
    GameObject* child = world->CreateObject("Lock hint", &entry->transform());
    entry->AddComponent<OnlineLockedHandler>()->helperChild = child;
    Steps(1);
    return child->ActiveSelf();
  };
  EXPECT_TRUE(hint());
  GameData::data->mLevelDataManager->SetLevelOpen(Theme::EArizona, 9);
  EXPECT_FALSE(hint());
}

TEST_F(RaceHelpers, TheLinkingPanelShowsTheLocalServiceDisconnected) {
  // Built inactive, so the fields are in place when it wakes.
  auto make = [&](bool withIcons) {
    GameObject* panel = world->CreateObject("Linking");
    panel->SetActive(false);
    auto* m = panel->AddComponent<LinkingManager>();
    m->ConnectedText = world->CreateObject("Status", &panel->transform())->AddComponent<Text>();
    m->ButtonIcon = world->CreateObject("Icon", &panel->transform())->AddComponent<Image>();
    m->Settings = world->CreateObject("Panel", &panel->transform());
    if (withIcons) {
      m->GoogleIcon = "icon_a";
      m->GameCenterIcon = "icon_b";
    }
    panel->SetActive(true);
    return m;
  };
  make(false);
  EXPECT_TRUE(log::RecentErrorContains("LinkingManager: the button icon or one of its two images is missing"));
  LinkingManager* m = make(true);
  Steps(1);
  EXPECT_EQ(m->ButtonIcon->sprite, "icon_b") << "the icon of a platform that is not a phone";
  // Two panels exist by now, and the one that woke last holds Instance.
  EXPECT_EQ(LinkingManager::Instance, m);
  EXPECT_FALSE(m->IsAndroid);
  EXPECT_EQ(m->ConnectedText->text, "Disconnected");
  EXPECT_EQ(m->ConnectedText->color, Color(1, 0, 0));
  struct Case {
    int status;
    const char* text;
    Color color;
  };
  for (Case c : {Case{0, "Connected", Color(0, 1, 0)}, Case{2, "Connecting", Color(1, 1, 1)},
                 Case{1, "Disconnected", Color(1, 0, 0)}}) {
    m->SetLinkingStatus(c.status);
    EXPECT_EQ(m->ConnectedText->text, c.text);
    EXPECT_EQ(m->ConnectedText->color, c.color);
  }
  m->SetLinkingStatus(7);
  EXPECT_EQ(m->ConnectedText->text, "Disconnected") << "an unknown status changes nothing";
  m->ConnectedText = nullptr;
  m->SetLinkingStatus(0);  // no text: nothing to do, no crash
  m->CloseSettings();
  EXPECT_FALSE(m->Settings->ActiveSelf());
}

// The drive manager's bookkeeping.

TEST_F(DriveTest, APointIsStampedWithTheRaceClockAndMakesTheRecordingWhenMissing) {
  // Drops whatever recording there is, so that AddRecordingPoint() has to make one.
  tracks().recording.reset();
  engine().secondsSinceRaceStart = 12.5f;
  tracks().AddRecordingPoint(3, 4, -90, true, false, true);
  ASSERT_TRUE(tracks().recording);
  ASSERT_EQ(tracks().recording->size(), 1u);
  // The stored order is not the order of the arguments. The time goes in third, and the last two
  // flags change places: true, false, true is passed and true, true, false is kept.
  EXPECT_EQ(tracks().recording->front(), (driveData{3, 4, 12.5f, -90, true, true, false}));
}

TEST_F(DriveTest, TheReplayMarkerIsOnlyItsPresence) {
  tracks().lataa();
  EXPECT_FALSE(tracks().replay);
  // An empty file is enough, since its content plays no part.
  WriteFile(dir.path() / "data" / "riiplei", "");
  tracks().lataa();
  EXPECT_TRUE(tracks().replay);
}

TEST_F(DriveTest, OnlyARunWithoutAFailureLeavesItsDriveAsTheBest) {
  // The failed run has to come first. The file left by the clean run would still be there
  // afterwards and spoil the check that none was written.
  for (bool failOnce : {true, false}) {
    SCOPED_TRACE(failOnce ? "continued after a failure" : "clean");
    GameObject& player = PlaceCar("cars/charger", {0, 1, 0});
    Steps(1);
    engine().StartTheRace();
    Steps(60);
    if (failOnce) {
      // The steps let the failure be noticed while it is set. It is cleared before the finish, so
      // failreason alone no longer tells at the end that the run had failed.
      engine().failreason = FailReason::EHealth;
      Steps(10);
      engine().failreason = FailReason::ENone;  // on from the checkpoint
      engine().raceStarted = true;
    }
    Steps(60);
    engine().recordWinnerTime();
    // Gives the recording time to get its closing point before levelFinished is set.
    Steps(10);
    engine().levelFinished = true;
    Steps(2);
    EXPECT_EQ(std::filesystem::exists(best_drive::PathOf(Theme::EArizona, 0)), !failOnce);
    world->Destroy(&player);
    engine().LevelRestartPressed();
    Steps(1);
  }
}

TEST_F(DriveTest, AKeptDriveThatDoesNotReadIsMovedAsideAndReplaced) {
  std::filesystem::path kept = best_drive::PathOf(Theme::EArizona, 4);
  std::filesystem::create_directories(kept.parent_path());
  // Breaks off in the middle of the JSON. Load() then returns nothing and renames the file, which
  // frees its place for the next good drive.
  WriteFile(kept, "{\"format\": \"zentrax drive\", \"version\"");
  EXPECT_FALSE(best_drive::Load(Theme::EArizona, 4));
  EXPECT_TRUE(log::RecentErrorContains("arizona-04.json: cut short"));
  EXPECT_FALSE(std::filesystem::exists(kept));
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(kept.parent_path())) {
    // rfind() from position 0 can match only at the start, so this counts the names that begin
    // with the prefix, whatever follows it.
    aside += e.path().filename().string().rfind("arizona-04.json.corrupt-", 0) == 0;
  }
  EXPECT_EQ(aside, 1) << "the damaged file is kept beside";

  DriveFile run;
  run.level = 4;
  run.finishTime = 30;
  run.points = {{0, 1, 0, 0}, {300, 1, 30, 0}};
  // Accepted because the damaged file no longer stands for a best time. The theme is left at its
  // default, and Load() below finds the drive under Arizona.
  EXPECT_TRUE(best_drive::Offer(run));
  DriveFile slower = run;
  slower.finishTime = 31;
  // The last point moves with the finish time, so the drive still agrees with itself and being
  // slower is the reason to refuse it.
  slower.points.back().t = 31;
  EXPECT_FALSE(best_drive::Offer(slower));
  DriveFile unfinished = run;
  unfinished.finishTime.reset();
  EXPECT_FALSE(best_drive::Offer(unfinished));
  auto back = best_drive::Load(Theme::EArizona, 4);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->finishTime, 30);
}

// Answers inside Fetch() itself, so the retries run nested within the call that started the first
// one. The count is kept outside through a pointer because the bank is handed over to DriveBank
// and may be gone when the test reads it.
struct FailingBank : DriveBank {
  int* fetches;
  explicit FailingBank(int* f) : fetches(f) {}
  void Fetch(bool, std::function<void(bool)> done) override {
    ++*fetches;
    done(false);
  }
};

TEST_F(DriveTest, FetchingStopsAfterFiftyFailures) {
  tracks().LoadDataFromBank();
  EXPECT_FALSE(tracks().gettingOpponent) << "without a drive store nothing is fetched";
  int fetches = 0;
  DriveBank::Use(std::make_unique<FailingBank>(&fetches));
  tracks().ArenaDriveDriven(true);
  // Taken out straight away, so that no later test meets a bank that fails.
  DriveBank::Use(nullptr);
  // Fetching stops when the count passes the limit, not when it reaches it: with fifty failures
  // allowed, the 51st is the last.
  EXPECT_EQ(fetches, TrackDataManager::MAX_NUMBER_OF_FAILS_ALLOWED + 1);
  EXPECT_EQ(tracks().failCount, TrackDataManager::MAX_NUMBER_OF_FAILS_ALLOWED + 1);
  EXPECT_FALSE(tracks().gettingOpponent);
  EXPECT_FALSE(tracks().opponentExplosion);
  EXPECT_TRUE(log::RecentErrorContains("no more are tried"));
  EXPECT_TRUE(tracks().CheckDrive(false));
}

TEST(RacingDrive, IsNamedByOpponentAndLevel) {
  struct Case {
    Theme theme;
    int level, opponent;
    const char* name;
  };
  // A racing drive's name depends on level and opponent together, and opponent 7 has none.
  // Apocalypse levels count from 0 but their names from 1, so 4 gives ApocalypticLevel5. Arizona
  // levels have no such name and give an empty one.
  const Case cases[] = {{Theme::ERacing, 11, 1, "14"},           {Theme::ERacing, 48, 6, "66"},
                        {Theme::ERacing, 3, 7, ""},              {Theme::EApocalypse, 4, 0, "ApocalypticLevel5"},
                        {Theme::EArizona, 3, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(TrackDataManager::RacingDriveName(c.theme, c.level, c.opponent), c.name) << c.level;
  }
}

TEST_F(DriveTest, ARacingLevelsDriveComesFromTheHubsDriveResources) {
  LevelDataManager& levels = *GameData::data->mLevelDataManager;
  levels.CurrentTheme = Theme::ERacing;
  levels.CurrentLevel = 11;
  // Level 11 with opponent 1 is the first row of the table above, so the drive asked for is 14.
  engine().opponentCar = 1;
  auto* opponent = world->CreateObject("Opponent")->AddComponent<CarController>();
  EXPECT_FALSE(tracks().LoadRacingOpponentDrive(*opponent)) << "the hub names no drive 14";

  TempDir content;
  std::filesystem::create_directories(content.path() / "drives");
  DriveFile d;
  d.theme = Theme::ERacing;
  d.level = 11;
  d.points = {{0, 1, 0, 0}, {2, 1, 0.1f, 0}};
  ASSERT_TRUE(WriteDriveFile(content.path() / "drives" / "14.json", d).ok());
  // The file alone is not enough: the name must also be in this list, as the refused call above
  // shows.
  GameData::data->mResources->opponentDriveData = {"13", "14"};
  // Nines mark the old drive, so that it can be recognised in dpCopy once dp holds the new one.
  tracks().dp = {{9, 9, 9, 9}, {9, 9, 10, 9}};
  paths::SetContentRoot(content.path());
  bool loaded = tracks().LoadRacingOpponentDrive(*opponent);
  // Put back before the ASSERT, which leaves the test at once when it fails and would let later
  // tests read from the temporary directory.
  paths::SetContentRoot(SourceDir() / "data");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(opponent->mDriveData, d.points);
  EXPECT_EQ(tracks().dp, d.points);
  EXPECT_EQ(tracks().dpCopy.front().x, 9) << "the drive it had is kept aside";
  EXPECT_TRUE(tracks().racingLevelData);
}

// The arena's race camera hands the opponent the drive the arena names, and only a drive of
// that arena.
TEST_F(DriveTest, AnArenaRacesItsOwnDriveAndRefusesAnotherLevels) {
  log::SetQuiet(true);
  world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "ArenaLevel001"});
  ASSERT_TRUE(world->Scenes().LoadNow("ArenaLevel001").ok());
  Steps(2);
  ArenaRace* race = ArenaRace::Current();
  ASSERT_NE(race, nullptr);
  GameObject* opponent = world->FindWithTag("raceopponent");
  ASSERT_NE(opponent, nullptr);
  auto* car = opponent->GetComponent<CarController>();
  ASSERT_GE(car->mDriveData.size(), 2u) << "the shipped drive";
  ASSERT_TRUE(race->opponentFinish);
  EXPECT_GT(*race->opponentFinish, 20);
  EXPECT_NEAR(opponent->transform().Position().x, car->mDriveData.front().x, 0.05f) << "put at the drive's start";
  EXPECT_FALSE(engine().raceStarted) << "the countdown is still on";
  EXPECT_TRUE(engine().isTestDriveGame) << "an arena race scores no level";

  TempDir content;
  std::filesystem::create_directories(content.path() / "drives");
  // A well-formed drive with a finish time, so that belonging to another level is the reason to
  // refuse it.
  DriveFile level;
  level.level = 3;
  level.finishTime = 0.1f;
  level.points = {{0, 1, 0, 0}, {2, 1, 0.1f, 0}};
  ASSERT_TRUE(WriteDriveFile(content.path() / "drives" / "other.json", level).ok());
  race->opponentDrive = "other";
  // Cleared first, so that a finish time taken over from the refused file would show.
  race->opponentFinish.reset();
  paths::SetContentRoot(content.path());
  bool loaded = tracks().LoadRacingOpponentDrive(*car);
  paths::SetContentRoot(SourceDir() / "data");
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(race->opponentFinish) << "nobody to beat";
  EXPECT_TRUE(log::RecentErrorContains("other is a drive of arizona:3, not of arena:0"));

  ASSERT_TRUE(world->Scenes().LoadNow("ArenaLevel001").ok());
  Steps(2);
  EXPECT_TRUE(engine().isTestDriveGame) << "a restarted arena still scores nothing";
  // The flat road was not in the build list until now and is added for the load that follows.
  world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "test/flat_road", "ArenaLevel001"});
  ASSERT_TRUE(world->Scenes().LoadNow("test/flat_road").ok());
  Steps(2);
  EXPECT_FALSE(engine().isTestDriveGame) << "the next level is scored again";
}

// The drive crossed the line at 10 s on the race clock.
TEST_F(DriveTest, TheArenaRaceGoesToWhoeverTheClockSaysGotThereFirst) {
  log::SetQuiet(true);
  world->Scenes().SetBuildList({"LoadingScene", "MainMenu", "ArenaLevel001"});
  struct Case {
    const char* what;
    float crossed;  // the player's finish, 0 for none
    float clock;
    FailReason before;
    bool playerWon, opponentWon;
  };
  // In the first and third rows the clock is already past the drive's 10 s when the race is
  // judged, yet the player wins with 10 and loses with 10.05. The recorded finish decides, not the
  // step in which it is noticed.
  const Case cases[] = {
      {"a tie goes to the player", 10, 10.1f, FailReason::ENone, true, false},
      {"the player first", 9.5f, 10.1f, FailReason::ENone, true, false},
      {"the player late", 10.05f, 10.1f, FailReason::ENone, false, true},
      {"the drive not there yet", 0, 9.9f, FailReason::ENone, false, false},
      {"the clock past the drive's finish", 0, 10.1f, FailReason::ENone, false, true},
      {"a wrecked player is not beaten as well", 0, 10.1f, FailReason::EHealth, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine().LevelRestartPressed();
    engine().levelFinished = false;
    // A fresh scene for each row, so that the flags set by the row before are gone.
    ASSERT_TRUE(world->Scenes().LoadNow("ArenaLevel001").ok());
    Steps(1);
    ASSERT_TRUE(ArenaRace::Current()->opponentFinish) << "the restarted race has the drive's finish";
    ArenaRace* race = ArenaRace::Current();
    ASSERT_NE(race, nullptr);
    // Replaces the shipped drive's own finish, which is over 20 s, by the 10 s the table is built
    // on.
    race->opponentFinish = 10;
    // The race is still running just in the rows where the player has no finish time.
    engine().raceStarted = c.crossed == 0;
    engine().raceWinnerTime = c.crossed;
    engine().secondsSinceRaceStart = c.clock;
    engine().failreason = c.before;
    Steps(1);
    EXPECT_EQ(race->playerWon, c.playerWon);
    EXPECT_EQ(race->opponentWon, c.opponentWon);
    // Losing to the drive counts as a failure of the run. A failure that was there before stays as
    // the reason.
    EXPECT_EQ(engine().failreason, c.opponentWon ? FailReason::EUnspecifiedFail : c.before);
    EXPECT_EQ(engine().levelFinished, c.playerWon) << "a win shows its finish time";
  }
}

}  // namespace
}  // namespace zx::test
