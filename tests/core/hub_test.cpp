/*
 * Starts the hub under different conditions and checks what it builds, saves and reads: empty
 * folders, a second start, a duplicate hub, stored settings and absent manager libraries. Most
 * tests prepare files, preferences or links first and call StartHub() afterwards, because start-up
 * is where these are read. The flag tests need no hub and use a plain Res object.
 */
#include <gtest/gtest.h>

#include "audio/music_player.h"
#include "audio/sfx_player.h"
#include "core/hub_fixture.h"
#include "core/manager_links.h"
#include "core/res.h"
#include "playerdata/local_data_manager_old.h"
#include "platform/storage/files.h"

namespace zx {
namespace {

using test::HubTest;

TEST_F(HubTest, StartUpWithNoFilesEndsMergedWithEveryDefaultSaved) {
  GameData& hub = StartHub();
  ASSERT_EQ(GameData::data, &hub);
  EXPECT_TRUE(store().MergeDone());
  ASSERT_TRUE(std::filesystem::exists(DataFile("data.dat")));

  auto pairs = LocalDataManager::Decode(test::ReadFile(DataFile("data.dat")));
  ASSERT_TRUE(pairs) << pairs.error();
  // Counts every saved key, so adding or removing one in the save format changes this number.
  ASSERT_EQ(pairs.value().size(), 44u);
  SavingHelpers::Dictionary saved(pairs.value().begin(), pairs.value().end());
  EXPECT_EQ(saved["coins"], "1000");
  EXPECT_EQ(saved["notes"], "50");
  EXPECT_EQ(saved["selectedSuspension"], "7");
  EXPECT_EQ(saved["mergeDone"], "True");
  // The 22 characters cover the opening bracket, the first two values and the first letter of the
  // third: level 0 is open, level 1 is closed and the next begins as false.
  EXPECT_EQ(saved["arizonaOpen"].substr(0, 22), "{\"array\":[true,false,f");
  EXPECT_EQ(saved["carsOpen"], "{\"array\":[false,false,false,false,false]}");
}

TEST_F(HubTest, ManagersAreTheHubsOwnComponentsInOrder) {
  GameData& hub = StartHub();
  std::vector<std::string> order;
  for (const auto& c : hub.gameObject().Components()) order.emplace_back(c->Type().Name());
  // The comparison is exact, so a new manager or a changed order of adding them has to be
  // reflected here.
  const std::vector<std::string> expected = {"GameData",  "PlayerDataManager", "LevelDataManager", "LocalDataManagerOLD",
                                             "GameEngine", "Settings",         "MusicPlayer",      "sfxPlayer", "Res"};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(hub.gameObject().Persistent());
  EXPECT_TRUE(hub.mMusicPlayer->playing);
  EXPECT_EQ(hub.mGameEngine->launchToLevelFromGarage, -1);
}

// Starts the hub as a program that links only core would: no manager library installed a link.
class HubWithoutManagersTest : public HubTest {
 protected:
  // The base set-up registers the manager types, so the links are taken out after it. Each swap
  // puts null in the global and keeps the real link in the member.
  void SetUp() override {
    HubTest::SetUp();
    std::swap(levels_, LevelLink::current);
    std::swap(player_, PlayerLink::current);
    std::swap(sound_, SoundLink::current);
  }
  // Swapping again puts the links back for later tests in the same process. The world is destroyed
  // before that, still without them.
  void TearDown() override {
    HubTest::TearDown();
    std::swap(levels_, LevelLink::current);
    std::swap(player_, PlayerLink::current);
    std::swap(sound_, SoundLink::current);
  }

 private:
  const LevelLink* levels_ = nullptr;
  const PlayerLink* player_ = nullptr;
  const SoundLink* sound_ = nullptr;
};

TEST_F(HubWithoutManagersTest, TheHubRunsWithItsOwnPartsAndTheRunSkipsTheRest) {
  GameData& hub = StartHub();
  std::vector<std::string> order;
  for (const auto& c : hub.gameObject().Components()) order.emplace_back(c->Type().Name());
  EXPECT_EQ(order, (std::vector<std::string>{"GameData", "GameEngine", "Settings", "Res"}));
  EXPECT_EQ(hub.mPlayerDataManager, nullptr);
  EXPECT_FALSE(std::filesystem::exists(DataFile("data.dat")));

  GameEngine& run = *hub.mGameEngine;
  // These calls would normally reach the player, sound or level managers. Without them they must
  // return quietly and leave the run's flags unset.
  run.AddNitroBonus();
  run.PlayButtonSound(0);
  run.SetLevelFinished();
  run.LevelRestartPressed();
  EXPECT_FALSE(run.levelFinished);
  EXPECT_FALSE(run.nitroBonusAdded);
  EXPECT_EQ(run.GoalTime(), 0);
  EXPECT_FALSE(run.IsItRacingLevel());
  // This price comes from the hub itself and is available without a manager.
  EXPECT_EQ(hub.GetImprovementCost(ShopItem::ShopEngine, 0), 300);
  EnterScene("MainMenu");
  Frame();
  EXPECT_FALSE(run.startingTutorial);
}

TEST_F(HubTest, ASecondHubIsDestroyedAndTheFirstStays) {
  GameData& first = StartHub();
  GameObject* other = world->CreateObject("GameData");
  other->AddComponent<GameData>();
  Frame();
  EXPECT_EQ(GameData::data, &first);
  EXPECT_EQ(world->Find("GameData"), &first.gameObject());
  // A single player manager shows that the duplicate hub left none of its own behind.
  EXPECT_EQ(world->FindObjectsOfType<PlayerDataManager>().size(), 1u);
}

TEST_F(HubTest, TheMergeRunsOncePerInstallation) {
  StartHub();
  player().coins = 5;
  store().Save();
  // Replacing the world but keeping the folders acts as a second launch of the same installation.
  // The old world is released before the new one is made.
  world.reset();
  world = std::make_unique<World>();
  world->Scenes().SetBuildList(test::kBuildList);
  // A merge that ran again would try to read this broken file and log an error with its name; the
  // last check looks for that.
  test::WriteFile(DataFile("playerdata20.dat"), "not a stream");
  StartHub();
  EXPECT_EQ(player().coins, 5);
  EXPECT_EQ(log::LastError().find("playerdata20"), std::string::npos);
}

TEST_F(HubTest, SettingsStartWithShadowsOnAndStoreIt) {
  GameData& hub = StartHub();
  EXPECT_TRUE(hub.mSettings->shadowsOn);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Prefs::GetInt("ShadowsToggle", -1), 1);
  EXPECT_TRUE(hub.mSettings->touchControl);
  EXPECT_FALSE(hub.mSettings->arenaTutorialShown);
}

TEST_F(HubTest, SettingsCountATogglesOnlyWhenStoredAsOne) {
  // A value of 2 is neither on nor off, and must be read as off.
  Prefs::SetInt("TouchToggle", 2);
  Prefs::SetInt("SensorToggle", 1);
  Prefs::SetInt("ShadowsToggle", 0);
  GameData& hub = StartHub();
  EXPECT_FALSE(hub.mSettings->touchControl);
  EXPECT_TRUE(hub.mSettings->sensorControl);
  EXPECT_FALSE(hub.mSettings->shadowsOn);
}

TEST_F(HubTest, PlayerNameIsMadeOnceAndKept) {
  StartHub();
  std::string name = player().PlayerName;
  // Finding the prefix at position 0 means that the name starts with it.
  EXPECT_EQ(name.rfind("ZentraxRacer", 0), 0u);
  EXPECT_EQ(Prefs::GetString("PlayerName"), name);
  EXPECT_TRUE(player().mCountryCode.empty());
}

TEST(Res, FlagFallsBackToTheUnknownFlagOrTheLastOfAShortList) {
  Res res;
  // An empty list gives an empty name. With two flags an unknown code gets the last, "se"; with
  // 140 it gets index 135, the unknown flag.
  EXPECT_EQ(res.Flag("fi"), "");
  res.flags = {"fi", "se"};
  EXPECT_EQ(res.Flag("se"), "se");
  EXPECT_EQ(res.Flag("xx"), "se");
  res.flags.clear();
  for (int i = 0; i < 140; ++i) res.flags.push_back("f" + std::to_string(i));
  EXPECT_EQ(res.Flag("xx"), "f135");
  EXPECT_EQ(res.Flag("f7"), "f7");
}

TEST(Res, RandomFlagNeverPicksTheUnknownFlag) {
  Res res;
  EXPECT_EQ(res.RandomFlag(), "");
  // 137 flags put one entry, index 136, after the unknown flag at 135. Seeing it shows that the
  // draw skips 135 without stopping short of the end.
  for (int i = 0; i < 137; ++i) res.flags.push_back("f" + std::to_string(i));
  Random::Seed(3);
  bool sawLast = false;
  for (int i = 0; i < 5000; ++i) {
    std::string flag = res.RandomFlag();
    ASSERT_NE(flag, "F135");
    // Picked names come back in upper case, so the comparisons use "F135" and "F136".
    sawLast = sawLast || flag == "F136";
  }
  EXPECT_TRUE(sawLast);
}

TEST_F(HubTest, GhostRacingLevelsAreBuildIndices87To93) {
  StartHub();
  // 95 scenes are needed so that index 94, just past the range, can be loaded too.
  std::vector<std::string> list(95);
  for (size_t i = 0; i < list.size(); ++i) {
    list[i] = "S" + std::to_string(i);
    test::WriteFile(content / "scenes" / (list[i] + ".json"), R"({"objects": []})");
  }
  world->Scenes().SetBuildList(list);
  // Both ends of the range are tested from inside and outside.
  for (auto [index, ghost] : {std::pair{86, false}, {87, true}, {93, true}, {94, false}}) {
    EnterScene(list[static_cast<size_t>(index)]);
    EXPECT_EQ(GameData::data->IsItGhostRacingLevel(), ghost) << index;
  }
}

}  // namespace
}  // namespace zx
