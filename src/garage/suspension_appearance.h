#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// The suspension by one wheel, every 0.5 s: one of the small, mid and heavy models, given the
// spring and frame materials of the suspension fitted (or previewed in the garage).
class ChangeSuspensionAppearance : public Behaviour {
  ZX_COMPONENT(ChangeSuspensionAppearance, Behaviour)
 public:
  Ref<GameObject> suspension0;
  Ref<GameObject> suspension1;
  Ref<GameObject> suspension2;
  Material springMaterial0;
  Material springMaterial1;
  Material springMaterial2;
  Material springMaterial3;
  // The frames; the resource list's materials 4 to 9 replace them at start when it has them.
  Material smallDark;
  Material smallLight;
  Material midDark;
  Material midLight;
  Material heavyDark;
  Material heavyLight;

  static void Describe(TypeBuilder<ChangeSuspensionAppearance>& t);
  void Start() override;
  void Refresh();

 private:
  Routine Check();
  Routine ClearUpgradeEffectLater();
  void TakeFramesFromResources();
  bool clearPending_ = false;
};

}  // namespace zx
