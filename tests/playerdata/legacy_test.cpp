/*
 * Checks how old save files are folded into a current installation at startup. Each test writes a
 * small data.dat and some generated legacy files, starts the hub, then reads the merged state
 * through the player, level and store objects. The cases cover which side wins, how flat old lists
 * map onto today's structures, and how far a damaged file's effect reaches.
 */
#include <gtest/gtest.h>

#include "core/hub_fixture.h"
#include "playerdata/legacy_stream.h"
#include "playerdata/local_data_manager_old.h"

namespace zx {
namespace {

using test::LegacyStream;
using F = LegacyStream;

// Helpers build the old files with fixed filler values, so a test passes just the members it is
// about.
class LegacyMergeTest : public test::HubTest {
 protected:
  // Starts an installation whose data.dat holds `coins` and whose folder holds old files.
  void StartWith(int coins, const std::vector<std::pair<const char*, std::string>>& oldFiles) {
    test::WriteFile(DataFile("data.dat"), LocalDataManager::Encode({{"coins", std::to_string(coins)}}));
    // Drops the first character of the name before joining. A leading separator would make the
    // path absolute, and the join would then discard the data folder.
    for (const auto& [name, bytes] : oldFiles) test::WriteFile(dir.path() / "data" / (std::string(name).substr(1)), bytes);
    // Comes last because the merge happens during startup: files written later would not be seen
    // by the assertions.
    StartHub();
  }
  static std::string PlayerData(int coins, std::vector<int32_t> stars = {}, std::vector<bool> open = {},
                                std::vector<bool> carsOpen = {}) {
    // Notes and nitro level are the same in each file, and the extra last member shows that a file
    // may carry more than the tests look at.
    return LegacyStream::File("PlayerDataNew", {F::Int("coins", coins), F::Int("notes", 70),
                                                F::Float("nitroLevel", 2.5f), F::Bools("levelsOpen", open),
                                                F::Bools("carsOpen", carsOpen), F::Ints("starsAchieved", stars),
                                                F::Bools("newLevelsOpen", {}), F::Ints("newStarsAchieved", {}),
                                                F::Int("ignored", 1)});
  }
  static std::string CarData(std::vector<std::vector<int32_t>> status, int selectedSkin = 0) {
    std::vector<std::vector<LegacyStream::Field>> parts;
    for (size_t kind = 0; kind < status.size(); ++kind) {
      // Entry 4 is the skin list, so its selectedPart carries the selected skin. A caller passing
      // fewer than five lists gets no selected skin.
      parts.push_back({F::Int("selectedPart", kind == 4 ? selectedSkin : 0), F::Ints("partUpgradeStatus", status[kind])});
    }
    return LegacyStream::File("CarData", {F::Bools("carsOpen", {true, false, true}), F::Int("selectedCar", 0),
                                          F::Int("selectedMagnet", 4), F::Objects("partList", "CarPartData", parts)});
  }
};

TEST_F(LegacyMergeTest, CurrenciesTakeTheLargerValue) {
  // 800 current coins against 1200 old ones gives 1200. Notes and nitro level are absent from
  // data.dat and come from the old file.
  StartWith(800, {{LocalDataManagerOLD::kPlayerDataFile, PlayerData(1200)}});
  EXPECT_EQ(player().coins, 1200);
  EXPECT_EQ(player().notes, 70);
  EXPECT_EQ(player().nitroLevel, 2.5f);
  EXPECT_TRUE(store().MergeDone());
}

TEST_F(LegacyMergeTest, CurrentCoinsAboveTheOldOnesStay) {
  StartWith(1500, {{LocalDataManagerOLD::kPlayerDataFile, PlayerData(1200)}});
  EXPECT_EQ(player().coins, 1500);
}

TEST_F(LegacyMergeTest, OldStarsAndOpenFlagsMapOntoTheCatalogue) {
  // Old lists are flat, with themes back to back: 93 entries make index 92 the last. In the star
  // list Port starts at 23, and Wasteland, which is EApocalypse here, at 83.
  std::vector<int32_t> stars(93, 0);
  stars[2] = 3;    // Arizona 2
  stars[23] = 2;   // Port 0
  stars[92] = 1;   // Wasteland 9
  std::vector<bool> open(50, false);
  open[45] = true;  // City 2 (45 - 43)
  // The old car list has two entries, fewer than the current garage, and is still accepted.
  StartWith(0, {{LocalDataManagerOLD::kPlayerDataFile, PlayerData(0, stars, open, {true, true})}});
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 2), 3);
  EXPECT_EQ(levels().GetLevelStars(Theme::EPort, 0), 2);
  EXPECT_EQ(levels().GetLevelStars(Theme::EApocalypse, 9), 1);
  EXPECT_TRUE(levels().GetLevelOpen(Theme::ECity, 2));
  EXPECT_FALSE(levels().GetLevelOpen(Theme::ECity, 3));
  EXPECT_TRUE(player().carsOpen[1]);
}

TEST_F(LegacyMergeTest, ShortOldListsReadAsNoStarsAndClosed) {
  // One star entry and one open flag stand for the full lists; levels beyond them must not gain
  // anything.
  StartWith(0, {{LocalDataManagerOLD::kPlayerDataFile, PlayerData(0, {1}, {true})}});
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 0), 1);
  EXPECT_EQ(levels().TotalStarsAchieved(), 1);
  EXPECT_EQ(levels().LevelsOpenFromTheme(Theme::ECopChase), 0);
}

TEST_F(LegacyMergeTest, PartStatusesTakeTheLargerCodeAndSkinsUnlock) {
  std::vector<int32_t> engine = {3, 5, -2, -2, -2, -2, -2, 7, -2, -2};
  std::vector<int32_t> skinPerCar = {2, 1};
  // Three part lists are empty, which must not stop the engine and skin lists from merging. The
  // selected car is 0, so skin 4 belongs to it.
  StartWith(0, {{LocalDataManagerOLD::kCarDataFile, CarData({engine, {}, {}, {}, skinPerCar}, 4)}});
  EXPECT_EQ(player().engineUpgradeStatus, (std::vector<int32_t>{3, 5, -2, -2, -2, -2, -2, 7, -2, -2}));
  EXPECT_EQ(player().selectedMagnet, 4);
  // Three old flags fill the front of a five-car list, and the cars after them stay closed.
  EXPECT_EQ(player().carsOpen, (std::vector<bool>{true, false, true, false, false}));
  // The old list holds one skin number per car. Skin 2 of car 0 and skin 1 of car 1 are also
  // unlocked, as checked below.
  EXPECT_EQ(player().skinUpgradeStatus, (std::vector<int32_t>{2, 1, 0, 0, 0}));
  EXPECT_TRUE(player().skinsAvailable[0][4]);  // the old selected skin of the selected car
  EXPECT_TRUE(player().skinsAvailable[0][2]);
  EXPECT_TRUE(player().skinsAvailable[1][1]);
}

TEST_F(LegacyMergeTest, VisualsAndStatisticsAndAnalytics) {
  StartWith(0, {{LocalDataManagerOLD::kVisualsFile, LegacyStream::File("CarVisuals", {F::Strings("data", {"101"})})},
                {LocalDataManagerOLD::kStatisticsFile,
                 LegacyStream::File("PlayerStatisticsData", {F::Ints("numberOfForwardFlipsDone", {4, 0}),
                                                             F::Ints("numberOfBackwardFlipsDone", {1, 2, 3})})},
                {LocalDataManagerOLD::kAnalyticsFile, LegacyStream::File("AnalyticsParams", {F::Ints("intParams", {9})})}});
  // Each string is one car's skins and each character one skin: "101" opens 0 and 2, and the
  // remaining three stay closed.
  EXPECT_EQ(player().skinsAvailable[0], (std::vector<bool>{true, false, true, false, false, false}));
  // Two old counters against three current ones: the missing one reads as 0.
  EXPECT_EQ(player().numberOfForwardFlipsDone, (std::vector<int32_t>{4, 0, 0}));
  EXPECT_EQ(player().numberOfBackwardFlipsDone, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(GameData::data->analytics.intParams[0], 9);
}

TEST_F(LegacyMergeTest, ABadFileStopsOnlyItsOwnMerge) {
  // Six car flags don't fit the five cars, so this merge ends midway. The next two files fail in
  // other ways, by unreadable bytes and by an unexpected class name.
  StartWith(0, {{LocalDataManagerOLD::kPlayerDataFile, PlayerData(1200, {}, {}, {true, true, true, true, true, true})},
                {LocalDataManagerOLD::kCarDataFile, "unreadable"},
                {LocalDataManagerOLD::kVisualsFile, LegacyStream::File("Unexpected", {F::Strings("data", {"11"})})},
                {LocalDataManagerOLD::kAnalyticsFile, LegacyStream::File("AnalyticsParams", {F::Ints("intParams", {9})})}});
  EXPECT_EQ(player().coins, 1200);  // changed before the too-long car list ended the merge
  // The old list had car 1 open, so a false here shows that none of its flags were applied up to
  // that car.
  EXPECT_FALSE(player().carsOpen[1]);
  // "11" would have opened skin 1 had the class name been accepted.
  EXPECT_FALSE(player().skinsAvailable[0][1]);
  EXPECT_EQ(GameData::data->analytics.intParams[0], 9);
  // The merge counts as done even though three of the four files failed.
  EXPECT_TRUE(store().MergeDone());
}

}  // namespace
}  // namespace zx
