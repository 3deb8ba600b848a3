#pragma once

#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class Slider;
class Text;
class PlayerDataManager;

// A shop item panel of the garage: the coin magnet, the paint jobs, or nitro by the tenth of a
// tank, with its title and the slider of what the player holds.
class HandleCarImprovementShop : public Behaviour {
  ZX_COMPONENT(HandleCarImprovementShop, Behaviour)
 public:
  ShopItem shopItemType = ShopItem::ShopMagnet;
  Ref<Text> topic;
  Ref<GameObject> selfPanel;  // this object when unset
  Ref<Slider> settingValSlider;
  std::vector<Ref<GameObject>> paintButtons;
  Ref<Text> purchasePaintText;
  Ref<GameObject> GarageHandlerItem;

  static constexpr int kMaxMagnet = 10;
  static constexpr float kNitroStep = 0.1f;
  // Panels come in from the left.
  static constexpr float kSlideSeconds = 0.3f, kSlideFrom = -320;

  static void Describe(TypeBuilder<HandleCarImprovementShop>& t);
  void Awake() override;
  void Update() override;

  static const char* Title(ShopItem item);

  // Opens the panel for the selected car; refused for a car not owned, and for the paint jobs
  // of the car that has none.
  void ShowShopItem();
  // Closes it; a paint job on preview gives way to the one the car had when the panel opened.
  void HideShopItem();
  bool Open() const;
  // Eases the panel in from the left to where it rests.
  void SlideIn();

  void HandlePurchaseBtnPressed();
  void HandleSellBtnPressed();
  void HandleSkinPressed(int SkinNumber);
  void HandleSkinPurchase();
  void UpdateTiresIfNeeded();

 private:
  void BuyMagnet(PlayerDataManager& player);
  void BuyNitro(PlayerDataManager& player);
  void RefreshSlider();
  void SetCostText(const std::string& cost);
  GameObject* Self();
  bool restKnown_ = false;
  Vector3 rest_;
};

// A price on a shop item button: the item's coin price as a bare number, or with `sell` the
// coins selling it gives back ("+15").
class PurchaseCarImprovementButton : public Behaviour {
  ZX_COMPONENT(PurchaseCarImprovementButton, Behaviour)
 public:
  ShopItem shopItemType = ShopItem::ShopMagnet;
  bool sell = false;

  static void Describe(TypeBuilder<PurchaseCarImprovementButton>& t);
  void Update() override;
};

// The notes price of one paint job of the selected car, as a bare number.
class PurchasePaintjob : public Behaviour {
  ZX_COMPONENT(PurchasePaintjob, Behaviour)
 public:
  int paintjobNumber = 0;

  static void Describe(TypeBuilder<PurchasePaintjob>& t);
  void Update() override;

 private:
  int shownForCar_ = -1;
};

// One paint job button of one car: shown while that car is on show, its price and note mark
// while the car does not own the paint job, its "SelectedImage" while it is the car's paint.
class PaintjobScript : public Behaviour {
  ZX_COMPONENT(PaintjobScript, Behaviour)
 public:
  int belongsToCarNumber = 0;
  Ref<GameObject> button;  // what shows; this object's first child when unset

  static void Describe(TypeBuilder<PaintjobScript>& t);
  void Start() override;
  void Update() override;
  int PaintjobNumber() const { return paintjob_; }

 private:
  void FindParts();
  bool found_ = false;
  int paintjob_ = 0;
  Ref<GameObject> price_, note_, selectedImage_;
};

}  // namespace zx
