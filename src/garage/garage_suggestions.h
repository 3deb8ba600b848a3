#pragma once

#include "core/types.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// A pulsing badge on an item the player can afford. It hides when the item was affordable at
// start and no longer is (checked every second).
class AddSuggestionToUpgradeItem : public Behaviour {
  ZX_COMPONENT(AddSuggestionToUpgradeItem, Behaviour)
 public:
  ShopItem thisItem = ShopItem::ShopMagnet;
  bool couldYouAffordBefore = false;
  Vector3 originaScale{1, 1, 1};

  static constexpr float kPulseScale = 1.05f, kPulseSeconds = 0.25f, kPulseDelay = 0.2f, kCheckSeconds = 1;

  static void Describe(TypeBuilder<AddSuggestionToUpgradeItem>& t);
  void Start() override;

 protected:
  // What a badge hides: the badge itself here.
  virtual GameObject* Hidden() { return &gameObject(); }
  void Pulse(bool out);

 private:
  Routine Watch();
};

// The same badge hiding another object (the badge's own picture, say) instead of itself.
class AddSuggestionToBuyItem2 : public AddSuggestionToUpgradeItem {
  ZX_COMPONENT(AddSuggestionToBuyItem2, AddSuggestionToUpgradeItem)
 public:
  Ref<GameObject> theGameObject;

  static void Describe(TypeBuilder<AddSuggestionToBuyItem2>& t);

 protected:
  GameObject* Hidden() override { return theGameObject ? theGameObject.Get() : &gameObject(); }
};

// The general upgrade badge: shown, pulsing, when any shop item but nitro is affordable at
// start; not checked again.
class AddSuggestionToUpgrade : public AddSuggestionToUpgradeItem {
  ZX_COMPONENT(AddSuggestionToUpgrade, AddSuggestionToUpgradeItem)
 public:
  static void Describe(TypeBuilder<AddSuggestionToUpgrade>&) {}
  void Start() override;
  // Whether any item from ShopStrength to ShopExhaust other than nitro is affordable.
  static bool AnyUpgradeAffordable();
};

}  // namespace zx
