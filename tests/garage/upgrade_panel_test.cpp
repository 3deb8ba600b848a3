// The list-style upgrade screen of the engines, its details panel and the notes dialog, in the
// part shop's test scene.
#include "garage/upgrade_item.h"
#include "garage/upgrade_panel.h"
#include "playerdata/saving_helpers.h"
#include "shop_fixture.h"

namespace zx::test {
namespace {

const std::string W = "Details/Window/";

// A missing key and a value that isn't a number both give -999, which none of the expected saves
// use, so either one fails the comparison.
int SavedInt(const SavingHelpers::Dictionary& d, const std::string& key) {
  auto it = d.find(key);
  if (it == d.end()) return -999;
  auto n = SavingHelpers::ExtensionMethods::ParseInt(it->second);
  return n ? n.value() : -999;
}

class UpgradePanelTest : public ShopTest {
 protected:
  // Player data has to be set before this call, since the entries are read after the single frame
  // run here. A failed ASSERT leaves just this helper, not the test that called it.
  void Open() {
    for (GameObject* root : world->RootObjects()) {
      if (root->name == "CarUpgradePanel") screen = root;
    }
    ASSERT_NE(screen, nullptr);
    screen->SetActive(true);
    Frames(1);
  }
  // Paths start below the screen's root object and yield null when nothing is there, which the
  // helpers below turn into a readable result.
  GameObject* Part(const std::string& path) {
    Transform* t = screen->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // A missing object or text component comes back as a message holding the path, so a failed
  // comparison says what was not found.
  std::string TextOf(const std::string& path) {
    GameObject* o = Part(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  // An object counts as shown when its parents are active too. One that doesn't exist counts as
  // hidden.
  bool Shown(const std::string& path) {
    GameObject* o = Part(path);
    return o && o->ActiveInHierarchy();
  }
  // Takes the part's index from 0, while the objects in the list are numbered from 1: Entry(3) is
  // List/Entry4.
  CarUpgradableItem* Entry(int number) {
    GameObject* o = Part("List/Entry" + std::to_string(number + 1));
    return o ? o->GetComponent<CarUpgradableItem>() : nullptr;
  }
  buyWithNotes* Dialog() { return world->FindObjectOfType<buyWithNotes>(); }

  GameObject* screen = nullptr;
};

TEST_F(UpgradePanelTest, EntriesShowTheirValuePriceLockAndTheEquippedOne) {
  player().engineUpgradeStatus = {3, 0, -2, -2, -2, -2, -2, -2, -2, -2};
  player().selectedEngine = 1;
  Open();
  // Engine 0 gains 5 HP a level, so level 3 shows 300 + 3 * 5 = 315. The price is looked up by the
  // current level, which makes index 3 the step from level 3 to 4.
  EXPECT_EQ(TextOf("List/Entry1/Value"), "315 Hp");
  EXPECT_EQ(TextOf("List/Entry1/Buy/Caption"), "Upgrade");
  EXPECT_EQ(TextOf("List/Entry1/Buy/Price"), std::to_string(player().CarPartsLevelPrices[0][0][3]));
  EXPECT_EQ(Part("List/Entry1/Buy/Currency")->GetComponent<Image>()->sprite, "coin");
  EXPECT_TRUE(Shown("List/Entry2/Selected")) << "the equipped engine";
  EXPECT_FALSE(Shown("List/Entry1/Selected"));

  // Locked, but the engine before it is bought: twice the notes.
  EXPECT_EQ(TextOf("List/Entry3/Buy/Caption"), "Purchase");
  EXPECT_EQ(TextOf("List/Entry3/Buy/Price"), "50");
  EXPECT_EQ(Part("List/Entry3/Buy/Currency")->GetComponent<Image>()->sprite, "shop_note");
  EXPECT_FALSE(Shown("List/Entry3/Lock"));

  // Locked behind a locked one.
  EXPECT_TRUE(Shown("List/Entry4/Lock"));
  EXPECT_FALSE(Shown("List/Entry4/Buy"));
  EXPECT_EQ(TextOf("List/Entry4/Value"), "Unlocks\n At\n Arena 3");

  // Clicking the entry itself equips an owned engine and saves the choice at once; its Buy button
  // is a separate target.
  Click(Part("List/Entry1"));
  EXPECT_EQ(player().selectedEngine, 0);
  EXPECT_TRUE(Shown("List/Entry1/Selected"));
  EXPECT_FALSE(Shown("List/Entry2/Selected"));
  EXPECT_EQ(SavedInt(Saved(), "selectedEngine"), 0);
}

TEST_F(UpgradePanelTest, TooFewCoinsButNotesEnoughOffersTheUpgradeForNotes) {
  player().engineUpgradeStatus[4] = 1;  // engine 5 at level 1: 240 coins to the next
  player().coins = 150;
  player().notes = 3;
  Open();
  // The entry's Buy button just opens the details panel; the purchase is requested by the button
  // in there.
  Click(Part("List/Entry5/Buy"));
  ASSERT_TRUE(Shown("Details"));
  EXPECT_EQ(TextOf(W + "BuyHolder/BuyButton/Price"), "240");
  // Engine 5 has a base of 440 HP and gains 7 a level: 440 + 7 = 447 now and 440 + 20 * 7 = 580 at
  // the top.
  EXPECT_EQ(TextOf(W + "Description"),
            "Current Engine Power: 447 Hp\nMaximum Engine Power: 580 Hp\nUpgrade Gives: +7 Hp\n");
  EXPECT_EQ(TextOf(W + "LevelMin"), "447");
  EXPECT_EQ(TextOf(W + "LevelMax"), "580");

  Click(Part(W + "BuyHolder/BuyButton"));
  buyWithNotes* dialog = Dialog();
  ASSERT_NE(dialog, nullptr) << "the notes dialog opens";
  // 240 coins convert to 2.4, rounded to 2 notes. The player has 3, which is why the dialog is
  // offered; the 150 coins are left alone when the notes pay.
  EXPECT_EQ(dialog->cost, 2);
  EXPECT_EQ(dialog->priceText->text, "2");
  EXPECT_EQ(player().engineUpgradeStatus[4], 1) << "nothing is bought until it is confirmed";

  Transform* pay = dialog->transform().Find("Panel/Pay");
  ASSERT_NE(pay, nullptr);
  Click(&pay->gameObject());
  Frames(1);
  EXPECT_EQ(Dialog(), nullptr) << "it closes";
  EXPECT_EQ(player().engineUpgradeStatus[4], 2);
  EXPECT_EQ(player().notes, 1);
  EXPECT_EQ(player().coins, 150);
  EXPECT_EQ(player().selectedEngine, 4);
  EXPECT_EQ(SavedInt(Saved(), "notes"), 1);
  EXPECT_EQ(TextOf(W + "BuyHolder/BuyButton/Price"), std::to_string(player().CarPartsLevelPrices[0][4][2]))
      << "the details panel shows the next level";
}

TEST_F(UpgradePanelTest, AnUpgradeThatCannotBePaidChangesNothingAndSaysWhy) {
  struct Row {
    const char* what;
    int coins, notes;
    const char* why;
  };
  // 240 coins to go: with one note the notes dialog is not offered, and 100 coins do not pay.
  const Row rows[] = {{"short of coins, one note", 100, 1, "Not enough coins: the upgrade costs 240, you have 100"},
                      {"short of coins, no notes", 239, 0, "Not enough coins: the upgrade costs 240, you have 239"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    player().engineUpgradeStatus[4] = 1;
    player().coins = r.coins;
    player().notes = r.notes;
    Open();
    // The snapshot is taken after the row's values are set and the screen is open, so a difference
    // can only come from the two clicks. Comparing the collected values also catches a change to
    // something other than coins, notes or level.
    auto before = LocalDataManager::Instance().CollectValues();
    Click(Part("List/Entry5/Buy"));
    Click(Part(W + "BuyHolder/BuyButton"));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(LocalDataManager::Instance().CollectValues(), before);
    EXPECT_TRUE(Shown(W + "Message"));
    EXPECT_EQ(TextOf(W + "Message"), r.why);
    // The details panel has to be closed again, because the next row opens it from the list on the
    // same screen.
    Click(Part(W + "Close"));
    EXPECT_FALSE(Shown("Details"));
  }
}

TEST_F(UpgradePanelTest, BuyingALockedEntryPaysTwiceItsNotesEquipsItAndOpensTheNext) {
  player().engineUpgradeStatus = {0, -2, -2, -2, -2, -2, -2, -2, -2, -2};
  player().notes = 25;
  Open();
  EXPECT_TRUE(Shown("List/Entry3/Lock"));
  Click(Part("List/Entry2/Buy"));
  EXPECT_EQ(TextOf(W + "Description"),
            "Current Engine Power: 325 Hp\nMaximum Engine Power: 445 Hp\n"
            "HINT: You can purchase this part half price after reaching Arena 2!");
  EXPECT_EQ(Part(W + "BuyHolder/BuyButton/Currency")->GetComponent<Image>()->sprite, "shop_note");
  Click(Part(W + "BuyHolder/BuyButton"));
  EXPECT_EQ(player().engineUpgradeStatus[1], 0);
  // The locked engine costs 20 notes, twice its list price of 10, which leaves 5 of 25.
  EXPECT_EQ(player().notes, 5);
  EXPECT_EQ(player().selectedEngine, 1);
  EXPECT_FALSE(Shown("List/Entry3/Lock")) << "the next engine is no longer behind a locked one";
  EXPECT_EQ(TextOf("List/Entry3/Buy/Price"), "50");

  // Engine 4 is still behind engine 3 and its button does nothing.
  Click(Part(W + "Close"));
  EXPECT_FALSE(Shown("List/Entry4/Buy"));
  // The button is hidden, so the handler is called directly to prove that it refuses by itself and
  // doesn't rely on the button being out of reach.
  Entry(3)->HandleItemBuyBtn();
  EXPECT_FALSE(Shown("Details"));
}

TEST_F(UpgradePanelTest, ASuspensionIsFullyBoughtByItsOwnRangeOfLevels) {
  Open();
  CarUpgradableItem* entry = Entry(0);
  ASSERT_NE(entry, nullptr);
  // The first engine entry is turned into a suspension entry, as this list shows engines.
  // FullyBought then compares the status with the number of levels of that suspension, 20 for
  // index 0 and 100 for index 9, unlike the part shop's BuyPart, which counts status 0 as the top.
  entry->ItemType = CarItemType::ESuspension;
  player().suspensionUpgradeStatus = {20, -2, -2, -2, -2, -2, -2, -2, -2, 20};
  EXPECT_TRUE(entry->FullyBought()) << "20 of 20 levels";
  entry->ItemNumber = 9;
  EXPECT_FALSE(entry->FullyBought()) << "20 of 100 levels";
  int coins = player().coins;
  // An empty text means the request went through; a refusal would return its reason.
  EXPECT_EQ(entry->HandleItemBuyRequest(), "");
  EXPECT_EQ(player().suspensionUpgradeStatus[9], 21);
  EXPECT_EQ(player().coins, coins) << "for nothing";
}

TEST_F(UpgradePanelTest, TheExhaustGaugeCaptionShowsTheEffectOfTheEquippedPipe) {
  Open();
  // The panel is asked directly and need not be opened from an entry first.
  auto* details = Part("Details")->GetComponent<CarUpgradeDetailsPanel>();
  struct Row {
    int pipeValue;
    bool bought, fully;
    const char* caption;
  };
  // Against engine 0 at level 0 (300 HP, reach 50, at most 12 HP).
  const Row rows[] = {{360, true, false, "+12.0 Hp"}, {400, true, true, "+12.0 Hp"}, {325, true, false, "+6.0 Hp"},
                      {240, true, false, "-12.0 Hp"}, {290, true, true, "-2.4 Hp"},  {360, false, false, ""}};
  for (const Row& r : rows) {
    EXPECT_EQ(details->GiveExhaustCurrentValue(r.pipeValue, r.bought, r.fully), r.caption) << r.pipeValue;
  }
}

}  // namespace
}  // namespace zx::test
