/*
 * Checks the hub's shop prices: what an improvement costs by item, level and selected car, and the
 * separate coin and note prices. SetUp starts a hub and keeps a pointer to it. The tests write the
 * player's selection into the player data first, because the hub reads it from there when asked
 * for a price.
 */
#include <gtest/gtest.h>

#include "core/hub_fixture.h"

namespace zx {
namespace {

class PricesTest : public test::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    hub = &StartHub();
  }
  int Cost(ShopItem item, float level, int car = 0) {
    // The selected car is set on each call, so no price depends on a car left over from an earlier
    // one.
    player().selectedCar = car;
    return hub->GetImprovementCost(item, level);
  }
  GameData* hub = nullptr;
};

TEST_F(PricesTest, BasePricesPerItemAndBand) {
  struct Case {
    ShopItem item;
    float level;
    int price;
  };
  // Levels such as 0.21 and 0.22 sit on the two sides of a band edge: tyres jump from 304 to 696.
  // A level of 1.0 or below 0 costs 0, while level 0 itself has a price.
  const Case cases[] = {
      {ShopItem::ShopStrength, 0.1f, 150},   {ShopItem::ShopSuspension, 0.5f, 800},
      {ShopItem::ShopNitro, 0.9f, 30},       {ShopItem::ShopSkin, 0.5f, 0},
      {ShopItem::ShopMagnet, 0.25f, 800},    {ShopItem::ShopTires, 0.21f, 304},
      {ShopItem::ShopTires, 0.22f, 696},     {ShopItem::ShopTires, 0.62f, 2474},
      {ShopItem::ShopEngine, 0, 300},        {ShopItem::ShopEngine, 0.41f, 423},
      {ShopItem::ShopEngine, 0.42f, 518},    {ShopItem::ShopEngine, 0.52f, 1108},
      {ShopItem::ShopEngine, 0.72f, 2643},   {ShopItem::ShopExhaust, 0.7f, 1480},
      {ShopItem::ShopExhaust, 0.3f, 580},    {ShopItem::ShopExhaust, 0.2f, 360},
      {ShopItem::ShopStrength, 1.0f, 0},     {ShopItem::ShopStrength, -0.1f, 0},
      {ShopItem::ShopNitro, 1.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cost(c.item, c.level), c.price) << EnumName(c.item) << " at " << c.level;
  }
}

TEST_F(PricesTest, SelectedCarAdjustsEveryItemButNitro) {
  const std::pair<int, int> carPrices[] = {{0, 300}, {1, 400}, {2, 500}, {3, 500}, {4, 500},
                                           {5, 500}, {8, 500}, {9, 300}, {10, 300}};
  for (auto [car, price] : carPrices) EXPECT_EQ(Cost(ShopItem::ShopEngine, 0, car), price) << car;
  EXPECT_EQ(Cost(ShopItem::ShopNitro, 0.5f, 4), 30);
  // The car's adjustment is added even to a zero price: the skin costs 0 for car 0, so car 1 gets
  // -200.
  EXPECT_EQ(Cost(ShopItem::ShopSkin, 0.5f, 1), -200);
}

TEST_F(PricesTest, SellCoinsAndNotes) {
  player().selectedCar = 0;
  EXPECT_EQ(hub->GetSellCostCoins(ShopItem::ShopStrength), 75);
  player().selectedMagnet = 3;
  EXPECT_EQ(hub->GetImprovementCostCoins(ShopItem::ShopMagnet), 1000);
  EXPECT_EQ(hub->GetImprovementCostCoins(ShopItem::ShopNitro), 30);
  EXPECT_EQ(hub->GetImprovementCostCoins(ShopItem::ShopEngine), 0);
  EXPECT_EQ(hub->GetImprovementCostNotes(ShopItem::ShopExhaust, 0.99f), 9);
  EXPECT_EQ(hub->GetImprovementCostNotes(ShopItem::ShopEngine, 0.5f), 10);
}

}  // namespace
}  // namespace zx
