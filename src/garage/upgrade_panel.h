#pragma once

#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class CarUpgradableItem;
class CarUpgradeDetailsPanel;
class Image;
class Slider;
class Text;

// The list-style upgrade screen: ten entries of one kind and the details panel they open.
class CarUpgradePanel : public Behaviour {
  ZX_COMPONENT(CarUpgradePanel, Behaviour)
 public:
  static constexpr int KItemListSize = 10;

  // One selection highlight per entry; the entry sits on each highlight's parent.
  std::vector<Ref<GameObject>> disableableItems;
  Ref<CarUpgradeDetailsPanel> detailsPanel;

  static void Describe(TypeBuilder<CarUpgradePanel>& t);
  void updateAllItems();
  void OpenDetailsPanel(CarUpgradableItem* item);
  void DisableOtherItemsThan(CarUpgradableItem* item);
  void AddToBackStack();
  CarUpgradableItem* Entry(int number) const;
};

// The multi-line description, price and buy button of one entry.
class CarUpgradeDetailsPanel : public Behaviour {
  ZX_COMPONENT(CarUpgradeDetailsPanel, Behaviour)
 public:
  std::string purchasePartHint = "HINT: You can purchase this part half price after reaching Arena ";
  std::vector<Ref<GameObject>> Items;
  Ref<Image> itemImage;
  Ref<Slider> slider;
  Ref<Text> desc;
  Ref<GameObject> buyBtn;
  Ref<Text> prizeTxt;
  Ref<GameObject> watchAdAndBuyButton;
  Ref<GameObject> noAdAvailable;
  Ref<Image> cashImgObj;
  Ref<Text> sliderMinTextObj;
  Ref<Text> sliderMaxTextObj;
  // Says why when a purchase could not be paid; the notice band when unset.
  Ref<Text> messageText;
  Ref<CarUpgradableItem> PanelItem;
  Vector2 origMin{0.1f, 0.15f};
  Vector2 origMax{0.4f, 0.85f};
  Vector2 newMin{0.35f, 0.15f};
  Vector2 newMax{0.65f, 0.85f};
  std::vector<float> CarEnginePowerMin = {300, 325, 370, 395, 440, 465, 510, 535, 580, 600};
  std::vector<float> CarEngineStep = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
  std::vector<int> plusMinusHPEffects = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
  std::vector<float> effectRange = {50, 60, 60, 70, 70, 80, 80, 90, 90, 100};

  static void Describe(TypeBuilder<CarUpgradeDetailsPanel>& t);
  void OpenDetailsPanel(CarUpgradableItem* item);
  void UpdatePanelItems(CarUpgradableItem* item);
  void Buy();
  void Close();
  // The description of an entry as the panel shows it.
  std::string Description(const CarUpgradableItem& item) const;
  // The equipped pipe's effect on the engine for the exhaust gauge; empty while not bought.
  std::string GiveExhaustCurrentValue(const CarUpgradableItem& item) const;
  // The same for a pipe of that power, bought or not, at the top or not.
  std::string GiveExhaustCurrentValue(int value, bool bought, bool fully) const;

  // The equipped engine's power by the panel's tables.
  int EnginePower() const;
  float Effect(float difference) const;

 private:
  std::string ExhaustLines(const CarUpgradableItem& item) const;
  void Say(const std::string& why);
};

// The small dialog that upgrades a part for notes when the coins fall short (100 coins to a
// note), or raises the coin magnet.
class buyWithNotes : public Behaviour {
  ZX_COMPONENT(buyWithNotes, Behaviour)
 public:
  int partType = 0;  // 0 engine, 1 exhaust pipe, 2 tyres, 3 coin magnet
  int part = 0;
  int cost = 0;
  Ref<CarUpgradableItem> script;
  Ref<Text> priceText;
  // Says why when the notes do not reach.
  Ref<Text> messageText;

  // Notes for a shortfall of `price` coins: the nearest whole hundred, halves to even, at least 1.
  static int NotesFor(int price);

  static void Describe(TypeBuilder<buyWithNotes>& t);
  void SetCost(int notes);
  void Buy();
  void Suicide();
};

}  // namespace zx
