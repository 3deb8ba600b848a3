#pragma once

#include <string>
#include <vector>

#include "platform/physics/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Camera;
class Image;
class Rigidbody;
class Slider;
class Text;

// The part shop of the garage: one kind of part at a time (0 engine, 1 exhaust pipe, 2 tyres,
// 3 suspension) as a grid of ten, the selected part's level, values and its one action (buy
// with notes, upgrade with coins, or nothing at the top), the exhaust pipe's effect on the
// engine, a statistics panel of all ten and a close-up of the part on the car. It keeps no
// state of its own: every change goes to the player data and is saved at once.
class GarageShop : public Behaviour {
  ZX_COMPONENT(GarageShop, Behaviour)
 public:
  static constexpr int NUMBER_OF_PARTS = 10;
  static constexpr int MAX_LEVEL = 20;
  static constexpr int PART_LOCKED = -2;
  static constexpr int PART_BOUGHT = 0;
  static constexpr float kFreezeSeconds = 1.6f;
  static constexpr float kRelayoutSeconds = 0.2f;

  int shopType = 0;
  int currentPart = 0;
  int selectedPart = 0;
  RigidbodyConstraints origConstraints = RigidbodyConstraints::None;
  float statHPImageWidth = 0.06f;

  Ref<GameObject> panel;
  Ref<Text> titleText;
  Ref<Text> gridTitleText;
  Ref<Slider> levelSlider;
  Ref<Text> sliderText;
  Ref<Text> currentValueText;
  Ref<Text> currentDiffText;
  Ref<Text> maxValueText;
  Ref<Text> maxDiffText;
  Ref<Text> descTitleText;
  Ref<Text> descText;
  Ref<Image> descBackground;
  Ref<GameObject> buyButton;
  Ref<Text> buyPriceText;
  Ref<Image> buyCurrencyImage;
  Ref<GameObject> adButton;
  Ref<Text> adPriceText;
  Ref<Text> adPriceText2;
  Ref<GameObject> lockedPanel;
  Ref<Text> lockText;
  Ref<GameObject> priceHintPanel;
  Ref<Text> priceHintText;
  Ref<GameObject> exhaustHintButton;
  Ref<Text> exhaustHintText;
  Ref<GameObject> exhaustInfoButton;
  Ref<Image> powerEngineIcon;
  Ref<GameObject> statsButton;
  Ref<GameObject> statsPanel;
  // Per part: an icon, and a column whose children are the background, the bar and the fill.
  std::vector<Ref<Image>> statsIcons;
  std::vector<Ref<GameObject>> statsBars;
  Ref<Image> statsEngineIcon;
  Ref<Text> statsLowText;
  Ref<Text> statsMiddleText;
  Ref<Text> statsHighText;
  Ref<GameObject> suspensionPanel;
  Ref<GameObject> maxedPanel;
  Ref<Text> maxedText;
  // The line that says why a purchase could not be paid; the notice band when unset.
  Ref<Text> messageText;
  Ref<Camera> renderCamera;
  // At least 13 poses, relative to the garage car (see SetCameraPosition).
  Ref<GameObject> cameraAnchors;
  Ref<GameObject> buttonGrid;
  std::vector<std::string> engineSprites;
  std::vector<std::string> exhaustSprites;
  std::vector<std::string> tireSprites;
  std::vector<std::string> suspensionSprites;
  std::string noteSprite = "shop_note";
  std::string coinSprite = "coin";
  std::string purchaseBackground = "shop_purchase";
  std::string upgradeBackground = "shop_upgrade";
  // Fill, bar, and the same two for the selected part.
  std::vector<std::string> statSprites = {"shop_fill", "shop_bar", "shop_fill_selected", "shop_bar_selected"};
  // The garage's cars by car number; the car tagged "car" when the list has none for it.
  std::vector<Ref<GameObject>> cars;

  static void Describe(TypeBuilder<GarageShop>& t);
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  bool IsOpen() const;
  void ToggleShop(int type);
  void SelectPart(int part);
  void Buy();
  void WatchAdAndBuy();
  void OpenStats();
  void CloseStats();
  void AddToBackStack(GameObject* shown);

  void UpdateShop();
  // -1 for the selected part or the shop's kind.
  int GetPartValue(int part = -1, int kind = -1) const;
  int GetPartMaxValue(int part = -1) const;
  float CalculateEffectOnEngine(float difference) const;
  std::string UpgradeGives() const;
  float GetMinPower() const;
  float GetMaxPower() const;
  void SetCameraPosition();
  // The anchor the close-up takes for this kind, part and car.
  static int CameraAnchorFor(int kind, int part, int car);

 private:
  struct GridButton {
    Ref<Image> highlight;
    Ref<Image> icon;
    Ref<Text> upper;
    Ref<Text> lower;
  };
  void Close();
  void CollectGrid();
  void LayoutGrid();
  void RefreshTitles();
  void RefreshValues();
  void RefreshAction();
  void RefreshGrid();
  void RefreshExhaust();
  void PlaceBuyButton();
  void SetSelectedPart();
  void SaveNow();
  void Say(const std::string& why);
  const std::vector<std::string>& SpritesOfKind(int kind) const;
  Rigidbody* CarBody() const;
  void Freeze();
  void Unfreeze();
  Routine FreezeLater();
  Routine LayoutLater();
  bool open_ = false;
  bool frozen_ = false;
  std::vector<GridButton> grid_;
};

}  // namespace zx
