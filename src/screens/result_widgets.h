#pragma once

#include <vector>

#include "core/types.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AudioSource;
class Image;
class RectTransform;
class Slider;
class Text;

// The finish time, slid in from both sides once the run is scored.
class SuccessTime : public Behaviour {
  ZX_COMPONENT(SuccessTime, Behaviour)
 public:
  Ref<Text> text1;
  Ref<Text> text2;
  bool isCalled = false;
  static void Describe(TypeBuilder<SuccessTime>& t);
  void Update() override;
};

// "7 coins out of 10".
class SuccessCoinText : public Behaviour {
  ZX_COMPONENT(SuccessCoinText, Behaviour)
 public:
  Ref<Text> theText;
  bool theTextIsSet = false;
  static void Describe(TypeBuilder<SuccessCoinText>& t);
  void Update() override;
};

// One star (or the racing trophy) of the success screen: it waits its turn, then shrinks into
// place while fading in, with a sound.
class StarAction : public Behaviour {
  ZX_COMPONENT(StarAction, Behaviour)
 public:
  bool isTrophy = false;
  float waitForAction = 0;
  int starNumber = 1;
  Ref<AudioSource> starSoundSource;
  Ref<Image> starImg;
  Color originalColor = Color::White();
  Vector3 originalScale = Vector3::One();
  float waitedToStart = 0;
  bool soundPlayed = false;

  static constexpr float kStartScale = 10;
  static constexpr float kSettleRate = 10;
  static constexpr float kSoundAlpha = 0.97f;

  static void Describe(TypeBuilder<StarAction>& t);
  void Start() override;
  void Update() override;
};

// Whether the result widgets under `root` have finished their entrance: no tween running on
// them, every animator at rest, each star of the run in place, the time and coin texts filled
// in and no coins in the air. Inactive objects do not count.
bool ResultWidgetsAtRest(const GameObject& root);

// A theme's stars as a fraction of the stars it can give.
class StarsCollectedSlider : public Behaviour {
  ZX_COMPONENT(StarsCollectedSlider, Behaviour)
 public:
  Theme levelTheme = Theme::EArizona;
  static void Describe(TypeBuilder<StarsCollectedSlider>& t);
  void Awake() override;
};

// A theme's open levels as a fraction of its levels.
class CompletedSlider : public Behaviour {
  ZX_COMPONENT(CompletedSlider, Behaviour)
 public:
  Theme levelTheme = Theme::EArizona;
  static void Describe(TypeBuilder<CompletedSlider>& t);
  void Awake() override;
};

// A burst of coin images thrown along curved paths across the screen.
class CoinRainAnimation : public Behaviour {
  ZX_COMPONENT(CoinRainAnimation, Behaviour)
 public:
  struct CoinPath {
    Ref<GameObject> go;
    Ref<RectTransform> rt;
    float t = 0, y = 0, ry = 0, rz = 0;
    Vector2 start, finish;
    Vector3 s = Vector3::One();
  };
  Vector2 startPostition{0.5f, 0.5f};
  Vector2 endPosition{0.9f, 0.9f};
  Ref<GameObject> coin;
  std::vector<CoinPath> coins;
  float waitTime = 0.1f;
  float timeScaler = 1;
  float spread = 0.1f;
  int burstcoins = 10;
  bool nappi = false;
  float initialSpread = 0.1f;
  float ajanhidastus = 0.2f;
  float skaalaus = 0.2f;
  bool rotate = false;

  static void Describe(TypeBuilder<CoinRainAnimation>& t);
  void Update() override;
  void Burst(int coinAmount, float time);

 private:
  Routine Spawn(int coinAmount);
  void SpawnOne();
  void Move(CoinPath& path);
};

}  // namespace zx
