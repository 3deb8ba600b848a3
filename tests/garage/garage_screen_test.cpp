// The garage screen in the game's menu scene: cars on the stand, their lock, the shop item
// panels and the paint jobs.
#include "garage_fixture.h"

namespace zx::test {
namespace {

// Drives the garage inside the menu scene through clicks, key taps and direct handler calls, then
// compares the results in the live player data, on the screen and in the save file decoded from
// disk. A test settles the menu, sets coins, notes or ownership straight on the player data, acts,
// and runs frames where the screen needs time to follow. Purses are mostly set just below or
// exactly at a price, so that both sides of a purchase rule are seen. Car indices start at 0,
// which makes the bus, index 4, the last of the five cars.
constexpr int kBus = static_cast<int>(CarType::ECarMonsterBus);

// Stands in for the part shop: it hears which kind the garage asks for.
class PartShopDouble : public Behaviour {
  ZX_COMPONENT(PartShopDouble, Behaviour)
 public:
  // Kinds in the order they were asked for, so a test can check the sequence as well as the number
  // of calls.
  std::vector<int> asked;
  // Registers the handler under the message name, so a sender can reach it without knowing this
  // type.
  static void Describe(TypeBuilder<PartShopDouble>& t) { t.Message("ToggleShop", &PartShopDouble::ToggleShop); }
  void ToggleShop(int kind) { asked.push_back(kind); }
};

TEST_F(GarageScreenTest, PreviousAndNextCarWrapAroundTheStandAndTheChoiceIsSaved) {
  OpenSettledMenu();
  GarageHandlerScript& garage = Garage();
  ASSERT_EQ(garage.carObjects.size(), 5u);
  ASSERT_EQ(garage.selectedCar, 0);

  // From index 0 a step back wraps to 4, the last of the five cars.
  garage.PreviousCar();
  EXPECT_EQ(garage.selectedCar, kBus) << "before the first car comes the last";
  EXPECT_EQ(player().selectedCar, kBus);
  // The file is read with no frame in between, so the choice has to be saved within PreviousCar
  // itself.
  EXPECT_EQ(SavedKey("selectedCar"), "4");
  Frames(2);
  EXPECT_TRUE(Shown("GarageMonsterBus"));
  EXPECT_FALSE(Shown("GarageCharger")) << "one car at a time";
  EXPECT_EQ(Get<Text>("CarName")->text, "Monster Bus");

  garage.NextCar();
  EXPECT_EQ(garage.selectedCar, 0) << "after the last car comes the first";
  EXPECT_EQ(SavedKey("selectedCar"), "0");
  // Steps on from 0 to 1, which shows that the wrap left the index usable for ordinary steps.
  garage.NextCar();
  Frames(2);
  EXPECT_TRUE(Shown("GarageMustang"));
  EXPECT_FALSE(Shown("GarageMonsterBus"));
}

TEST_F(GarageScreenTest, TheStatBarsFillTowardsTheCarsValuesOneAfterAnother) {
  OpenSettledMenu();
  GarageHandlerScript& garage = Garage();
  garage.ChangeCarTo(2);
  const GarageHandlerScript::Stats want = garage.carStats[2];
  Image* power = garage.power.Get();
  Image* engine = garage.engine.Get();
  // Taken after the car change but before any frame runs, so an equal value later proves that the
  // engine bar has not started.
  float engineBefore = engine->fillAmount;
  Frames(24);  // 0.4 s: power is on its way, engine has not started
  EXPECT_NE(power->fillAmount, garage.carStats[0].power);
  EXPECT_FLOAT_EQ(engine->fillAmount, engineBefore);
  // Together with the 24 frames above this makes 144, or 2.4 s at 60 frames a second, by which
  // time both bars must have reached the new car's values.
  Frames(120);
  EXPECT_NEAR(power->fillAmount, want.power, 1e-4f);
  EXPECT_NEAR(engine->fillAmount, want.engine, 1e-4f);
}

TEST_F(GarageScreenTest, EveryStartOwnsAllTyresAndSuspensionsAtTheTopLevel) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    // The first pass uses the world the fixture already has; the second starts over in a new one.
    if (start > 0) NewWorld();
    // Both lists are overwritten on each pass, so the second start cannot succeed on values left
    // by the first.
    OpenMenu([&] {
      player().tireUpgradeStatus = PlayerDataManager::DefaultPartStatus();
      player().suspensionUpgradeStatus.assign(10, -1);
    });
    Frames(3);
    EXPECT_EQ(player().tireUpgradeStatus, std::vector<int32_t>(10, 20));
    EXPECT_EQ(player().suspensionUpgradeStatus, std::vector<int32_t>(10, 20));
  }
}

TEST_F(GarageScreenTest, ACarNotOwnedShowsItsPriceAndPlayOffersItInstead) {
  OpenSettledMenu();
  // One note short of the price of 200.
  player().notes = 199;
  Garage().ChangeCarTo(1);
  Frames(1);
  ASSERT_TRUE(Shown("CarLock"));
  EXPECT_EQ(Get<Text>("CarCost")->text, "Unlock With \n200");
  EXPECT_EQ(Get<Text>("CarOpenWithLevel")->text, "or complete Arizona level 22 to open");

  Click("GaragePlay");
  EXPECT_EQ(world->Scenes().ActiveName(), "MainMenu") << "a car not owned is not driven";
  ASSERT_TRUE(Shown("BuyCarPanel"));
  EXPECT_EQ(Get<Text>("BuyCarCost")->text, "Unlock With \n200");

  // A refused purchase changes neither the car's flag nor the notes, and the panel stays up so
  // that the same button can be tried again below.
  Click("BuyCar");
  EXPECT_FALSE(player().carsOpen[1]);
  EXPECT_EQ(player().notes, 199);
  EXPECT_EQ(NoticeLine(), "Not enough notes: this car costs 200.");
  EXPECT_TRUE(Shown("BuyCarPanel"));

  // 250 notes less the price of 200 leave the 50 expected in memory and in the save.
  player().notes = 250;
  Click("BuyCar");
  EXPECT_TRUE(player().carsOpen[1]);
  EXPECT_EQ(player().notes, 50);
  EXPECT_EQ(SavedKey("notes"), "50");
  EXPECT_FALSE(Shown("BuyCarPanel"));
  EXPECT_FALSE(Shown("CarLock"));
}

TEST_F(GarageScreenTest, TheFirstCarIsDrivenOnANewSaveThatListsNoCar) {
  OpenSettledMenu();
  // With all five flags false, car 0 cannot pass as owned through its own entry: it has to count
  // as owned without one.
  player().carsOpen.assign(5, false);
  levels().CurrentLevel = 0;
  Frames(1);
  EXPECT_FALSE(Shown("CarLock"));
  Click("GaragePlay");
  EXPECT_EQ(engine().currentSceneToLoad, 2);
}

// While buying, the coins and notes stay in sight, and the car's stats do not show through.
TEST_F(GarageScreenTest, AnOpenItemPanelLeavesTheWalletInSight) {
  OpenSettledMenu();
  // The full path picks the purses of the garage area's wallet, not just any objects called Coins
  // or Notes.
  const std::string wallet = "/MainMenuCanvas/GarageCanvas/Areas/GarageArea/Wallet/";
  // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
  // at x = 100 and another starting there are apart.
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
  };
  struct Case { const char* button; const char* panel; };
  for (Case c : {Case{"MagnetButton", "MagnetPanel"}, Case{"PaintButton", "SkinSettingPanel"}}) {
    // Open waits for the slide to end, so the rectangle below is measured at the panel's resting
    // place.
    Open(c.button);
    GameObject* panel = Find(c.panel);
    ASSERT_NE(panel, nullptr) << c.panel;
    Rect shown = panel->GetComponent<RectTransform>()->ScreenRect();
    for (const char* purse : {"Coins", "Notes"}) {
      GameObject* count = world->Find(wallet + purse);
      ASSERT_NE(count, nullptr) << purse;
      EXPECT_FALSE(overlap(shown, count->GetComponent<RectTransform>()->ScreenRect())) << c.panel << " over " << purse;
    }
    // Full opacity is what keeps the car's stats from showing through.
    EXPECT_EQ(panel->GetComponent<Image>()->color.a, 1.0f) << c.panel;
    // A second press closes the panel, so the next case starts with none open.
    Open(c.button);
  }
}

// Pressing a locked tile in Levels makes it the current level, but Play does not open it.
TEST_F(GarageScreenTest, PlayRefusesALockedCurrentLevel) {
  OpenSettledMenu();
  levels().CurrentTheme = Theme::EArizona;
  levels().CurrentLevel = 15;
  // Makes sure the level is locked in this save; if it were open, the refusal below would prove
  // nothing.
  ASSERT_FALSE(levels().GetLevelOpen(Theme::EArizona, 15));
  // Cleared to a marker value so that a load asked for by Play cannot be mistaken for an earlier
  // one.
  engine().currentSceneToLoad = -1;
  Click("GaragePlay");
  Frames(2);
  EXPECT_EQ(engine().currentSceneToLoad, -1);
  EXPECT_EQ(world->Scenes().ActiveName(), "MainMenu");
  EXPECT_EQ(NoticeLine(), "This level is still locked: pick an open one in Levels.");
  levels().CurrentLevel = 0;
  Click("GaragePlay");
  EXPECT_EQ(engine().currentSceneToLoad, 2) << "an open level still plays";
}

TEST_F(GarageScreenTest, TheShopItemPanelsOpenOneAtATimeAndNotForACarNotOwned) {
  OpenSettledMenu();
  GarageHandlerScript& garage = Garage();
  Click("MagnetButton");
  GameObject* magnet = Find("MagnetPanel");
  ASSERT_NE(magnet, nullptr);
  // Read just after the click, while the slide has barely begun; 20 frames later x must have grown
  // by more than 150.
  float entering = magnet->transform().localPosition.x;
  Frames(20);
  EXPECT_GT(magnet->transform().localPosition.x - entering, 150) << "it slides in from the left";
  EXPECT_EQ(Get<Text>("MagnetTitle")->text, "Coin Magnet");
  Open("PaintButton");
  EXPECT_TRUE(Shown("SkinSettingPanel"));
  EXPECT_FALSE(Shown("MagnetPanel"));
  EXPECT_EQ(Get<Text>("PaintTitle")->text, "Paintjob");
  Open("PaintButton");
  EXPECT_FALSE(Shown("SkinSettingPanel")) << "a second press closes it";
  // No item panel is open while selected is -1.
  EXPECT_EQ(garage.selected, -1);

  // The back key closes the panel on top.
  Open("MagnetButton");
  // One press of Back must close the panel and go no further: the exit prompt stays hidden.
  Tap(Action::Back);
  EXPECT_FALSE(Shown("MagnetPanel"));
  EXPECT_FALSE(Exit()->Shown());

  garage.ChangeCarTo(3);
  // Called on the handler itself, so the refusal has to come from its own ownership check and not
  // from a disabled button.
  garage.ToggleShopItem(GarageHandlerScript::kMagnetElement);
  EXPECT_FALSE(Shown("MagnetPanel")) << "the third car is not owned";
  EXPECT_EQ(NoticeLine(), "Unlock this car first.");
  // The bus is made owned first, so that the closed paint panel is due to its lack of paint jobs
  // and not to the lock.
  player().carsOpen[kBus] = true;
  garage.ChangeCarTo(kBus);
  garage.ToggleShopItem(GarageHandlerScript::kPaintElement);
  EXPECT_FALSE(Shown("SkinSettingPanel")) << "the bus has no paint jobs";
}

TEST_F(GarageScreenTest, ThePartButtonsOpenThePartShopOfTheirKindWhenThereIsOne) {
  OpenSettledMenu();
  // Removes the scene's own part shop; the frame after it gives the removal time to take effect
  // before the double takes over the name.
  world->Destroy(world->Find("GarageShop"));
  Frames(1);
  Open("MagnetButton");
  Click("EngineShopButton");
  EXPECT_FALSE(Shown("MagnetPanel")) << "the part shop takes the place of a shop item panel";
  EXPECT_EQ(world->Scenes().ActiveName(), "MainMenu") << "no part shop: nothing happens";

  auto* shop = world->CreateObject("GarageShop")->AddComponent<PartShopDouble>();
  // The buttons are pressed in the order of their kinds: engine 0, exhaust 1, tyres 2 and
  // suspension 3.
  for (const char* button : {"EngineShopButton", "ExhaustShopButton", "TiresShopButton", "SuspensionShopButton"}) Click(button);
  EXPECT_EQ(shop->asked, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(GarageScreenTest, KeysReachTheGarageButtonsAndConfirmPressesThem) {
  OpenSettledMenu();
  auto* nav = world->FindSystem<FocusNavigation>();
  // Focus is set directly, so this covers what Confirm does on a focused button and not the route
  // the arrow keys take to it.
  nav->Focus(Get<Selectable>("MagnetButton"));
  Tap(Action::Confirm);
  EXPECT_TRUE(Shown("MagnetPanel"));
  Tap(Action::Back);
  nav->Focus(Get<Selectable>("NextCar"));
  Tap(Action::Confirm);
  EXPECT_EQ(Garage().selectedCar, 1);
}

TEST_F(GarageScreenTest, APaintJobOnPreviewGoesBackUnlessItIsBought) {
  OpenSettledMenu();
  // Lies between the two prices used below: the paint job at 20 can be paid and leaves 10, the one
  // at 40 cannot.
  player().notes = 30;
  GarageHandlerScript& garage = Garage();
  HandleCarImprovementShop& paint = Panel("SkinSettingPanel");
  Open("PaintButton");
  ASSERT_TRUE(paint.Open());
  Frames(1);
  EXPECT_TRUE(Shown("Paint0_2"));
  EXPECT_FALSE(Shown("Paint1_0")) << "only the car on show offers its paint jobs";

  Click("Paint0_2");
  // The preview is written into the player's own skin value, which is why each way out without
  // buying has to restore it.
  EXPECT_EQ(player().GetSkinValue(), 2) << "the car wears it on preview";
  EXPECT_EQ(Get<Text>("PaintCost")->text, "Cost: 20");
  EXPECT_TRUE(Shown("Paint0_2/Price"));
  Click("PaintClose");
  EXPECT_EQ(player().GetSkinValue(), 0) << "closing without buying puts the old paint back";
  // The save holds one skin per car, and the previewed 2 must not remain in it.
  EXPECT_EQ(SavedKey("skinUpgradeStatus"), R"({"array":[0,0,0,0,0]})");

  // A preview is also taken back when another car is chosen.
  Open("PaintButton");
  Click("Paint0_3");
  garage.NextCar();
  // Entry 0 is read directly because car 1 is now the selected one.
  EXPECT_EQ(player().skinUpgradeStatus[0], 0);
  garage.PreviousCar();

  // Too few notes: nothing bought, and the panel says why.
  Open("PaintButton");
  Click("Paint0_3");
  Click("BuyPaint");
  EXPECT_EQ(player().notes, 30);
  EXPECT_FALSE(player().skinsAvailable[0][3]);
  EXPECT_EQ(NoticeLine(), "Not enough notes: this paint job costs 40.");

  // Moves from one preview to another without closing the panel; buying must then charge for the
  // last one chosen, 30 - 20 = 10.
  Click("Paint0_2");
  Click("BuyPaint");
  EXPECT_EQ(player().notes, 10);
  EXPECT_TRUE(player().skinsAvailable[0][2]);
  EXPECT_EQ(Get<Text>("PaintCost")->text, "Cost: -");
  Frames(1);
  EXPECT_FALSE(Shown("Paint0_2/Price")) << "an owned paint job shows no price";
  EXPECT_TRUE(Shown("Paint0_2/SelectedImage"));
  Click("PaintClose");
  EXPECT_EQ(player().GetSkinValue(), 2) << "a bought paint job stays";
  EXPECT_EQ(SavedKey("notes"), "10");
}

TEST_F(GarageScreenTest, SwitchingAreasLeavesThePaintOfAClosedPanelAlone) {
  OpenSettledMenu();
  player().skinsAvailable[0][4] = true;
  player().SetSkin(0, 4);
  // Differs on purpose from the worn paint, 4: if leaving the area restored this value with no
  // panel open, the paint would drop to 0.
  engine().skinWhenLaunched = 0;
  Click("LevelsTab");
  Frames(30);
  EXPECT_EQ(player().GetSkinValue(), 4);
}

TEST_F(GarageScreenTest, TheMagnetCostsMoreEachLevelAndStopsAtTen) {
  OpenSettledMenu();
  player().coins = 999;
  // At level 3 the next magnet costs 1000, so 999 coins fall one short and 1000 are spent to the
  // last coin.
  player().selectedMagnet = 3;
  Open("MagnetButton");
  Frames(1);
  EXPECT_EQ(Label("BuyMagnet/Price"), "1000");
  Click("BuyMagnet");
  EXPECT_EQ(player().selectedMagnet, 3) << "999 coins do not pay 1000";
  EXPECT_EQ(player().coins, 999);
  EXPECT_EQ(NoticeLine(), "Not enough coins: the magnet costs 1000.");

  player().coins = 1000;
  Click("BuyMagnet");
  EXPECT_EQ(player().selectedMagnet, 4);
  EXPECT_EQ(player().coins, 0);
  EXPECT_EQ(SavedKey("selectedMagnet"), "4");
  EXPECT_EQ(SavedKey("coins"), "0");

  auto* buy = Get<Button>("BuyMagnet");
  // Level 9 is the last one from which the magnet can still be bought.
  player().selectedMagnet = 9;
  Frames(1);
  EXPECT_TRUE(buy->interactable);
  EXPECT_EQ(Label("BuyMagnet/Label"), "Buy");
  player().selectedMagnet = 10;
  // Plenty of coins, so only the level limit can be what disables the button.
  player().coins = 100000;
  Frames(1);
  EXPECT_FALSE(buy->interactable);
  EXPECT_EQ(Label("BuyMagnet/Label"), "Max Magnet");
  // Goes past the disabled button to show that the purchase itself also keeps the limit and takes
  // no coins.
  Panel("MagnetPanel").HandlePurchaseBtnPressed();
  EXPECT_EQ(player().selectedMagnet, 10) << "no eleventh level";
  EXPECT_EQ(player().coins, 100000);
}

}  // namespace
}  // namespace zx::test
