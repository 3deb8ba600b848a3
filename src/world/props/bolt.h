#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AudioSource;

// A warning paddle beside a slamming bolt: it swings out and springs back at each slam.
class Ticker : public Behaviour {
  ZX_COMPONENT(Ticker, Behaviour)
 public:
  std::string squeak = "squeak";

  static void Describe(TypeBuilder<Ticker>& t);
  void Awake() override;
  void Slam(int amount);

 private:
  Ref<AudioSource> source_;
};

// A bolt that shuttles from end to end of its guide for ever, slamming at each end: the tickers
// swing, the camera shakes.
class Bolt : public Behaviour {
  ZX_COMPONENT(Bolt, Behaviour)
 public:
  Ref<GameObject> ticker1;
  Ref<GameObject> ticker2;
  Ref<GameObject> ticker3;
  float left = -128.4426f;
  float right = 78.1041f;
  std::string slide = "slide";
  std::string impact = "bolt_slam";
  // The block that slides, and how far (m along its x axis) from the left end to the right.
  Ref<GameObject> block;
  float travel = 0;

  static constexpr float kLegTime = 1.4f;
  static constexpr float kLegDelay = 0.5f;
  static constexpr float kSlideSoundAt = 1.1f;
  static constexpr float kImpactSoundAt = 1.85f;
  static constexpr float kShake = 0.4f;  // m along x, for as many seconds

  static void Describe(TypeBuilder<Bolt>& t);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  void Move(const std::string& direction);
  void ApplySlide(float value);
  void ApplySlam(const std::string& direction);

 private:
  Routine PlayAfter(float seconds, Ref<AudioSource> source);
  void Shake(float sign);

  Ref<AudioSource> slideSource_;
  Ref<AudioSource> impactSource_;
  float blockStartX_ = 0;
  float shakeLeft_ = 0;
  float shakeSign_ = 1;
  float shakeOffset_ = 0;  // what the camera carries of the last frame's shake
  float shakenX_ = 0;
  uint32_t shakeSeed_ = 1;
};

}  // namespace zx
