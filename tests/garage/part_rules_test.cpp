// The rules that pick a car's part models: boundaries in single precision, as the tyre values are.
#include <gtest/gtest.h>

#include "garage/part_rules.h"
#include "playerdata/player_data_manager.h"

namespace zx {
namespace {

using garage::TireLook;
using M = TireLook::Model;
using S = TireLook::Spikes;

// Each tyre part, fitted: the wheel model, the tyre model, its chains and its spikes.
TEST(PartRules, EveryTyrePartHasItsWheelTyreChainsAndSpikes) {
  struct Row {
    int part;
    int wheel;
    TireLook::Model model;
    bool chains;
    TireLook::Spikes spikes;
  };
  const Row rows[] = {
      {0, 0, M::kBasic, false, S::kNone},      {1, 0, M::kBasic, false, S::kSmallSaw},
      {2, 0, M::kBasic, false, S::kSmallHeavy}, {3, 1, M::kMid, false, S::kNone},
      {4, 1, M::kMid, true, S::kNone},          {5, 1, M::kMid, true, S::kMid},
      {6, 2, M::kMid, true, S::kMidHeavy},      {7, 2, M::kMonster, false, S::kNone},
      {8, 2, M::kMonster, true, S::kNone},      {9, 2, M::kMonster, true, S::kMonster},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("tyre part " + std::to_string(r.part));
    float v = PlayerDataManager::GetTireValue(r.part);
    TireLook look = garage::TireLookFor(v);
    EXPECT_EQ(garage::WheelSizeFor(v), r.wheel);
    EXPECT_EQ(look.model, r.model);
    EXPECT_EQ(look.chains, r.chains);
    EXPECT_EQ(look.spikes, r.spikes);
  }
}

// 0.3 is (2 + 1) / 10 in single precision, a little above the double 0.3: it is still the small
// wheel and the heavy small spikes.
TEST(PartRules, ATyreValueOfExactlyPointThreeIsTheSmallWheelWithHeavySpikes) {
  float v = 3.0f / 10.0f;
  EXPECT_EQ(garage::WheelSizeFor(v), 0);
  EXPECT_EQ(garage::TireLookFor(v).model, TireLook::Model::kBasic);
  EXPECT_EQ(garage::TireLookFor(v).spikes, TireLook::Spikes::kSmallHeavy);
}

// Previewed, part 6 is a mid wheel; fitted (0.7 > 0.6) a large one.
TEST(PartRules, PreviewedTyresPickTheWheelByPart) {
  const int expected[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
  for (int part = 0; part < 10; ++part) EXPECT_EQ(garage::WheelSizeForPreview(part), expected[part]) << part;
  EXPECT_EQ(garage::WheelSizeFor(PlayerDataManager::GetTireValue(6)), 2);
}

TEST(PartRules, TheFrameUnderTheBodyFollowsTheTyreModel) {
  for (int part = 0; part < 10; ++part) {
    SCOPED_TRACE(part);
    float t = PlayerDataManager::GetTireValue(part);
    EXPECT_EQ(garage::BottomWanted(0, t), part >= 3 && part <= 6);
    EXPECT_EQ(garage::BottomWanted(1, t), part >= 7);
  }
  EXPECT_FALSE(garage::BottomWanted(2, 1.0f));
}

TEST(PartRules, EverySuspensionHasItsModelSpringAndFrame) {
  struct Row {
    int model, spring;
    bool dark;
  };
  const Row rows[] = {{0, 1, false}, {0, 0, true}, {0, 2, false}, {1, 1, false}, {1, 0, true},
                      {1, 2, false}, {2, 1, false}, {2, 0, true}, {2, 2, false}, {2, 3, true}};
  for (int index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    garage::SuspensionLook look = garage::SuspensionLookFor(index);
    EXPECT_EQ(look.model, rows[index].model);
    EXPECT_EQ(look.spring, rows[index].spring);
    EXPECT_EQ(look.darkFrame, rows[index].dark);
  }
}

TEST(PartRules, TheTyreBackgroundIsLeftOutOnTheSecondCarAndTheBus) {
  for (int car = 0; car < 10; ++car) EXPECT_EQ(garage::TireBackgroundWanted(car), car != 1 && car != 4) << car;
}

}  // namespace
}  // namespace zx
