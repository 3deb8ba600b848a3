#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class CarUpgradePanel;
class Image;
class PlayerDataManager;
class Slider;
class Text;

// One part in the list-style upgrade screen: its value, a level slider, and a button that buys
// it with notes or upgrades it with coins (or offers the notes dialog when the coins fall
// short). Its values come from its own tables, cut to whole numbers after the product.
class CarUpgradableItem : public Behaviour {
  ZX_COMPONENT(CarUpgradableItem, Behaviour)
 public:
  static constexpr int KItemLocked = -2;
  static constexpr int KItemNotBought = -1;

  CarItemType ItemType = CarItemType::EDefault;
  int ItemNumber = 0;
  std::vector<float> CarEnginePowerMin = {300, 325, 370, 395, 440, 465, 510, 535, 580, 600};
  std::vector<float> CarEnginePowerMax = {400, 445, 490, 535, 580, 625, 670, 715, 760, 800};
  std::vector<float> CarEngineStep = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
  std::vector<float> CarExhaustPowerMin = {300, 325, 370, 395, 440, 465, 510, 535, 580, 600};
  std::vector<float> CarExhaustPowerMax = {400, 445, 490, 535, 580, 625, 670, 715, 760, 800};
  std::vector<float> CarExhaustStep = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
  float CarSuspensionPowerMin = 300;
  // Filled when the entry starts.
  std::vector<float> CarSuspensionPowerMax;
  std::vector<float> CarSuspensionStep;
  std::vector<float> CarTirePowerMin = {500, 540, 615, 660, 735, 775, 850, 890, 965, 1000};
  std::vector<float> CarTirePowerMax = {670, 740, 815, 890, 965, 1045, 1120, 1190, 1265, 1330};
  std::vector<float> CarTireStep = {8.5f, 10, 10, 11.5f, 11.5f, 13.5f, 13.5f, 15, 15, 16.5f};

  Ref<Image> itemImage;
  std::string imgObj;
  std::string billImgObj = "shop_note";
  std::string coinImgObj = "coin";
  Ref<GameObject> SelectedObject;
  Ref<GameObject> BuyButton;
  Ref<Text> BuyPrizeText;
  Ref<Text> BuyDescText;
  Ref<Image> BuyCoinImg;
  Ref<Slider> EntitySlider;
  Ref<Text> CurrentPower;
  Ref<CarUpgradePanel> UpgradePanel;
  Ref<GameObject> LockedDark;

  static void Describe(TypeBuilder<CarUpgradableItem>& t);
  void Awake() override;
  void Start() override;

  void UpdateItemData();
  void HandleItemBuyBtn();
  void HandleItemSelected();
  // Buys or upgrades the part, or opens the notes dialog; the line saying why it could not be
  // paid, empty otherwise.
  std::string HandleItemBuyRequest();

  // The kind's row in the player data's arrays (0 engine, 1 exhaust, 2 tyres, 3 suspension),
  // -1 for no kind.
  int KindIndex() const;
  int Status() const;
  // The level the values are read at: the status, or 0 while not bought.
  int Level() const;
  bool Bought() const { return Status() >= 0; }
  int Value(int level) const;
  int Value() const { return Value(Level()); }
  int MaxValue() const;
  int Step() const;
  float SliderFraction(int level) const;
  bool FullyBought() const;
  bool LockedBehindPrevious(int fromNumber) const;
  // The notes price of buying it (doubled while locked), or the coins of its next level.
  int NotesPrice() const;
  int CoinPrice() const;
  // Equips this part, refreshes it; the caller saves.
  void Equip();

 private:
  const std::vector<float>* Mins() const;
  const std::vector<float>* Maxes() const;
  const std::vector<float>* Steps() const;
  void Lock();
  void RefreshBuyButton();
  void ShowSelected();
  void OpenNotesDialog(int price);
};

}  // namespace zx
