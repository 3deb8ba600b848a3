#pragma once

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Billboard;
class CarController;
class ParticleSystem;
class Rigidbody;
class Wheel;

// Dust behind a wheel in the desert, tyre smoke while it skids elsewhere. Sits on a particle
// system beside the wheel; bigger tyres move it out and down so it stays at the tread.
class WheelSmokeEmitterScript : public Behaviour {
  ZX_COMPONENT(WheelSmokeEmitterScript, Behaviour)
 public:
  Ref<Wheel> wheel;
  bool isThisRight = true;
  float dustFactor = 1;
  float smokeFactor = 0.4f;
  Color brown = Color::Hex(0xd9a066);
  Color grey = Color::Hex(0xb8b8b8);
  Ref<Rigidbody> car;
  Ref<CarController> carControl;
  Vector3 originalPosition;

  static void Describe(TypeBuilder<WheelSmokeEmitterScript>& t);
  void Start() override;
  void Update() override;

  static constexpr float kDustSpeed = 5;

 private:
  void FitToTyres();
  float DustRate() const;
  float SmokeRate() const;
  ParticleSystem* particles_ = nullptr;
  bool dust_ = false;
};

// The exhaust flame burns while the gas is held.
class ExhaustFlameControl : public Behaviour {
  ZX_COMPONENT(ExhaustFlameControl, Behaviour)
 public:
  float origRate = 100;
  bool ghostcar = false;
  bool amIPlayer = true;

  static void Describe(TypeBuilder<ExhaustFlameControl>& t);
  void Start() override;
  void Update() override;

 private:
  bool Gas() const;
  ParticleSystem* particles_ = nullptr;
  CarController* controller_ = nullptr;
};

// Exhaust puffs while the car crawls or stands.
class ExhaustSmokeEmitterScript : public Behaviour {
  ZX_COMPONENT(ExhaustSmokeEmitterScript, Behaviour)
 public:
  Ref<GameObject> car;

  static void Describe(TypeBuilder<ExhaustSmokeEmitterScript>& t);
  void Start() override;
  void Update() override;

  static constexpr float kPuffSpeed = 5;
  static constexpr float kPuffRate = 10;

 private:
  ParticleSystem* particles_ = nullptr;
  Rigidbody* body_ = nullptr;
};

// A visible axle kept between its two wheel ends.
class AnimateAxle : public Behaviour {
  ZX_COMPONENT(AnimateAxle, Behaviour)
 public:
  Ref<GameObject> target;
  Ref<GameObject> target2;
  float testi = 0;

  static void Describe(TypeBuilder<AnimateAxle>& t);
  void FixedUpdate() override;
};

// The police light: a sprite that pulses in brightness and size and faces the camera.
class PoliceFlash : public Behaviour {
  ZX_COMPONENT(PoliceFlash, Behaviour)
 public:
  float opacity = 1;
  float opacityDir = 1;
  Vector3 origScale;
  Ref<GameObject> target;

  static void Describe(TypeBuilder<PoliceFlash>& t);
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  static constexpr float kSpeed = 4;

 private:
  Billboard* sprite_ = nullptr;
  Color base_ = Color::White();
};

}  // namespace zx
