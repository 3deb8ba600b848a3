// The part shop in its test scene: what it shows, what its buttons buy and what is saved.
#include <set>

#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/focus.h"
#include "platform/ui/notice.h"
#include "playerdata/saving_helpers.h"
#include "shop_fixture.h"

namespace zx::test {
namespace {

// Drives the part shop in its test scene and compares what the panel shows with the player data,
// the hub and the saved file. A case usually sets player data first, opens one kind with
// ToggleShop, then selects, buys or clicks, and reads the widgets back by path. The four kinds
// double as indices into the hub's garageLevels. Parts count from 0 in the data but from 1 in
// titles and widget names, so engine index 2 is "Engine 3". In the status lists -2 is locked, -1
// is not bought and 0 upwards is the level of an owned part.
constexpr int kEngine = 0, kExhaust = 1, kTires = 2, kSuspension = 3;
// Ends in a slash so that a child's name can be added directly; the fixture looks the whole path
// up below the shop's root.
const std::string D = "Panel/Description/";

using SavingHelpers::ExtensionMethods;

// An absent key comes back as an empty list, so indexing the result relies on the key having been
// saved.
std::vector<int32_t> SavedList(const SavingHelpers::Dictionary& d, const std::string& key) {
  auto it = d.find(key);
  if (it == d.end()) return {};
  return ExtensionMethods::ParseArray<int32_t>(it->second).value();
}
// An absent key gives -999, a value no case here expects, so a value that was not saved cannot
// pass for a saved 0.
int SavedInt(const SavingHelpers::Dictionary& d, const std::string& key) {
  auto it = d.find(key);
  return it == d.end() ? -999 : ExtensionMethods::ParseInt(it->second).value();
}

// The preview must follow the equipped part, so the case equips an engine other than the default
// and gives it a level before opening.
TEST_F(ShopTest, OpeningPreviewsTheEquippedPartAndClosingForgetsIt) {
  EXPECT_FALSE(ShownAt("Panel"));
  EXPECT_FALSE(hub().garageLevels.has_value());
  player().selectedEngine = 2;
  player().engineUpgradeStatus[2] = 4;
  shop->ToggleShop(kEngine);
  Frames(1);
  EXPECT_TRUE(ShownAt("Panel"));
  ASSERT_TRUE(hub().garageLevels.has_value());
  // One slot per kind: the open kind carries the part on preview, the closed ones hold -1.
  EXPECT_EQ(*hub().garageLevels, (std::array<int32_t, 4>{2, -1, -1, -1}));
  EXPECT_EQ(TextAt("Panel/Title"), "Engine 3");
  EXPECT_EQ(TextAt("Panel/GridTitle"), "All engines:");
  EXPECT_EQ(TextAt("Panel/LevelText"), "4/20");
  // The figures hang together: level 4 of 20 leaves 16 upgrades, and 16 times the 6 HP of the next
  // one is 96, which takes 394 to 490.
  EXPECT_EQ(TextAt("Panel/CurrentValue"), "Current power:\n394 HP");
  EXPECT_EQ(TextAt("Panel/MaxValue"), "Maximum power:\n490 HP");
  EXPECT_EQ(TextAt(D + "Title"), "Upgrade to level 5/20");
  EXPECT_EQ(TextAt(D + "Text"), "Upgrade gives 6 HP");
  EXPECT_FALSE(ShownAt("Panel/CurrentDiff")) << "no difference to show on the equipped part";
  EXPECT_FALSE(ShownAt("Panel/SuspensionArea"));
  EXPECT_TRUE(ShownAt("Panel/StatsButton"));
  // Taken while the shop is open and used again after closing, which must switch the camera's
  // object off but leave it in existence.
  Camera* cam = shop->renderCamera.Get();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->gameObject().ActiveInHierarchy()) << "the close-up draws while the shop is open";

  shop->ToggleShop(kEngine);  // the same kind again closes
  Frames(1);
  EXPECT_FALSE(ShownAt("Panel"));
  EXPECT_FALSE(hub().garageLevels.has_value());
  EXPECT_FALSE(cam->gameObject().ActiveInHierarchy());
}

TEST_F(ShopTest, TheBackKeyClosesTheShop) {
  shop->ToggleShop(kTires);
  Frames(1);
  // The open shop must be on the engine's back stack by now. Stopping here tells a missing entry
  // apart from a key press that did not arrive.
  ASSERT_FALSE(engine().backStack.empty());
  Tap(Action::Back);
  Frames(1);
  EXPECT_FALSE(shop->IsOpen());
  EXPECT_FALSE(hub().garageLevels.has_value());
}

TEST_F(ShopTest, TheCarIsFrozenWhileTheShopIsOpenAndLetGoAfter) {
  GameObject* car = world->FindWithTag("car");
  ASSERT_NE(car, nullptr);
  auto* body = car->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Kept so that closing can be checked to restore the car's own constraints, not merely to clear
  // the freeze.
  RigidbodyConstraints before = body->constraints;
  shop->ToggleShop(kEngine);
  // At 60 frames a second this is 1.0 s, still inside the settling time; the 50 frames below bring
  // it to about 1.83 s, past the 1.6 s.
  Frames(60);
  EXPECT_EQ(body->constraints, before) << "it settles for 1.6 s first";
  Frames(50);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
  // A kind of -1 closes whatever is open. No frame is stepped before the check, so the car has to
  // be let go within the call itself.
  shop->ToggleShop(-1);
  EXPECT_EQ(body->constraints, before);
}

TEST_F(ShopTest, APartBehindALockedOneShowsItsArenaAndOpensWithThePartBefore) {
  // Far more than the 800 the part costs, so the refusal below comes from the lock and not from
  // the price.
  player().notes = 5000;
  shop->ToggleShop(kEngine);
  shop->SelectPart(5);
  EXPECT_TRUE(ShownAt(D + "LockedPanel"));
  EXPECT_EQ(TextAt(D + "LockedPanel/Text"), "Unlocks at Arena 5");
  EXPECT_EQ(TextAt("Panel/Grid/Part6/Face/Upper"), "Selected");
  shop->Buy();
  // Still locked: buying a locked part must leave both its status and the notes alone.
  EXPECT_EQ(player().engineUpgradeStatus[5], -2);
  EXPECT_EQ(player().notes, 5000);

  // With the part before it at -1, engine index 5 goes on sale although its own status is still
  // -2. The shop therefore decides the lock from the neighbour as well as from the part itself.
  player().engineUpgradeStatus[4] = -1;
  shop->SelectPart(5);
  EXPECT_FALSE(ShownAt(D + "LockedPanel"));
  EXPECT_TRUE(ShownAt(D + "PriceHint"));
  EXPECT_EQ(TextAt(D + "PriceHint/Text"), "HINT: You can purchase this part half price after reaching arena 6!");
  EXPECT_EQ(TextAt(D + "Title"), "Purchase Engine 6");
  EXPECT_EQ(TextAt(D + "BuyButton/Price"), "800");
  EXPECT_EQ(At(D + "BuyButton/Currency")->GetComponent<Image>()->sprite, "shop_note");
  // Index 4 is up for sale and not selected, so its label is neither "Owned" nor "Locked" but
  // empty.
  EXPECT_EQ(TextAt("Panel/Grid/Part5/Face/Upper"), "");
  // Opening reaches one part ahead: index 6 stays locked because index 5, just before it, is still
  // at -2.
  EXPECT_EQ(TextAt("Panel/Grid/Part7/Face/Upper"), "Locked");
}

TEST_F(ShopTest, SelectingAPartNotBoughtPreviewsItAndBuyingEquipsItAtOnce) {
  player().notes = 50;
  player().engineUpgradeStatus[1] = -1;
  shop->ToggleShop(kEngine);
  Click(At("Panel/Grid/Part2"));
  // selectedPart is the part being looked at, currentPart the one fitted. They differ during a
  // preview, and the player data follows the fitted one.
  EXPECT_EQ(shop->selectedPart, 1);
  EXPECT_EQ(shop->currentPart, 0) << "the equipped part stays";
  EXPECT_EQ(player().selectedEngine, 0);
  // The hub gets the previewed part while selectedEngine stays 0, so a preview changes the car's
  // look without touching what would be saved as equipped.
  EXPECT_EQ((*hub().garageLevels)[kEngine], 1) << "the car shows the part on preview";
  EXPECT_EQ(TextAt("Panel/Grid/Part1/Face/Upper"), "Equipped");
  EXPECT_EQ(TextAt("Panel/Grid/Part2/Face/Upper"), "Selected");
  EXPECT_TRUE(ShownAt("Panel/CurrentDiff"));
  // Both differences are measured from the equipped engine, which is why they disappear once the
  // new one is fitted.
  EXPECT_EQ(TextAt("Panel/CurrentDiff"), "+25 HP");
  EXPECT_EQ(TextAt("Panel/MaxDiff"), "+45 HP");
  EXPECT_EQ(TextAt(D + "BuyButton/Price"), "10");

  // Drops the sounds made by opening and selecting, so that a 1 found below comes from the
  // purchase.
  played.clear();
  Click(At(D + "BuyButton"));
  // Buying moves the status from -1 to 0, an owned part without upgrades, and takes the price of
  // 10 from the 50 notes.
  EXPECT_EQ(player().engineUpgradeStatus[1], 0);
  EXPECT_EQ(player().notes, 40);
  EXPECT_EQ(player().selectedEngine, 1);
  EXPECT_EQ(shop->currentPart, 1);
  EXPECT_FALSE(ShownAt("Panel/CurrentDiff")) << "bought and equipped: nothing to compare";
  EXPECT_FALSE(ShownAt("Panel/MaxDiff"));
  EXPECT_EQ(TextAt("Panel/Grid/Part2/Face/Upper"), "Selected");
  EXPECT_EQ(TextAt("Panel/Grid/Part1/Face/Upper"), "Owned");
  EXPECT_TRUE(hub().shouldShowUpgradeEffect[kEngine]);
  EXPECT_NE(std::find(played.begin(), played.end(), 1), played.end()) << "the purchase sound";
  // Nothing here asks for a save, so the file can hold these values only if the purchase wrote
  // them itself.
  auto saved = Saved();
  EXPECT_EQ(SavedList(saved, "engineUpgradeStatus")[1], 0);
  EXPECT_EQ(SavedInt(saved, "selectedEngine"), 1);
  EXPECT_EQ(SavedInt(saved, "notes"), 40);
}

TEST_F(ShopTest, APurchaseThatCannotBePaidChangesNothingAndSaysWhy) {
  player().coins = 15;  // the first level costs 20
  shop->ToggleShop(kEngine);
  Frames(1);
  // A snapshot of all the values the data manager collects, taken after a frame so that changes
  // made by opening are already in it. Comparing it whole also catches a side effect in a field
  // the case does not name.
  auto before = LocalDataManager::Instance().CollectValues();
  shop->Buy();
  Frames(1);
  EXPECT_EQ(player().coins, 15);
  EXPECT_EQ(player().engineUpgradeStatus[0], 0);
  EXPECT_EQ(LocalDataManager::Instance().CollectValues(), before);
  EXPECT_TRUE(ShownAt(D + "Message"));
  EXPECT_EQ(TextAt(D + "Message"), "Not enough coins: the upgrade costs 20, you have 15");
  // Part 0 is already selected; choosing it again still counts as a choice and has to clear the
  // message.
  shop->SelectPart(0);
  EXPECT_FALSE(ShownAt(D + "Message")) << "a new choice clears the line";
}

TEST_F(ShopTest, ARewardedUpgradeTakesWhatCoinsThereAreAndAMissingVideoChangesNothing) {
  player().coins = 5;
  shop->ToggleShop(kEngine);
  ads->ready = false;
  // Without a video the call must stop before any payment: coins and level stay as they were and
  // the message gives the reason.
  shop->WatchAdAndBuy();
  EXPECT_EQ(player().coins, 5);
  EXPECT_EQ(player().engineUpgradeStatus[0], 0);
  EXPECT_EQ(TextAt(D + "Message"), "No video to watch right now");

  ads->ready = true;
  ads->watch = false;  // closed early
  // The fake service reports false to the shop's callback before this call returns, so the result
  // can be checked without stepping frames.
  shop->WatchAdAndBuy();
  EXPECT_EQ(player().engineUpgradeStatus[0], 0);
  EXPECT_FALSE(hub().shopAdWatched);

  ads->watch = true;
  // The upgrade costs 20 and the player has 5. The watched video covers the rest, so the coins end
  // at 0 rather than -15 and the level rises to 1.
  shop->WatchAdAndBuy();
  EXPECT_EQ(ads->shown.back(), "ShopReward");
  EXPECT_EQ(player().coins, 0) << "never below 0";
  EXPECT_EQ(player().engineUpgradeStatus[0], 1);
  // The flag must be spent by the purchase, or the next one would count as paid by the same video.
  EXPECT_FALSE(hub().shopAdWatched);
  EXPECT_EQ(SavedInt(Saved(), "coins"), 0);
}

// The video's flag is spent on the purchase it was for, even one paid in notes: it must not
// make a later upgrade free.
TEST_F(ShopTest, AWatchedVideoPaysForOnePurchaseOnly) {
  player().engineUpgradeStatus[1] = -1;
  player().notes = 50;
  player().coins = 0;
  shop->ToggleShop(kEngine);
  shop->SelectPart(1);
  // Set by hand as if a video had just been watched, while the part on offer is priced in notes.
  hub().shopAdWatched = true;
  shop->Buy();
  EXPECT_EQ(player().engineUpgradeStatus[1], 0);
  EXPECT_EQ(player().notes, 40) << "bought with notes as ever";
  EXPECT_FALSE(hub().shopAdWatched);
  // The part is now owned at level 0, so the same button means an upgrade for 40 coins. With 0
  // coins and the flag spent it has to be refused.
  shop->Buy();
  EXPECT_EQ(player().engineUpgradeStatus[1], 0) << "no coins, no upgrade";
  EXPECT_EQ(TextAt(D + "Message"), "Not enough coins: the upgrade costs 40, you have 0");
}

TEST_F(ShopTest, TheAdButtonIsOfferedOnlyWithAVideoAndTheCoinsForTheUpgrade) {
  // Well above the price of 20, so from here on the button depends on the video alone.
  player().coins = 1000;
  ads->ready = true;
  shop->ToggleShop(kEngine);
  EXPECT_TRUE(ShownAt(D + "AdButton"));
  EXPECT_EQ(TextAt(D + "AdButton/Price"), "20");
  auto* buy = At(D + "BuyButton")->GetComponent<RectTransform>();
  // The left anchor tells the two layouts apart: 0.15 beside the ad button, 0.375 when the buy
  // button stands alone.
  EXPECT_FLOAT_EQ(buy->anchorMin.x, 0.15f) << "the buy button makes room";
  ads->ready = false;
  // Called directly because the case steps no frames; the shop has to ask the service again to
  // notice that the video is gone.
  shop->UpdateShop();
  EXPECT_FALSE(ShownAt(D + "AdButton"));
  EXPECT_FLOAT_EQ(buy->anchorMin.x, 0.375f);
}

TEST_F(ShopTest, TyresAddWholeFrictionStepsAndTheScaleStillEndsAt1330) {
  player().tireUpgradeStatus[0] = 1;
  player().selectedTires = 0;  // a fresh save fits set 8, which the garage opens
  shop->ToggleShop(kTires);
  // Level 1 of the first set is 500 plus one step of 8; all 20 steps give 500 + 160 = 660.
  EXPECT_EQ(TextAt("Panel/CurrentValue"), "Current friction:\n508 F");
  EXPECT_EQ(TextAt("Panel/MaxValue"), "Maximum friction:\n660 F");
  EXPECT_EQ(TextAt(D + "Text"), "Upgrade gives 8 F");
  Click(At("Panel/StatsButton"));
  EXPECT_TRUE(ShownAt("Panel/StatsPanel"));
  EXPECT_EQ(TextAt("Panel/StatsPanel/Chart/LowMarker"), "500 F");
  // Halfway along the scale: (500 + 1330) / 2 = 915.
  EXPECT_EQ(TextAt("Panel/StatsPanel/Chart/MiddleMarker"), "915 F");
  EXPECT_EQ(TextAt("Panel/StatsPanel/Chart/HighMarker"), "1330 F");
  EXPECT_FALSE(ShownAt("Panel/StatsPanel/EngineIcon"));
  auto* fill = At("Panel/StatsPanel/Chart/Bar0/Fill")->GetComponent<RectTransform>();
  // A bar's height is its share of the scale, not of the value: (508 - 500) / (1330 - 500), just
  // under one hundredth.
  EXPECT_NEAR(fill->anchorMax.y, 8.0f / 830.0f, 1e-6);
  // Bar 0 is the set being looked at and has a sprite of its own; the other bars use the plain
  // fill.
  EXPECT_EQ(At("Panel/StatsPanel/Chart/Bar0/Fill")->GetComponent<Image>()->sprite, "shop_fill_selected");
  EXPECT_EQ(At("Panel/StatsPanel/Chart/Bar1/Fill")->GetComponent<Image>()->sprite, "shop_fill");
  Click(At("Panel/StatsPanel/CloseStats"));
  EXPECT_FALSE(ShownAt("Panel/StatsPanel"));
}

TEST_F(ShopTest, AnExhaustPipeFarAboveTheEngineAddsItsWholeEffectAndAsksForABetterEngine) {
  player().exhaustUpgradeStatus[0] = 12;  // 360 HP against engine 0's 300
  shop->ToggleShop(kExhaust);
  // The pipe is 60 HP above the engine, yet adds just 12. Current and maximum effect are then
  // equal, and a further upgrade gives 0.0.
  EXPECT_EQ(TextAt("Panel/CurrentValue"), "Effect on engine:\n+12 HP");
  EXPECT_EQ(TextAt("Panel/MaxValue"), "Max effect:\n+12 HP");
  EXPECT_EQ(TextAt(D + "Text"), "Upgrade gives: 0.0 HP");
  EXPECT_TRUE(ShownAt("Panel/ExhaustHint"));
  EXPECT_EQ(TextAt("Panel/ExhaustHint/Text"), "HINT: Upgrade your engine first to get more horsepower!");
  EXPECT_TRUE(ShownAt("Panel/ExhaustGauge"));
  EXPECT_TRUE(ShownAt("Panel/PowerEngineIcon"));
  Frames(1);
  EXPECT_EQ(TextAt("Panel/ExhaustGauge/Bar/Pipe/Caption"), "+12.0 Hp") << "the gauge: saturated, not at the top";
  shop->OpenStats();
  EXPECT_FALSE(ShownAt("Panel/StatsPanel/LowMarker"));
  EXPECT_EQ(TextAt("Panel/StatsPanel/Chart/MiddleMarker"), "+0 HP");
  EXPECT_TRUE(ShownAt("Panel/StatsPanel/EngineIcon"));
}

TEST_F(ShopTest, AMaxedPartShowsItIsTunedToTheMaxAndHasNothingToBuy) {
  player().engineUpgradeStatus[0] = 20;
  shop->ToggleShop(kEngine);
  EXPECT_EQ(TextAt(D + "Title"), "Engine 1 is tuned to the max!");
  // At level 20 the buy button gives way to the maxed panel, so there is no purchase left to
  // refuse.
  EXPECT_FALSE(ShownAt(D + "BuyButton"));
  EXPECT_TRUE(ShownAt(D + "MaxedPanel"));
  EXPECT_EQ(TextAt(D + "MaxedPanel/Text"), "Engine 1");
  EXPECT_EQ(TextAt("Panel/LevelText"), "20/20");
}

TEST_F(ShopTest, SuspensionsAreChosenInTheirOwnPanel) {
  // Two owned, one for sale and the rest locked, so the clicks below meet both an owned and an
  // unbought suspension.
  player().suspensionUpgradeStatus = {20, 20, -1, -2, -2, -2, -2, -2, -2, -2};
  player().selectedSuspension = 0;
  player().notes = 100;
  shop->ToggleShop(kSuspension);
  EXPECT_TRUE(ShownAt("Panel/SuspensionArea"));
  EXPECT_FALSE(ShownAt("Panel/StatsButton"));
  // Suspensions have no levels to buy: an owned one reads 1/1 even though its status is 20.
  EXPECT_EQ(TextAt("Panel/LevelText"), "1/1");
  EXPECT_EQ(TextAt(D + "Title"), "Suspension 1");
  const std::string C = "Panel/SuspensionArea/SuspensionChooser/";
  EXPECT_TRUE(ShownAt(C + "Suspension1/Shine"));
  EXPECT_TRUE(ShownAt(C + "Suspension5/Lock"));
  EXPECT_EQ(TextAt(C + "Suspension3/Price/Amount"), "20");
  // Clicking an owned suspension fits it at once, without a purchase or a confirming button.
  Click(At(C + "Suspension2"));
  EXPECT_EQ(player().selectedSuspension, 1);
  EXPECT_EQ(shop->currentPart, 1);
  EXPECT_EQ((*hub().garageLevels)[kSuspension], 1);
  // Clicking one not yet bought opens an info panel instead, and its own button buys and fits it
  // for 20 of the 100 notes.
  Click(At(C + "Suspension3"));
  EXPECT_TRUE(ShownAt("Panel/SuspensionArea/SuspensionInfo"));
  Click(At("Panel/SuspensionArea/SuspensionInfo/BuySuspension"));
  EXPECT_EQ(player().suspensionUpgradeStatus[2], 0);
  EXPECT_EQ(player().notes, 80);
  EXPECT_EQ(player().selectedSuspension, 2);
  EXPECT_EQ(SavedInt(Saved(), "selectedSuspension"), 2);
}

TEST_F(ShopTest, TheCloseUpTakesItsAnchorByKindAndCar) {
  EXPECT_EQ(GarageShop::CameraAnchorFor(kEngine, 0, 0), 0);
  EXPECT_EQ(GarageShop::CameraAnchorFor(kEngine, 0, 4), 8);
  // The bus, car 4, has two views for its pipes: parts 0, 1 and 3 use anchor 9 and the others
  // anchor 10, so kind and car alone do not settle the anchor.
  const int busPipes[] = {9, 9, 10, 9, 10, 10, 10, 10, 10, 10};
  for (int part = 0; part < 10; ++part) EXPECT_EQ(GarageShop::CameraAnchorFor(kExhaust, part, 4), busPipes[part]) << part;
  EXPECT_EQ(GarageShop::CameraAnchorFor(kTires, 3, 1), 2);
  EXPECT_EQ(GarageShop::CameraAnchorFor(kSuspension, 3, 4), 12);
  // A kind that does not exist falls back to anchor 0.
  EXPECT_EQ(GarageShop::CameraAnchorFor(9, 0, 0), 0);

  player().selectedTires = 3;
  shop->ToggleShop(kEngine);
  GameObject* car = world->FindWithTag("car");
  Transform* anchor = shop->cameraAnchors->transform().Find("Anchor0");
  // The anchor's local offset is added to the car's position without rotation, and tyre set 3
  // lifts the camera by a further 0.25.
  Vector3 expected = car->transform().Position() + anchor->localPosition + Vector3(0, 0.25f, 0);
  Vector3 at = shop->renderCamera->transform().Position();
  EXPECT_NEAR(at.x, expected.x, 1e-4);
  EXPECT_NEAR(at.y, expected.y, 1e-4) << "raised over big tyres";
  EXPECT_NEAR(at.z, expected.z, 1e-4);
}

// Keyboard and gamepad reach what the pointer does: nothing of the shop may sit under another
// widget, and an open panel on top takes every press.
TEST_F(ShopTest, EveryButtonOfEachKindIsWithinReachOfTheKeyboard) {
  // Collects names afresh at each call, since what can be reached changes with the open panel.
  // Widgets sharing a name count once.
  auto reachable = [&] {
    std::set<std::string> names;
    for (Selectable* s : FocusNavigation::Reachable(*world)) names.insert(s->gameObject().name);
    return names;
  };
  player().engineUpgradeStatus[1] = -1;
  player().selectedSuspension = 0;
  player().suspensionUpgradeStatus.assign(10, 20);
  struct Row {
    int kind;
    std::vector<std::string> also;
  };
  const Row rows[] = {{kEngine, {"BuyButton", "StatsButton"}},
                      {kExhaust, {"BuyButton", "StatsButton"}},
                      {kTires, {"StatsButton"}},
                      {kSuspension, {"Suspension1", "Suspension5", "Suspension10"}}};
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind));
    // The rows differ in kind, so each call switches the open shop over; repeating a kind would
    // close it instead.
    shop->ToggleShop(r.kind);
    if (r.kind == kTires) player().selectedTires = 0;
    Frames(2);
    std::set<std::string> names = reachable();
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(names.count("Part" + std::to_string(i))) << "grid button " << i;
    EXPECT_TRUE(names.count("CloseShop"));
    for (const std::string& name : r.also) EXPECT_TRUE(names.count(name)) << name;
  }
  // The loop ended on suspensions, so this switches to engines rather than closing.
  shop->ToggleShop(kEngine);
  shop->OpenStats();
  Frames(2);
  // Compared as a whole set: one grid button still in reach under the panel would fail it.
  EXPECT_EQ(reachable(), std::set<std::string>{"CloseStats"}) << "the statistics panel covers the shop";

  // Confirm presses the button in the ring, as a click would.
  Click(At("Panel/StatsPanel/CloseStats"));
  // The statistics panel had to be closed first, as it keeps the grid out of reach while it is
  // open.
  auto& nav = world->GetSystem<FocusNavigation>();
  nav.Focus(At("Panel/Grid/Part2")->GetComponent<Selectable>());
  Tap(Action::Confirm);
  Frames(1);
  EXPECT_EQ(shop->selectedPart, 1);
}

}  // namespace
}  // namespace zx::test
