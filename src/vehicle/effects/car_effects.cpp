/*
 * Drives the car's visual effects from its physics and input state. The particle components look
 * up their system, body or controller once in Start, then set an emission rate in every Update,
 * with 0 meaning off. Wheel effects choose dust or tyre smoke by level, exhaust effects follow gas
 * or speed, and the axle and police light move or fade their own object. Missing parts leave an
 * effect idle instead of failing.
 */
#include "vehicle/effects/car_effects.h"

#include <algorithm>

#include "core/game_engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/billboard.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx {

namespace {

// The cars whose smoke follows the tyre size.
bool TyresMoveSmoke(CarType car) {
  switch (car) {
    case CarType::ECarCharger: case CarType::ECarCorvette: case CarType::ECarCamaro: case CarType::ECarHotRod:
    case CarType::ECarLincoln: case CarType::ECarChevyVan: case CarType::EPickupTruck: case CarType::EBeetle:
      return true;
    default:
      return false;
  }
}

// The player holds the forward button; a race opponent replays its recorded gas.
bool GasHeld(const CarController* controller, bool ghost) {
  // A ghost reads its own controller, so the player's pedal never lights an opponent's flame.
  if (ghost) return controller && controller->isGhostGasOn;
  GameEngine* engine = run::Engine();
  return engine && engine->pressingForwardButton;
}

Color WithAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace

void WheelSmokeEmitterScript::Describe(TypeBuilder<WheelSmokeEmitterScript>& t) {
  t.Field("wheel", &WheelSmokeEmitterScript::wheel)
      .Field("isThisRight", &WheelSmokeEmitterScript::isThisRight)
      .Field("dustFactor", &WheelSmokeEmitterScript::dustFactor)
      .Field("smokeFactor", &WheelSmokeEmitterScript::smokeFactor)
      .Field("brown", &WheelSmokeEmitterScript::brown)
      .Field("grey", &WheelSmokeEmitterScript::grey)
      .Field("car", &WheelSmokeEmitterScript::car)
      .Field("carControl", &WheelSmokeEmitterScript::carControl);
}

void WheelSmokeEmitterScript::Start() {
  // Replaces whatever smokeFactor was configured, so SmokeRate gives 100 while skidding.
  smokeFactor = 1;
  particles_ = GetComponent<ParticleSystem>();
  dust_ = run::InDustLevel();
  if (particles_) {
    Color c = dust_ ? brown : grey;
    // Particles keep their colour and fade from opaque to clear. The rate stays 0 until the first
    // Update decides it.
    particles_->colorOverLifetime = {WithAlpha(c, 1), WithAlpha(c, 0)};
    particles_->rateOverTime = 0;
  }
  if (!car) car = gameObject().GetComponentInParent<Rigidbody>();
  // Goes through the body found just above, so the two lookups must stay in this order.
  if (!carControl && car) carControl = car->GetComponent<CarController>();
  // Must be saved before FitToTyres, which places the emitter relative to it.
  originalPosition = transform().localPosition;
  FitToTyres();
}

void WheelSmokeEmitterScript::FitToTyres() {
  if (!TyresMoveSmoke(run::SelectedCar())) return;
  float tyres = run::TireValue();
  // Tyre values up to 0.31 leave the emitter alone. Up to 0.71 it moves 0.125 sideways and 0.25
  // down; above that, 0.25 and 0.5. The side depends on isThisRight.
  if (tyres <= 0.31f) return;
  bool big = tyres > 0.71f;
  float side = (isThisRight ? 0.25f : -0.25f) * (big ? 1.0f : 0.5f);
  transform().localPosition = originalPosition + Vector3(side, big ? -0.5f : -0.25f, 0);
}

float WheelSmokeEmitterScript::DustRate() const {
  if (!car || !wheel) return 0;
  Vector3 velocity = car->Velocity();
  float speed = velocity.Magnitude();
  // No dust below speed 5, with the wheel off the ground or on a ramp.
  if (speed < kDustSpeed || !wheel->IsWheelOnGround() || wheel->IsRampHit()) return 0;
  // Moving towards -x raises far less dust. At speed 20 and factor 1 it is about 8.3 particles per
  // second, against 67.5 the other way.
  if (velocity.x < 0) return dustFactor * (speed * 0.5f / 60 * 50);
  return dustFactor * (speed * 0.9f / 40 * 150);
}

float WheelSmokeEmitterScript::SmokeRate() const {
  bool skidding = wheel && wheel->isWheelSkidding;
  // Skidding before the race starts makes no smoke.
  return skidding && run::RaceStarted() ? smokeFactor * 100 : 0.0f;
}

void WheelSmokeEmitterScript::Update() {
  if (!particles_) return;
  particles_->rateOverTime = dust_ ? DustRate() : SmokeRate();
}

void ExhaustFlameControl::Describe(TypeBuilder<ExhaustFlameControl>& t) {
  t.Field("origRate", &ExhaustFlameControl::origRate)
      .Field("ghostcar", &ExhaustFlameControl::ghostcar)
      .Field("amIPlayer", &ExhaustFlameControl::amIPlayer);
}

void ExhaustFlameControl::Start() {
  particles_ = GetComponent<ParticleSystem>();
  controller_ = gameObject().GetComponentInParent<CarController>();
  // The controller decides whether this is a ghost and overrides the configured value.
  if (controller_) ghostcar = controller_->isRaceCarOpponent;
  // The system's own rate is kept as the burning rate. It has to be read before Update first sets
  // it to 0.
  if (particles_) origRate = particles_->rateOverTime;
}

void ExhaustFlameControl::Update() {
  if (!particles_) return;
  particles_->rateOverTime = Gas() ? origRate : 0.0f;
}

bool ExhaustFlameControl::Gas() const {
  // A car that is neither the player's nor a ghost never shows a flame.
  if (!amIPlayer && !ghostcar) return false;
  return GasHeld(controller_, ghostcar);
}

void ExhaustSmokeEmitterScript::Describe(TypeBuilder<ExhaustSmokeEmitterScript>& t) {
  t.Field("car", &ExhaustSmokeEmitterScript::car);
}

void ExhaustSmokeEmitterScript::Start() {
  particles_ = GetComponent<ParticleSystem>();
  if (!car) {
    auto* own = gameObject().GetComponentInParent<Rigidbody>();
    // Without a body among its parents, the emitter falls back to the object tagged "car".
    car = own ? &own->gameObject() : gameObject().world().FindWithTag("car");
  }
  body_ = car ? car->GetComponent<Rigidbody>() : nullptr;
}

void ExhaustSmokeEmitterScript::Update() {
  if (!particles_ || !body_) return;
  // At speed 5 or less it puffs at 10 per second; above that it stops.
  particles_->rateOverTime = body_->Velocity().Magnitude() > kPuffSpeed ? 0.0f : kPuffRate;
}

void AnimateAxle::Describe(TypeBuilder<AnimateAxle>& t) {
  t.Field("target", &AnimateAxle::target).Field("target2", &AnimateAxle::target2).Field("testi", &AnimateAxle::testi);
}

void AnimateAxle::FixedUpdate() {
  if (!target || !target2) return;
  Vector3 middle = (target->transform().Position() + target2->transform().Position()) * 0.5f;
  // The offset runs along the axle's own up direction, so it stays right when the car is pitched.
  // A positive testi lowers the axle.
  transform().SetPosition(middle - transform().Up() * testi);
}

void PoliceFlash::Describe(TypeBuilder<PoliceFlash>& t) {
  t.Field("opacity", &PoliceFlash::opacity)
      .Field("opacityDir", &PoliceFlash::opacityDir)
      .Field("target", &PoliceFlash::target);
}

void PoliceFlash::Start() {
  origScale = transform().localScale;
  sprite_ = GetComponent<Billboard>();
  // The original colour is kept so that the pulse changes only its alpha.
  if (sprite_) base_ = sprite_->color;
  if (!target) {
    Camera* main = Camera::Main();
    target = main ? &main->gameObject() : nullptr;
  }
}

// Opacity swings between 0 and 1 at 4 per second, a quarter of a second each way. It is clamped
// before turning round, so a long frame cannot push it out of range.
void PoliceFlash::Update() {
  opacity += opacityDir * kSpeed * Time::DeltaTime();
  if (opacity >= 1) {
    opacity = 1;
    opacityDir = -1;
  } else if (opacity <= 0) {
    opacity = 0;
    opacityDir = 1;
  }
  if (sprite_) sprite_->color = WithAlpha(base_, opacity);
  // Scaled from the saved size, not the current one, so the pulse does not build up. The sprite
  // goes from 1 to 2.5 times its size.
  transform().localScale = origScale * (1 + 1.5f * opacity);
}

// Turning after the Update calls lets the sprite face where the target ended up this frame.
void PoliceFlash::LateUpdate() {
  if (target) transform().LookAt(target->transform().Position());
}

}  // namespace zx
