#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class CarUpgradeDetailsPanel;
class Image;
class RectTransform;
class Text;

// The exhaust gauge: a bar from 300 HP at the bottom to 800 HP at the top, the equipped pipe's
// marker on it, three bands around the equipped engine's power (above its reach, its reach,
// below it) and the pipe's current effect on the engine as the marker's caption.
class ExhaustCanvas : public Behaviour {
  ZX_COMPONENT(ExhaustCanvas, Behaviour)
 public:
  static constexpr std::array<float, 10> CarEnginePowerMin = {300, 325, 370, 395, 440, 465, 510, 535, 580, 600};
  static constexpr std::array<float, 10> CarEngineStep = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
  static constexpr std::array<float, 10> CarEnginePowerMax = {400, 445, 490, 535, 580, 625, 670, 715, 760, 800};
  static constexpr std::array<float, 10> effectRange = {50, 60, 60, 70, 70, 80, 80, 90, 90, 100};
  static constexpr std::array<int, 10> plusMinusHPEffects = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

  Ref<RectTransform> top;
  Ref<RectTransform> middle;
  Ref<RectTransform> bottom;
  std::vector<Ref<RectTransform>> images;
  std::vector<Ref<GameObject>> exhaustCurrentValueTexts;
  Ref<GameObject> newParent;
  Ref<CarUpgradeDetailsPanel> carUpgradeScript;
  Ref<Image> engineImage;
  std::vector<std::string> engineSprites;
  Ref<RectTransform> topText;
  Ref<RectTransform> bottomText;
  Ref<Text> middleText;
  Vector2 originalBottomPosition;
  Vector2 originalTopPosition;
  float x0 = 0, y0_ = 0, x1 = 0, y1_ = 0;
  float percentage = 1;

  static void Describe(TypeBuilder<ExhaustCanvas>& t);
  void Start() override;
  void Update() override;

  // The marker's height on the bar for pipe `exhaust` at `level` (0 bottom, 1 top).
  static float PipeHeight(int exhaust, int level);
  // The engine's reach on the bar: its lower and upper end.
  static Vector2 EngineBand(int engine, int level);
  // The caption: the equipped pipe's effect on the equipped engine.
  std::string Caption() const;

 private:
  void FirstLayout();
};

}  // namespace zx
