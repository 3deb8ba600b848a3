// The part shop's numbers and texts, on player data alone.
#include <gtest/gtest.h>

#include "garage/garage_shop_rules.h"
#include "garage/upgrade_panel.h"
#include "playerdata/player_data_manager.h"

namespace zx::garage {
namespace {

// The kind numbers index the part tables and are passed as plain ints, which lets tests loop from
// 0 to 3 or pass a kind that doesn't exist.
constexpr int kEngine = 0, kExhaust = 1, kTires = 2, kSuspension = 3;

// A fresh garage: the first part of each kind owned at level 0, the rest locked.
struct Garage {
  PlayerDataManager p;
  // Tests that change player data build their own Garage, and the purchase and exhaust tables
  // build one per row, so a purchase in one case can't alter the next.
  Garage() {
    p.InitCarData();
    p.CalculatePartPrices();
    p.coins = 1000;
    p.notes = 50;
  }
};

// A value is the base plus the gain per level times the level, with fractions dropped before
// multiplying. Tyre 0 starts at 500 F and gains 8 a level, so level 20 gives 500 + 20 * 8 = 660,
// where 8.5 would give 670. A negative status counts as level 0: engine 4 at -2 is worth its base
// of 440. Suspensions and unknown kinds are worth 0.
TEST(ShopRules, PartValuesCutEachTableValueBeforeTheProduct) {
  struct Row {
    int kind, part, status, value;
  };
  const Row rows[] = {
      {kEngine, 0, 0, 300},    {kEngine, 2, 7, 412},     {kExhaust, 9, 20, 800}, {kEngine, 4, -2, 440},
      {kTires, 0, 1, 508},     {kTires, 0, 2, 516},      {kTires, 0, 20, 660},   {kTires, 9, 20, 1320},
      {kSuspension, 5, 0, 0},  {7, 3, 5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind) + " part " + std::to_string(r.part) + " status " + std::to_string(r.status));
    EXPECT_EQ(PartValue(r.kind, r.part, r.status), r.value);
  }
  EXPECT_EQ(PartMaxValue(kTires, 0), 660) << "8 F a level, not 8.5";
  EXPECT_EQ(PartMaxValue(kSuspension, 0), 0);
}

// The scale keeps the fractions that PartValue drops, so it can end above the best part: the last
// tyre has 1330 F at 16.5 a level but tops out at 1000 + 20 * 16 = 1320.
TEST(ShopRules, TheStatisticsScaleEndsWhereTheTablesEndInFloats) {
  EXPECT_EQ(ScaleMin(kEngine), 300);
  EXPECT_EQ(ScaleMax(kEngine), 800);
  EXPECT_EQ(ScaleMax(kExhaust), 800);
  EXPECT_EQ(ScaleMin(kTires), 500);
  EXPECT_EQ(ScaleMax(kTires), 1330) << "even though no tyre reaches it at 16 F a level";
  EXPECT_EQ(ScaleMax(kSuspension), 1330);
}

TEST(ShopRules, NamesHeadingsAndOneLevelsGain) {
  struct Row {
    int kind;
    const char* name;
    const char* heading;
    const char* gives;  // of part 3
  };
  const Row rows[] = {{kEngine, "Engine", "All engines:", "7 HP"},
                      {kExhaust, "Exhaust pipe", "All exhaust pipes:", "7 HP"},
                      {kTires, "Tires", "All tires:", "11 F"},
                      {kSuspension, "Suspension", "All suspensions:", ""},
                      {4, "", "", ""}};
  for (const Row& r : rows) {
    EXPECT_EQ(GivePartName(r.kind), r.name);
    EXPECT_EQ(GridHeading(r.kind), r.heading);
    EXPECT_EQ(UpgradeGives(r.kind, 3), r.gives);
  }
  EXPECT_EQ(UpgradeGives(kTires, 0), "8 F");
}

// The effect is proportional to the gap in HP until it meets the engine's limit. Engine 0 is
// limited to 12 HP at a gap of 50, so 25 gives 12 * 25 / 50 = 6, while 60 and -500 are held at 12
// and -12.
TEST(ShopRules, TheExhaustPipeChangesTheEngineLinearlyWithinItsRange) {
  EXPECT_FLOAT_EQ(EffectOnEngine(0, 60), 12);
  EXPECT_FLOAT_EQ(EffectOnEngine(0, -500), -12);
  EXPECT_FLOAT_EQ(EffectOnEngine(0, 25), 6);
  EXPECT_FLOAT_EQ(EffectOnEngine(9, -50), -15);
  // A tiny negative value must not print as -0.0. An exact half rounds away from zero, so 2.25
  // reads 2.3 and not 2.2 as with rounding to even.
  EXPECT_EQ(OneDecimal(-0.01f), "0.0");
  EXPECT_EQ(OneDecimal(2.25f), "2.3");
}

TEST(ShopRules, PartOneIsNeverLockedBehindAndAlwaysCostsTwiceItsNotes) {
  Garage g;
  g.p.engineUpgradeStatus[0] = -2;  // even a first part that is not owned does not lock it
  EXPECT_FALSE(LockedBehindPrevious(g.p, kEngine, 1));
  EXPECT_FALSE(LockedBehindPrevious(g.p, kEngine, 0));
  for (int kind = 0; kind < 4; ++kind) {
    PartOffer offer = OfferFor(g.p, kind, 1);
    EXPECT_EQ(offer.kind, PartOffer::Kind::kNotes) << kind;
    EXPECT_EQ(offer.price, 2 * PlayerDataManager::CarPartsPurchasePrices[static_cast<size_t>(kind)][1]) << kind;
  }
}

TEST(ShopRules, APartBehindALockedOneCannotBeBoughtUntilThatOneOpens) {
  Garage g;
  // With notes to spare, the lock is the sole reason left for a refusal.
  g.p.notes = 5000;
  EXPECT_TRUE(LockedBehindPrevious(g.p, kEngine, 5));
  EXPECT_EQ(OfferFor(g.p, kEngine, 5).kind, PartOffer::Kind::kNone);
  PurchaseResult refused = BuyPart(g.p, kEngine, 5, false);
  EXPECT_FALSE(refused.done);
  // Texts count parts from 1, so index 5 is named Engine 6.
  EXPECT_EQ(refused.why, "Engine 6 unlocks at Arena 5");
  EXPECT_EQ(g.p.notes, 5000);
  EXPECT_EQ(g.p.engineUpgradeStatus[5], -2);

  g.p.engineUpgradeStatus[4] = -1;  // part 4 opens
  EXPECT_FALSE(LockedBehindPrevious(g.p, kEngine, 5));
  // Status -1 on part 4 is enough to release part 5; part 4 need not be owned. Part 5 itself is
  // still at -2, so 800 is the doubled price.
  PartOffer offer = OfferFor(g.p, kEngine, 5);
  EXPECT_EQ(offer.kind, PartOffer::Kind::kNotes);
  EXPECT_EQ(offer.price, 800);
}

// Every purchase in one table: what it costs, what it leaves and why one is refused.
TEST(ShopRules, PurchasesPayRaiseAndEquipInOneStepOrChangeNothing) {
  struct Row {
    const char* what;
    int kind, part, status, coins, notes;
    bool ad;
    bool done;
    int coinsAfter, notesAfter, statusAfter;
    const char* why;
  };
  // Status -2 doubles the price in notes: exhaust 2 costs 20 at -1 and 40 at -2. The -1 row
  // succeeds while part 1 is still at -2, so being behind a locked part matters just for parts at
  // -2. The video row leaves 0 coins, not a negative balance. A suspension has a single level, so
  // status 0 is already its maximum.
  const Row rows[] = {
      {"an upgrade", kEngine, 0, 0, 1000, 50, false, true, 980, 50, 1, ""},
      {"an upgrade short of coins", kEngine, 0, 0, 19, 50, false, false, 19, 50, 0,
       "Not enough coins: the upgrade costs 20, you have 19"},
      {"an upgrade by video with too few coins", kEngine, 0, 0, 5, 50, true, true, 0, 50, 1, ""},
      {"a part that can be bought", kExhaust, 2, -1, 1000, 50, false, true, 1000, 30, 0, ""},
      {"a locked part at twice the notes", kExhaust, 2, -2, 1000, 50, false, true, 1000, 10, 0, ""},
      {"a part short of notes", kTires, 3, -1, 1000, 79, false, false, 1000, 79, -1,
       "Not enough notes: Tires 4 costs 80, you have 79"},
      {"a part at the top", kEngine, 0, 20, 1000, 50, false, false, 1000, 50, 20, "Engine 1 is tuned to the max"},
      {"a bought suspension", kSuspension, 0, 0, 1000, 50, false, false, 1000, 50, 0, "Suspension 1 is tuned to the max"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Garage g;
    g.p.coins = r.coins;
    g.p.notes = r.notes;
    StatusOf(g.p, r.kind, r.part) = r.status;
    // Without this the row would be refused as locked behind the part before it, and the doubled
    // price would not be tested.
    if (r.part > 0 && r.status == -2) StatusOf(g.p, r.kind, r.part - 1) = 0;
    PurchaseResult result = BuyPart(g.p, r.kind, r.part, r.ad);
    EXPECT_EQ(result.done, r.done);
    EXPECT_EQ(result.why, r.why);
    EXPECT_EQ(g.p.coins, r.coinsAfter);
    EXPECT_EQ(g.p.notes, r.notesAfter);
    EXPECT_EQ(StatusOf(g.p, r.kind, r.part), r.statusAfter);
    // Part 0 is equipped in a fresh garage, so 0 after a refusal means that the choice did not
    // move.
    EXPECT_EQ(EquippedPart(g.p, r.kind), r.done ? r.part : 0) << "a bought part is equipped at once";
  }
}

TEST(ShopRules, GridLabelsShowSelectedEquippedOwnedAndLocked) {
  Garage g;
  // Parts 3 and 4 are both at -2 but read differently. Part 2 is at -1, so part 3 can be bought
  // and gets no label, while part 4 stands behind a locked part and reads Locked.
  g.p.engineUpgradeStatus = {7, 3, -1, -2, -2, -2, -2, -2, -2, -2};
  struct Row {
    int part;
    const char* upper;
    const char* lower;
  };
  // The third part is selected but not bought; the first stays equipped.
  const Row rows[] = {{0, "Equipped", "7/20"}, {1, "Owned", "3/20"}, {2, "Selected", ""}, {3, "", ""}, {4, "Locked", ""}};
  for (const Row& r : rows) {
    GridLabels labels = GridLabelsFor(g.p, kEngine, r.part, 2, 0);
    EXPECT_EQ(labels.upper, r.upper) << r.part;
    EXPECT_EQ(labels.lower, r.lower) << r.part;
  }
  EXPECT_EQ(GridLabelsFor(g.p, kEngine, 0, 0, 0).upper, "Selected") << "the equipped part, selected";
  EXPECT_EQ(GridLabelsFor(g.p, kSuspension, 0, 0, 0).lower, "1/1");
}

// The exhaust calculator's rows, by the gap between the pipe (X, its maximum Xmax) and the
// equipped engine (E) against the engine's range R.
TEST(ShopRules, TheExhaustCalculatorPicksItsTextsByTheGapToTheEngine) {
  struct Row {
    const char* what;
    int engine, engineLevel, pipe, pipeLevel;
    const char *current, *max, *desc, *hint;
  };
  const char* kUpgradeEngine = "HINT: Upgrade your engine first to get more horsepower!";
  const char* kTooStrong = "HINT: Your engine is too strong for this exhaust pipe, upgrading don't give you any additional value!";
  const char* kZeroGain =
      "HINT: This upgrade doesn't give your engine any power, because your engine is much stronger than your exhaust "
      "pipe! Keep upgrading to get more HP later.";
  // Effects at the engine's limit print as whole numbers, those within reach with one decimal. In
  // the row a little above, pipe 0 at level 2 has 310 HP against 300: 12 * 10 / 50 = 2.4, and the
  // next level's 5 HP add 1.2. When an upgrade gives 0.0, the hint depends on whether the pipe is
  // at the upper limit, stays at the lower one, or leaves it before its top level.
  const Row rows[] = {
      {"60 HP above engine 0", 0, 0, 0, 12, "Effect on engine:\n+12 HP", "Max effect:\n+12 HP", "Upgrade gives: 0.0 HP", kUpgradeEngine},
      {"far below and stays below", 9, 20, 0, 0, "Effect on engine:\n-30 HP", "Max effect:\n-30 HP", "Upgrade gives: 0.0 HP", kTooStrong},
      {"far below, far above at the top", 8, 13, 9, 0, "Effect on engine:\n-28 HP", "Max effect:\n+28 HP", "Upgrade gives: 0.9 HP", ""},
      {"far below, near at the top", 8, 0, 5, 0, "Effect on engine:\n-28 HP", "Max effect:\n+14.0 HP", "Upgrade gives: 0.0 HP", kZeroGain},
      {"a little above", 0, 0, 0, 2, "Effect on engine:\n+2.4 HP", "Max effect:\n+12 HP", "Upgrade gives: 1.2 HP", ""},
      {"a little below", 2, 0, 1, 5, "Effect on engine:\n-4.0 HP", "Max effect:\n+16 HP", "Upgrade gives: 1.6 HP", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Garage g;
    g.p.selectedEngine = r.engine;
    g.p.engineUpgradeStatus[static_cast<size_t>(r.engine)] = r.engineLevel;
    g.p.exhaustUpgradeStatus[static_cast<size_t>(r.pipe)] = r.pipeLevel;
    // The pipe need not be equipped to be rated, but the engine must be: the gap is taken to
    // selectedEngine at its current level.
    ExhaustReadout out = Exhaust(g.p, r.pipe, false);
    EXPECT_EQ(out.current, r.current);
    EXPECT_EQ(out.max, r.max);
    EXPECT_EQ(out.desc, r.desc);
    EXPECT_EQ(out.hint, r.hint);
  }
}

TEST(ShopRules, TheExhaustHintStaysHiddenForAPipeNotBoughtOrAtTheTop) {
  Garage g;
  g.p.exhaustUpgradeStatus[0] = 20;  // 400 HP against engine 0's 300: saturated
  EXPECT_EQ(Exhaust(g.p, 0, false).hint, "");
  g.p.exhaustUpgradeStatus[4] = -1;  // 440 HP, not bought
  EXPECT_EQ(Exhaust(g.p, 4, false).current, "Effect on engine:\n+12 HP");
  EXPECT_EQ(Exhaust(g.p, 4, false).hint, "");
}

TEST(ShopRules, ExhaustDifferencesCompareWithTheEquippedPipe) {
  Garage g;
  g.p.exhaustUpgradeStatus[0] = 12;  // +12 HP
  g.p.exhaustUpgradeStatus[1] = 0;   // 325 HP: +6 HP, equipped
  g.p.selectedExhaust = 1;
  // The last argument asks for differences, viewed pipe minus equipped pipe: 12 - 6 = +6.0, and
  // -6.0 with the two swapped. Both pipes reach +12 at their top level, so the maxima differ by
  // +0.0.
  ExhaustReadout out = Exhaust(g.p, 0, true);
  EXPECT_EQ(out.currentDiff, "+6.0 HP");
  EXPECT_EQ(out.maxDiff, "+0.0 HP");
  EXPECT_TRUE(ReadsAsGain(out.currentDiff));
  g.p.selectedExhaust = 0;
  EXPECT_EQ(Exhaust(g.p, 1, true).currentDiff, "-6.0 HP");
  EXPECT_FALSE(ReadsAsGain("-6.0 HP"));
}

TEST(ShopRules, StatisticsBarsAndTheEngineMarker) {
  Garage g;
  g.p.engineUpgradeStatus[9] = 20;
  StatBar top = StatBarFor(g.p, kEngine, 9);
  EXPECT_FLOAT_EQ(top.fill, 1);
  EXPECT_FLOAT_EQ(top.bar, 1);
  // Fill places the current value on the kind's scale and bar places the value at the top level.
  // Engine 0 has 300 HP now and 400 at level 20, so on the scale from 300 to 800 that is 0 and 100
  // / 500 = 0.2.
  StatBar first = StatBarFor(g.p, kEngine, 0);
  EXPECT_FLOAT_EQ(first.fill, 0);
  EXPECT_FLOAT_EQ(first.bar, 0.2f);
  EXPECT_NEAR(StatBarFor(g.p, kTires, 9).fill, 500.0f / 830.0f, 1e-6) << "a locked tyre counts at level 0: 1000 F";
  EXPECT_NEAR(StatBarFor(g.p, kTires, 9).bar, 820.0f / 830.0f, 1e-6);
  g.p.engineUpgradeStatus[0] = 10;  // 350 HP
  EXPECT_FLOAT_EQ(EngineMarkerHeight(g.p), 0.1f);
}

TEST(ShopRules, TheNotesDialogChargesTheNearestHundredHalvesToEven) {
  // The price in coins is divided by 100 and rounded: 2.5 and 1.5 both go to the even 2, 3.5 goes
  // to 4. 40 coins would round to 0, but at least one note is charged.
  const int cases[][2] = {{240, 2}, {250, 2}, {350, 4}, {120, 1}, {40, 1}, {150, 2}, {1049, 10}};
  for (const auto& c : cases) EXPECT_EQ(buyWithNotes::NotesFor(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace zx::garage
