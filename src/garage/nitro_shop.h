#pragma once

#include <string>

#include "core/types.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// The nitro panel: whole tanks bought with coins, or one earned with a rewarded video.
class NitroShop : public Behaviour {
  ZX_COMPONENT(NitroShop, Behaviour)
 public:
  static constexpr int NITRO_TANK_COST = 300;
  static constexpr const char* NITRO_COUNT_STRING = "Nitro tanks: ";
  static constexpr const char* kRewardPlacement = "NitroReward";

  Ref<Text> nitroCount;
  Ref<GameObject> notEnoughCoinsAnimation;

  static void Describe(TypeBuilder<NitroShop>& t);
  void Update() override;

  // "Nitro tanks: 0.3": the tanks held cut to one decimal.
  static std::string CountText(float nitroLevel);
  void Init() {}
  void Buy(int amount);
  void WatchAd();
};

// The nitro of the pause menu: offered outside racing levels and the first Arizona level, its
// buy button while the tank is below full and 30 coins are there, its video button while a
// video is ready and the tank is below full.
class PauseNitroShopScript : public Behaviour {
  ZX_COMPONENT(PauseNitroShopScript, Behaviour)
 public:
  static constexpr int kPrice = 30;
  static constexpr float kStep = 0.1f;

  Ref<GameObject> buyButton;
  Ref<GameObject> adButton;
  Ref<Text> nitroCount;

  static void Describe(TypeBuilder<PauseNitroShopScript>& t);
  void Start() override;
  void Update() override;

  // A tenth of a tank for 30 coins.
  void Buy();
  void WatchAd();
};

// Keeps a nitro or magnet buy (or video) button offered only while buying makes sense; a buy
// button steps aside to make room for the video button beside it.
class SetBuyButtonVisibility : public Behaviour {
  ZX_COMPONENT(SetBuyButtonVisibility, Behaviour)
 public:
  bool isThisBuyBtn = true;
  bool isThisAdBtn = false;
  ShopItem thisItem = ShopItem::ShopNitro;
  Ref<GameObject> child;  // the button; this object when unset
  Vector2 origMin{0.35f, 0.45f}, origMax{0.65f, 0.65f};
  Vector2 newMin{0.15f, 0.45f}, newMax{0.45f, 0.65f};

  static constexpr const char* kMaxMagnetText = "Max Magnet";

  static void Describe(TypeBuilder<SetBuyButtonVisibility>& t);
  void Awake() override;
  void Update() override;

 private:
  void NitroRules(float nitroLevel, bool adReady);
  void MagnetRules(int magnet);
  std::string buyText_;
};

// Whether a rewarded video can be shown now.
bool RewardedVideoReady();
// Plays a rewarded video for nitro; watched to the end it adds a tank and saves.
void WatchNitroVideo();

}  // namespace zx
