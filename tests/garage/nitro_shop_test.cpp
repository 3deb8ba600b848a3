// Nitro in the garage and the pause menu, the buy and video buttons, and the suggestion badges.
#include <memory>

#include "garage/garage_common.h"
#include "garage/garage_suggestions.h"
#include "garage_fixture.h"
#include "platform/scene/scene_file.h"
#include "platform/services/ads.h"
#include "platform/ui/animator.h"

namespace zx::test {
namespace {

// A video service that always has a video and says whether it was watched.
class ReadyAds : public AdService {
 public:
  // The argument is the answer that each video gives when it closes.
  explicit ReadyAds(bool watched) : watched_(watched) {}
  bool IsRewardedVideoReady() override { return true; }
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> closed) override {
    last = placement;
    // Answers before returning, so a reward can be checked straight after the click. The test for
    // null matters because calling an empty std::function throws.
    if (closed) closed(watched_);
  }
  bool IsInterstitialReady() override { return false; }
  void ShowInterstitial() override {}
  // Static because AdService::Use takes ownership of the service and leaves the test no pointer to
  // ask. It keeps its value when the service is replaced.
  static inline std::string last;

 private:
  bool watched_;
};

class NitroTest : public GarageScreenTest {
 protected:
  void TearDown() override {
    // The service is shared by the whole process, so a ReadyAds left in place would offer videos
    // to the tests that follow.
    AdService::Use(std::make_unique<LocalAdService>());
    GarageScreenTest::TearDown();
  }
  // The menu with the nitro row, as a save that still shows the nitro hint has it.
  void OpenWithNitro() {
    // The flag is set in the callback that prepares the data for the menu, and not on a menu
    // already open.
    OpenMenu([&] { GameData::data->shouldShowNitro = true; });
    Frames(130);
  }
  NitroShop& Shop() { return *Panel("NitroPanel").GetComponent<NitroShop>(); }
};

TEST(NitroCount, TheTanksHeldShowCutToOneDecimal) {
  struct Case {
    float level;
    const char* shown;
  };
  // The value is cut and not rounded, so the text does not promise more than is held: 2.99 shows
  // as 2.9, not 3.0.
  for (Case c : {Case{0.35f, "Nitro tanks: 0.3"}, Case{0, "Nitro tanks: 0.0"}, Case{1, "Nitro tanks: 1.0"},
                 Case{2.99f, "Nitro tanks: 2.9"}, Case{10.05f, "Nitro tanks: 10.0"}}) {
    EXPECT_EQ(NitroShop::CountText(c.level), c.shown) << c.level;
  }
}

TEST(Affordable, FiveNotesCountAsFiveHundredCoinsAndAnItemWithoutACoinPriceNeverIs) {
  struct Case {
    int price, coins, notes;
    bool affordable;
  };
  // The rows fit one rule: coins plus 100 for each note must be strictly more than the price. 4
  // notes make 400 and do not beat 400, 401 coins do, and 1 coin with 10 notes makes 1001 against
  // 1000. A price of 0 means no coin price and is refused however full the purse.
  for (Case c : {Case{400, 0, 4, false}, Case{400, 0, 5, true}, Case{400, 400, 0, false}, Case{400, 401, 0, true},
                 Case{1000, 0, 9, false}, Case{1000, 1, 10, true}, Case{0, 5000, 50, false}}) {
    EXPECT_EQ(garage::Affordable(c.price, c.coins, c.notes), c.affordable) << c.price << " " << c.coins << " " << c.notes;
  }
}

TEST_F(NitroTest, ATankCostsThreeHundredCoinsAndTooFewChangeNothing) {
  OpenWithNitro();
  Garage().ToggleShopItem(GarageHandlerScript::kNitroElement);
  // Set beforehand so that both outcomes can be told apart: a refusal leaves the flag alone, a
  // purchase clears it.
  engine().nitroBonusAdded = true;
  player().coins = 299;
  Shop().Buy(1);
  EXPECT_FLOAT_EQ(player().nitroLevel, 0);
  EXPECT_EQ(player().coins, 299);
  EXPECT_EQ(NoticeLine(), "Not enough coins: 300 coins for 1 tank.");
  EXPECT_TRUE(Shown("NotEnoughCoins"));
  Animator* line = At("NotEnoughCoins/Line")->GetComponent<Animator>();
  Frames(1);
  EXPECT_EQ(line->CurrentState(), "Pop") << "the refusal plays";
  EXPECT_TRUE(line->unscaledTime) << "even while the game is paused";
  EXPECT_TRUE(engine().nitroBonusAdded);

  // The exact price is enough here, unlike in garage::Affordable, which wants more than the price.
  player().coins = 300;
  Shop().Buy(1);
  EXPECT_FLOAT_EQ(player().nitroLevel, 1);
  EXPECT_EQ(player().coins, 0);
  EXPECT_EQ(SavedKey("nitro_lvl"), "1");
  EXPECT_FALSE(engine().nitroBonusAdded) << "bought nitro is kept";

  player().nitroLevel = 0.35f;
  Frames(1);
  EXPECT_EQ(Get<Text>("NitroCount")->text, "Nitro tanks: 0.3");
}

TEST_F(NitroTest, TenthsAreBoughtBelowAFullTankAndSoldOnlyAboveATenth) {
  OpenWithNitro();
  HandleCarImprovementShop& panel = Panel("NitroPanel");
  player().coins = 30;
  player().nitroLevel = 0.5f;
  // The panel's own buttons deal in tenths, 30 coins for 0.1, while NitroShop::Buy sells whole
  // tanks at 300.
  panel.HandlePurchaseBtnPressed();
  // Adding tenths in single precision is not exact, hence the tolerance.
  EXPECT_NEAR(player().nitroLevel, 0.6f, 1e-5f);
  EXPECT_EQ(player().coins, 0);
  panel.HandlePurchaseBtnPressed();
  EXPECT_NEAR(player().nitroLevel, 0.6f, 1e-5f);
  EXPECT_EQ(NoticeLine(), "Not enough coins: nitro costs 30.");

  player().coins = 100;
  player().nitroLevel = 1;
  panel.HandlePurchaseBtnPressed();
  EXPECT_EQ(player().coins, 100) << "a full tank takes no more";

  // Selling stops at 0.1, so the level and the coins both stay as they are.
  player().nitroLevel = 0.1f;
  panel.HandleSellBtnPressed();
  EXPECT_FLOAT_EQ(player().nitroLevel, 0.1f) << "the last tenth is not sold";
  EXPECT_EQ(player().coins, 100);
  // A tenth sells for 15 coins, half of what it costs: 0.3 falls to 0.2 and 100 coins become 115.
  player().nitroLevel = 0.3f;
  panel.HandleSellBtnPressed();
  EXPECT_NEAR(player().nitroLevel, 0.2f, 1e-5f);
  EXPECT_EQ(player().coins, 115);
  EXPECT_EQ(SavedKey("coins"), "115");
}

TEST_F(NitroTest, TheVideoButtonShowsOnlyWithAVideoAndTheBuyButtonMakesRoomForIt) {
  OpenWithNitro();
  Garage().ToggleShopItem(GarageHandlerScript::kNitroElement);
  Frames(20);
  ASSERT_TRUE(Shown("NitroPanel"));
  auto* buy = Get<RectTransform>("BuyTank");
  EXPECT_FALSE(Shown("WatchAd"));
  EXPECT_EQ(buy->anchorMin, Vector2(0.35f, 0.45f));

  // With a video on offer the buy button moves left on the next frame, to 0.15 to 0.45 of the
  // width, which frees the space beside it.
  AdService::Use(std::make_unique<ReadyAds>(false));
  Frames(1);
  EXPECT_TRUE(Shown("WatchAd"));
  EXPECT_EQ(buy->anchorMin, Vector2(0.15f, 0.45f));
  EXPECT_EQ(buy->anchorMax, Vector2(0.45f, 0.65f));
  Click("WatchAd");
  EXPECT_EQ(ReadyAds::last, "NitroReward");
  EXPECT_FLOAT_EQ(player().nitroLevel, 0) << "a video not watched to the end gives nothing";

  // Same button, but this service reports the video as watched, which adds one whole tank: 0
  // becomes 1.
  AdService::Use(std::make_unique<ReadyAds>(true));
  Click("WatchAd");
  EXPECT_FLOAT_EQ(player().nitroLevel, 1);
  EXPECT_EQ(SavedKey("nitro_lvl"), "1");
  Frames(1);
  EXPECT_FALSE(Shown("WatchAd")) << "a full tank is offered nothing";
  EXPECT_FALSE(Get<Button>("BuyTank")->interactable);
  // With the video button gone the buy button returns to its middle place, though a full tank
  // leaves it disabled.
  EXPECT_EQ(buy->anchorMin, Vector2(0.35f, 0.45f));
}

TEST_F(NitroTest, TheNitroButtonOpensWithTheTenthArizonaLevel) {
  OpenWithNitro();
  auto* nitro = Get<Button>("NitroButton");
  Frames(1);
  EXPECT_FALSE(nitro->interactable);
  EXPECT_TRUE(Shown("NitroLock"));
  // Levels count from 0, so index 9 is the tenth.
  levels().SetLevelOpen(Theme::EArizona, 9);
  Frames(1);
  EXPECT_TRUE(nitro->interactable);
  EXPECT_FALSE(Shown("NitroLock"));
}

TEST_F(NitroTest, ThePauseMenuSellsATenthWhileThereIsRoomAndThirtyCoins) {
  OpenSettledMenu();
  // Any level but the first would do; the first has no nitro offer, as the next test shows.
  levels().CurrentLevel = 4;
  auto made = InstantiatePrefab(*world, "ui/PausedCanvas");
  ASSERT_TRUE(made.ok()) << made.error();
  Frames(2);
  auto* shop = world->FindObjectOfType<PauseNitroShopScript>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->gameObject().ActiveSelf()) << "offered in an ordinary level";
  GameObject* buy = shop->buyButton.Get();
  GameObject* video = shop->adButton.Get();
  ASSERT_TRUE(buy && video);

  struct Case {
    float nitro;
    int coins;
    bool ads, buyShown, videoShown;
  };
  // The rows are a sale at exactly 30 coins, one coin too few, a full tank that hides both buttons
  // despite coins and a video, and an empty purse that leaves just the video.
  for (Case c : {Case{0.5f, 30, false, true, false}, Case{0.5f, 29, false, false, false}, Case{1, 500, true, false, false},
                 Case{0.2f, 0, true, false, true}}) {
    SCOPED_TRACE(c.nitro);
    player().nitroLevel = c.nitro;
    player().coins = c.coins;
    // One arm has to be turned into the base pointer by hand, because pointers to two sibling
    // services have no common type for the conditional.
    AdService::Use(c.ads ? std::unique_ptr<AdService>(std::make_unique<ReadyAds>(true)) : std::make_unique<LocalAdService>());
    Frames(1);
    EXPECT_EQ(buy->ActiveSelf(), c.buyShown);
    EXPECT_EQ(video->ActiveSelf(), c.videoShown);
  }
  player().nitroLevel = 0.5f;
  player().coins = 40;
  // One tenth for 30 coins: 0.5 becomes 0.6 and 40 coins become 10.
  shop->Buy();
  EXPECT_NEAR(player().nitroLevel, 0.6f, 1e-5f);
  EXPECT_EQ(player().coins, 10);
  EXPECT_EQ(SavedKey("coins"), "10");
}

TEST_F(NitroTest, ThePauseMenuOffersNoNitroInTheFirstLevel) {
  OpenSettledMenu();
  levels().CurrentLevel = 0;
  auto made = InstantiatePrefab(*world, "ui/PausedCanvas");
  ASSERT_TRUE(made.ok()) << made.error();
  Frames(2);
  // Looked up by name below the new canvas, because the object is expected to be there but
  // switched off.
  Transform* shop = made.value()->transform().Find("NitroShop");
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->gameObject().ActiveSelf());
}

TEST_F(GarageScreenTest, TheUpgradeBadgeShowsOnlyWhenTheMagnetCanBePaid) {
  struct Case {
    int coins, notes;
    bool shown;
  };
  for (Case c : {Case{0, 4, false}, Case{0, 5, true}, Case{401, 0, true}}) {
    SCOPED_TRACE(c.notes);
    // Each purse gets a fresh start, so a badge shown for one row cannot carry over to the next.
    NewWorld();
    OpenMenu([&] {
      player().coins = c.coins;
      player().notes = c.notes;
    });
    Frames(3);
    EXPECT_EQ(Shown("UpgradeSuggestion"), c.shown);
    // The static check and the badge on screen must give the same answer for the same purse.
    EXPECT_EQ(AddSuggestionToUpgrade::AnyUpgradeAffordable(), c.shown);
  }
}

TEST_F(GarageScreenTest, AnItemBadgePulsesAndGoesOnceTheItemIsNoLongerAffordable) {
  OpenMenu([&] {
    player().coins = 1000;
    player().notes = 0;
  });
  Frames(3);
  GameObject* badge = Find("MagnetSuggestion");
  ASSERT_NE(badge, nullptr);
  Vector3 rest = badge->transform().localScale;
  float biggest = 0;
  // The peak of the pulse may fall on any frame, so the largest scale over half a second is kept
  // and compared with 5% above rest.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    biggest = std::max(biggest, badge->transform().localScale.x);
  }
  EXPECT_NEAR(biggest, rest.x * 1.05f, 0.01f);
  player().coins = 100;
  // A little over a second: the badge may take a while to notice the smaller purse, but must be
  // gone by then.
  Frames(70);
  EXPECT_FALSE(badge->ActiveSelf());
}

}  // namespace
}  // namespace zx::test
