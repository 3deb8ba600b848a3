/*
 * Pins the numbers and texts of the shared enums, and the reset of the run's flip counters. The
 * tests need no world or hub, as they call free and static functions on plain values.
 */
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "core/types.h"

namespace zx {
namespace {

TEST(SharedTypes, CarTextKeysAndNumbersOutsideTheTable) {
  // Numbers outside the named cars still give a text, built from the number itself: 11 becomes
  // car_11 and -1 becomes car_-1.
  const std::pair<int, const char*> cases[] = {{0, "Charger"},    {1, "Mustang"},   {2, "Vette"},  {3, "Camaro"},
                                               {4, "Schoolbus"},  {5, "HotRod"},    {6, "Lincoln"}, {7, "ChevyVan"},
                                               {8, "PickupTruck"}, {9, "Beetle"},   {10, "Chopper"}, {11, "car_11"},
                                               {-1, "car_-1"}};
  for (auto [value, text] : cases) {
    EXPECT_EQ(GameData::carEnumToString(static_cast<CarType>(value)), text) << value;
  }
}

TEST(SharedTypes, NumbersAndAnalyticsTextsFollowDeclarationOrder) {
  EXPECT_EQ(static_cast<int>(FailReason::ENone), 7);
  EXPECT_EQ(static_cast<int>(FailReason::EHealth), 0);
  EXPECT_EQ(FailReasonAnalyticsText(FailReason::EHitTrain), "-EHitTrain");
  EXPECT_EQ(EnumName(Theme::EArizona), "EArizona");
  EXPECT_EQ(EnumName(Theme::ECopChase), "ECopChase");
  EXPECT_EQ(static_cast<int>(OpponentCarType::EOpponentCarTypeCount), 7);
  // The menu item and the theme must keep the same number, so inserting a value in just one of the
  // enums fails here.
  EXPECT_EQ(static_cast<int>(LevelMenuItems::CopChase), static_cast<int>(Theme::ECopChase));
  EXPECT_EQ(ThemeSaveWord(Theme::ECity), "street");
  EXPECT_EQ(ThemeSaveWord(Theme::EApocalypse), "wasteland");
  EXPECT_EQ(ThemeSaveWord(Theme::ENumberOfThemes), "");
}

TEST(SharedTypes, ResetStatsZeroesAllSixCounters) {
  // The counters start nonzero and different, so one missed by the reset shows in the sum:
  // forgetting the last would leave 6.
  SingleRunStats stats{1, 2, 3, 4, 5, 6};
  stats.resetStats();
  EXPECT_EQ(stats.flipsforward + stats.flipsbackward + stats.flipsforwarddouble + stats.flipsbackwarddouble +
                stats.flipsforwardtriple + stats.flipsbackwardtriple,
            0);
}

}  // namespace
}  // namespace zx
