/*
 * Covers the player's prices, part strength formulas, lent parts, skins and purchases. Static
 * price functions are tested alone, while the rest runs on a started hub with car data
 * initialised. Tests write fields such as selectedEngine directly and then call the getters, which
 * work from the current fields. Expected values are often written out as their formula, so the
 * weights can be read from the assertions.
 */
#include <gtest/gtest.h>

#include "core/hub_fixture.h"

namespace zx {
namespace {

// StartHub() has to come before player(), and InitCarData() puts the garage in the starting state
// that the expected numbers assume.
class PlayerDataTest : public test::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    StartHub();
    player().InitCarData();
  }
};

TEST(PlayerPrices, RoundGoesToTheNearestStepWithTiesToEven) {
  // The step grows with the price: 10 for small values, 100 at 12345, 1000 at 150500. Exact halves
  // go to the even multiple, so 25 gives 20 and 35 gives 40, while 150500 gives 150000 and 151500
  // gives 152000.
  const std::pair<float, int> cases[] = {{25, 20},       {35, 40},         {24, 20},         {26, 30},
                                         {12345, 12300}, {99999, 100000},  {150000, 150000}, {150500, 150000},
                                         {151500, 152000}, {0, 0}};
  for (auto [n, rounded] : cases) EXPECT_EQ(PlayerDataManager::round(n), rounded) << n;
}

TEST(PlayerPrices, CarsAndSkins) {
  // Cars 7 and -1 are outside the garage and get the price 50 instead of an error.
  const std::pair<int, int> carNotes[] = {{0, 0}, {1, 200}, {3, 600}, {4, 1000}, {7, 50}, {-1, 50}};
  for (auto [car, notes] : carNotes) EXPECT_EQ(PlayerDataManager::CarCostNotes(car), notes) << car;
  EXPECT_EQ(PlayerDataManager::CarOpenWithLevel(1), "or complete Arizona level 22 to open");
  EXPECT_EQ(PlayerDataManager::CarOpenWithLevel(0), "");
  PlayerDataManager player;
  const std::tuple<int, int, int> skinNotes[] = {{0, 3, 40}, {0, 2, 20}, {0, 0, 10}, {3, 1, 15},
                                                 {4, 0, 25}, {5, 0, 40}, {6, 0, 20}};
  for (auto [car, skin, notes] : skinNotes) {
    // The skin price depends on the selected car as well as the skin, so this must be set first.
    player.selectedCar = car;
    EXPECT_EQ(player.GetSkinCostNotes(skin), notes) << car << "/" << skin;
  }
}

TEST_F(PlayerDataTest, UpgradePriceTables) {
  const std::array<int32_t, 21> firstEngine = {20,  20,  30,  30,  40,  50,  60,  70,  90,  100, 120,
                                               150, 180, 210, 260, 310, 370, 440, 530, 640, 0};
  EXPECT_EQ(player().CarPartsLevelPrices[0][0], firstEngine);
  for (const auto& grid : player().CarPartsLevelPrices) {
    // A row has 21 entries for levels 0 to 20. The last is 0 because nothing is left to buy at
    // level 20.
    for (const auto& row : grid) EXPECT_EQ(row[20], 0);
  }
  EXPECT_GT(player().CarPartsLevelPrices[0][9][19], player().CarPartsLevelPrices[1][9][19]);
}

TEST_F(PlayerDataTest, PartSettingsAtTheirCorners) {
  EXPECT_FLOAT_EQ(player().GetOnlyEngineValue(), 0.16f);
  player().engineUpgradeStatus[0] = 20;
  EXPECT_FLOAT_EQ(player().GetOnlyEngineValue(), 0.608f);
  player().selectedEngine = 9;
  // A status of -1 still gives a usable value: 1.952 is 0.448 below the full 2.4, the same span as
  // from 0.16 to 0.608 for part 0.
  player().engineUpgradeStatus[9] = -1;
  EXPECT_FLOAT_EQ(player().GetOnlyEngineValue(), 1.952f);
  player().engineUpgradeStatus[9] = 20;
  EXPECT_FLOAT_EQ(player().GetOnlyEngineValue(), 2.4f);
  EXPECT_FLOAT_EQ(player().GetSuspensionValue(0), 0.384f);
  EXPECT_FLOAT_EQ(player().GetSuspensionValue(9), 2.4f);
  EXPECT_FLOAT_EQ(PlayerDataManager::GetTireValue(4), 0.5f);
}

TEST_F(PlayerDataTest, EngineValueOfTheStartingGarageAndAWeakExhaust) {
  // 0.1 * 0.384 + 0.3 * 0.16 + 0.6 * 0.16 = 0.1824, with no cut since engine and exhaust are
  // equally weak.
  EXPECT_NEAR(player().GetEngineValue(), 0.1824f, 1e-6f);
  player().selectedEngine = 9;
  player().engineUpgradeStatus[9] = 20;  // E = 2.4 against an exhaust of 0.16: the full cut
  float expected = 0.1f * 0.384f + 0.3f * 0.16f + 0.6f * 2.4f * (1 - 0.24f);
  EXPECT_NEAR(player().GetEngineValue(), expected, 1e-5f);
  player().selectedExhaust = 9;
  player().exhaustUpgradeStatus[9] = 20;
  // The better exhaust removes the cut but leaves the 0.3 term at 0.16, so here it counts through
  // the cut alone.
  EXPECT_NEAR(player().GetEngineValue(), 0.1f * 0.384f + 0.3f * 0.16f + 0.6f * 2.4f, 1e-5f);
}

TEST_F(PlayerDataTest, ALentPartReplacesItsKind) {
  player().useTemporaryPart = true;
  player().temporaryPartType = 2;
  player().temporaryPart = 9;
  EXPECT_FLOAT_EQ(player().GetTireValue(), 1.0f);
  // Type 0 lends an engine: part 6 counts as 1.9 in place of the owned one, and the cut against
  // the weak exhaust is 0.096, less than the full 0.24.
  player().temporaryPartType = 0;
  player().temporaryPart = 6;
  EXPECT_NEAR(player().GetEngineValue(), 0.1f * 0.384f + 0.3f * 0.16f + 0.6f * 1.9f * (1 - 0.096f), 1e-5f);
  // Type -1 means nothing is lent, even while useTemporaryPart is still true.
  player().temporaryPartType = -1;
  EXPECT_NEAR(player().GetEngineValue(), 0.1824f, 1e-6f);
}

TEST_F(PlayerDataTest, ChooseTemporaryPartOnlyAmongPartsNotOwned) {
  player().selectedEngine = 5;
  player().selectedTires = 1;
  // Owning exhaust 9 takes type 1 out of the choice.
  player().exhaustUpgradeStatus[9] = 0;
  // Repeated because the chosen kind may differ from call to call. With engine 5 selected the
  // offer is part 9; with tires 1 it is part 6.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(player().chooseTemporaryUpgradePart());
    ASSERT_NE(player().temporaryPartType, 1);
    EXPECT_EQ(player().temporaryPart, player().temporaryPartType == 0 ? 9 : 6);
  }
  // Owning the last engine and the last tires leaves no kind to lend, so the call fails and resets
  // the type to -1.
  player().engineUpgradeStatus[9] = 0;
  player().tireUpgradeStatus[9] = 3;
  EXPECT_FALSE(player().chooseTemporaryUpgradePart());
  EXPECT_EQ(player().temporaryPartType, -1);
}

TEST_F(PlayerDataTest, SkinValueStaysInsideTheCarsSkins) {
  // Car 0 has skins 0 to 5, so 6 and 99 read as 5 and -1 as 0. Car 4 has a single skin, so 2 reads
  // as 0.
  const std::tuple<int, int, int> cases[] = {{0, 3, 3}, {0, 6, 5}, {0, 99, 5}, {0, -1, 0}, {4, 2, 0}, {1, 4, 4}};
  for (auto [car, stored, value] : cases) {
    player().selectedCar = car;
    player().SetSkin(car, stored);
    EXPECT_EQ(player().GetSkinValue(), value) << car << "/" << stored;
  }
  player().selectedCar = 9;
  EXPECT_EQ(player().GetSkinValue(), 0);
}

TEST_F(PlayerDataTest, MagnetPurchasesAndUnlocks) {
  player().selectedMagnet = 15;
  EXPECT_EQ(player().GetMagnetValue(), 1.0f);
  player().selectedMagnet = 5;
  EXPECT_EQ(player().GetMagnetValue(), 0.5f);
  player().coins = 100;
  EXPECT_FALSE(player().TryCoinPurchase(101));
  // Spending the exact balance is allowed. It also shows that the refused purchase above took no
  // coins.
  EXPECT_TRUE(player().TryCoinPurchase(100));
  EXPECT_EQ(player().coins, 0);
  player().UnlockSkins(0, 99);
  player().UnlockSkins(0, 2);
  EXPECT_TRUE(player().skinsAvailable[0][2]);
  // Car 12 doesn't exist and is ignored, as skin 99 is above; the valid entries still apply.
  player().UnlockCars({2, 3, 12});
  EXPECT_EQ(player().carsOpen, (std::vector<bool>{true, false, true, true, false}));
  // Part or kind numbers out of range return a status instead of reading past a list.
  EXPECT_EQ(player().UpgradeStatus(0, 42), -2);
  EXPECT_EQ(player().UpgradeStatus(0, -5), 0);
  EXPECT_EQ(player().UpgradeStatus(7, 0), 0);
}

}  // namespace
}  // namespace zx
