#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Canvas;

// The rating prompt: shown on one success in eleven until the player rates or declines.
class RateIt : public Behaviour {
  ZX_COMPONENT(RateIt, Behaviour)
 public:
  Ref<Canvas> canvas;
  std::vector<Ref<GameObject>> starIcons;
  int ShowFreq = 10;

  static void Describe(TypeBuilder<RateIt>& t);
  void Awake() override;
  void OnEnable() override;

  void Show();
  void DismissRateIt();
  void LaunchReviewSite();
  void NeverShowAgain();

 private:
  void PulseStars();
};

}  // namespace zx
