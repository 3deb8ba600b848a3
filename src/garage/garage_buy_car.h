#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// The dialog that unlocks the car on show for notes.
class BuyCarScript : public Behaviour {
  ZX_COMPONENT(BuyCarScript, Behaviour)
 public:
  Ref<GameObject> canvas;  // the dialog itself
  Ref<Text> carCostText;
  Ref<Text> carOpenWithLevelText;
  Ref<GameObject> carLockImage;  // the garage's lock overlay, hidden once the car is bought

  static void Describe(TypeBuilder<BuyCarScript>& t);
  void Start() override;

  void LaunchBuyCarCanvas();
  void BuyCar();
  void DismissBuyCarCanvas();
};

}  // namespace zx
