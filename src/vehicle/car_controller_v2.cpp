/*
 * Moves a car built on wheel colliders by pushing its rigidbody directly. Each physics step puts
 * it back in its starting lane, runs the gearbox from the wheels' speed and poses the wheel
 * models, then applies drive force if a wheel touches the ground or spin if none does. Beside
 * that, a routine polls the tyre value and, when it changes, rewrites the wheel geometry and the
 * torque the push uses. Start has to come first, since it saves the lane and the models' original
 * poses that later steps build on.
 */
#include "vehicle/car_controller_v2.h"

#include <cmath>

#include "core/game_engine.h"
#include "playerdata/player_data_manager.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// A negative index or one past the end yields the fallback, so a tuning table may be short or
// empty.
float At(const std::vector<float>& v, int i, float fallback) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}

// fmod keeps the sign of its input, hence the correction: -30 becomes 330, and 750 becomes 30.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

}  // namespace

void CarControllerV2::Describe(TypeBuilder<CarControllerV2>& b) {
  b.Field("wheelColliders", &CarControllerV2::wheelColliders)
      .Field("wheelModels", &CarControllerV2::wheelModels)
      .Field("t", &CarControllerV2::t)
      .Field("minEngine", &CarControllerV2::minEngine)
      .Field("maxEngine", &CarControllerV2::maxEngine)
      .Field("maxSpeed0", &CarControllerV2::maxSpeed0)
      .Field("maxSpeed1", &CarControllerV2::maxSpeed1)
      .Field("nitro", &CarControllerV2::nitro)
      .Field("gee", &CarControllerV2::gee)
      .Field("scale", &CarControllerV2::scale)
      .Field("radius", &CarControllerV2::radius)
      .Field("distance", &CarControllerV2::distance)
      .Field("center", &CarControllerV2::center)
      .Field("wheelFactors", &CarControllerV2::wheelFactors)
      .Field("forceAppPoint", &CarControllerV2::forceAppPoint)
      .Field("baseTorque", &CarControllerV2::baseTorque)
      .Field("shiftUpRPM", &CarControllerV2::shiftUpRPM)
      .Field("shiftDownRPM", &CarControllerV2::shiftDownRPM)
      .Field("newGearUpRPM", &CarControllerV2::newGearUpRPM)
      .Field("newGearDownRPM", &CarControllerV2::newGearDownRPM)
      .Field("idleRPM", &CarControllerV2::idleRPM)
      .Field("maxRPM", &CarControllerV2::maxRPM)
      .Field("gears", &CarControllerV2::gears)
      .Field("currentGear", &CarControllerV2::currentGear)
      .Field("numOfFakeGears", &CarControllerV2::numOfFakeGears)
      .Field("gearDistributionBias", &CarControllerV2::gearDistributionBias)
      .Field("kerroin", &CarControllerV2::kerroin)
      .Field("transformToY", &CarControllerV2::transformToY);
}

void CarControllerV2::Start() {
  body_ = GetComponent<Rigidbody>();
  health_ = GetComponent<CarHealthHandler>();
  originalZposition = transform().Position().z;
  isGhost = transform().Root()->gameObject().CompareTag("ghostcar");
  if (isGhost && health_) health_->amIPoliceCar = true;
  for (const Ref<WheelCollider>& ref : wheelColliders) {
    WheelCollider* w = ref.Get();
    if (!w) continue;
    w->ConfigureVehicleSubsteps(5, 10, 10);
    w->forwardFriction.stiffness = 1;
  }
  // The original poses are taken before any tyre class is applied. A missing model still adds an
  // entry, so indexes keep matching wheelModels.
  for (const Ref<GameObject>& ref : wheelModels) {
    GameObject* m = ref.Get();
    modelPositions_.push_back(m ? m->transform().localPosition : Vector3::Zero());
    modelScales_.push_back(m ? m->transform().localScale : Vector3::One());
  }
  if (PlayerDataManager* p = run::Player(); p && p->nitroLevel < 0) p->nitroLevel = 0;
  if (GameEngine* engine = run::Engine()) {
    engine->raceStarted = false;
    engine->ResetSingleRunStats();
  }
  gearbox_ = {gears, shiftUpRPM, shiftDownRPM, newGearUpRPM, newGearDownRPM, idleRPM, currentGear, 0};
  bounds_ = drive::FakeGearBounds(numOfFakeGears, gearDistributionBias);
  // Started last because applying a tyre class reads the model scales saved above.
  StartRoutine(TyreRoutine());
}

Routine CarControllerV2::TyreRoutine() {
  for (;;) {
    float value = run::TireValue();
    // Acting only on a change matters, as each application also lifts the car by one unit.
    if (value != tyreValue_) {
      tyreValue_ = value;
      ApplyTyreClass(tyre::TyreSizeClass(value));
    }
    co_await WaitSeconds{0.5f};
  }
}

// Scale multiplies the suspension travel and the centre offset but not the radius, which has its
// own table. A scale of 1.5 with a distance of 0.3 gives 0.45 of travel.
void CarControllerV2::ApplyTyreClass(int c) {
  float s = At(scale, c, 1);
  float r = At(radius, c, 0.33f);
  float travel = s * At(distance, c, 0.3f);
  float drop = s * At(center, c, 0);
  // Kept for Push, which hands it to the wheels as motor torque; it grows with the body's mass.
  torque = baseTorque * (body_ ? body_->mass : 0.0f) * At(wheelFactors, c, 1);
  if (body_) body_->ResetCenterOfMass();
  for (const Ref<WheelCollider>& ref : wheelColliders) {
    WheelCollider* w = ref.Get();
    if (!w) continue;
    w->suspensionDistance = travel;
    w->radius = r;
    w->center = Vector3(0, -drop, 0);
    w->forceAppPointDistance = At(forceAppPoint, c, 0);
  }
  for (size_t i = 0; i < wheelModels.size(); ++i) {
    // Scaling from the saved size keeps class changes from piling up: two changes at 1.2 stay at
    // 1.2 instead of reaching 1.44.
    if (GameObject* m = wheelModels[i].Get()) m->transform().localScale = modelScales_[i] * s;
  }
  // Bigger wheels would start inside the ground.
  transform().SetPosition(transform().Position() + Vector3(0, 1, 0));
}

// Missing wheels are left out of the mean, and a car without any reports 0 to the gearbox.
float CarControllerV2::MeanWheelRpm() const {
  float sum = 0;
  int n = 0;
  for (const Ref<WheelCollider>& w : wheelColliders) {
    if (!w) continue;
    sum += w->Rpm();
    ++n;
  }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

bool CarControllerV2::NitroBurning() const {
  GameEngine* engine = run::Engine();
  return engine && engine->pressingNitroButton && run::NitroLevel() > 0;
}

// Rebuilds the ground and ramp flags from scratch on each step and poses the models to match their
// colliders. A wheel without a model still counts for the flags.
void CarControllerV2::UpdateWheels(float dt) {
  isAnyWheelOnGround = false;
  isRampHit = false;
  for (size_t i = 0; i < wheelColliders.size(); ++i) {
    WheelCollider* w = wheelColliders[i].Get();
    GameObject* model = i < wheelModels.size() ? wheelModels[i].Get() : nullptr;
    if (!w) continue;
    WheelHit hit;
    bool grounded = w->GetGroundHit(hit);
    if (grounded) {
      isAnyWheelOnGround = true;
      GameObject* ground = hit.collider ? &hit.collider->gameObject() : nullptr;
      if (ground && ground->CompareTag("ramp")) isRampHit = true;
      // Sent for each wheel on each step it stays on spikes, so the receiver can get it many
      // times.
      if (ground && ground->CompareTag("spikes")) gameObject().SendMessage("SpikesHit");
    }
    if (!model) continue;
    Transform& mt = model->transform();
    Vector3 euler = mt.localRotation.EulerAngles();
    // Revolutions per minute become degrees for this step: 300 rpm over 0.02 seconds turns the
    // model by 36 degrees.
    mt.localRotation = Quaternion::Euler(Wrap360(euler.x + w->Rpm() * 360.0f / 60.0f * dt), euler.y, euler.z);
    Vector3 base = modelPositions_[i];
    // On the ground the model hangs by the distance from collider to contact along the car's up
    // axis, less the radius: 0.55 with a radius of 0.33 gives 0.22. In the air it hangs at full
    // travel, and since center.y holds a negated offset, subtracting it adds: 0.3 and -0.1 give
    // 0.4.
    float drop = grounded ? Dot(w->transform().Position() - hit.point, transform().Up()) - w->radius
                          : w->suspensionDistance - w->center.y;
    mt.localPosition = Vector3(base.x, base.y - drop, base.z);
  }
}

// Needs a body, which FixedUpdate checks. Backward takes precedence over forward when both are
// held.
void CarControllerV2::Push(bool forward, bool backward, float dt) {
  bool nitroOn = NitroBurning();
  Vector3 v = body_->Velocity();
  float speed = v.Magnitude();
  Vector3 f = transform().Forward() * ((body_->mass + 80.0f) * 0.961538f);
  if (backward) {
    // Moving forward at 5 or more, backward brakes by cutting 6 percent of the velocity per step,
    // so 10 becomes 9.4. Below that it pushes in reverse at half strength.
    if (v.x >= 5.0f) {
      body_->SetVelocity(v * 0.94f);
      f = Vector3::Zero();
    } else {
      f = f * -0.5f;
    }
  } else if (!forward && !nitroOn) {
    f = Vector3::Zero();
  }
  // Helps the car off the line: the force is nine times as large at standstill, twice at speed 7,
  // and falls to the plain value at 8 without a jump.
  if (speed < 8.0f) f = f * (8.0f - speed + 1.0f);
  f = f * At(wheelFactors, TyreClass(), 1);
  float e = (minEngine * (1 - t) + maxEngine * t) * (nitroOn ? nitro : 1.0f);
  // Half a g more weight keeps the car on the road.
  body_->AddForce(Physics::Gravity() * (gee * dt), ForceMode::VelocityChange);
  // The same t blends engine strength and top speed. With t at 0.25, limits of 20 and 40 give 25.
  // Nitro pushes on beyond the limit, and the magnitude test skips a push that was zeroed above.
  float limit = maxSpeed0 * (1 - t) + maxSpeed1 * t;
  if ((speed < limit || nitroOn) && f.Magnitude() > 1.0f) body_->AddForce(f * (e * dt), ForceMode::Impulse);
  float motor = forward || nitroOn ? torque : 0.0f;
  for (const Ref<WheelCollider>& w : wheelColliders) {
    if (w) w->motorTorque = motor;
  }
}

void CarControllerV2::SpinInTheAir(float dt) {
  GameEngine* engine = run::Engine();
  if (!engine) return;
  float input = 0;
  // The two control schemes map the flip buttons to opposite directions, and the newer branch
  // turns 1.7 times as hard.
  if (run::UseOldControls()) {
    if (engine->pressingFlipbackwardButton) input = -1;
    else if (engine->pressingFlipforwardButton) input = 1;
  } else if (engine->pressingFlipforwardButton) {
    input = -1.7f;
  } else if (engine->pressingFlipbackwardButton) {
    input = 1.7f;
  }
  if (input == 0) return;
  float sign = run::ReverseTouchControl() ? -1.0f : 1.0f;
  // Adds to the spin about z and clears the other two axes. An input of 1.7 at dt 0.02 adds 0.17
  // radians per second each step.
  body_->SetAngularVelocity(Vector3(0, 0, body_->AngularVelocity().z + sign * input * 5.0f * dt));
}

void CarControllerV2::LockYaw() {
  Vector3 e = transform().Rotation().EulerAngles();
  // A yaw outside this range is left alone; inside it, yaw returns to transformToY and the z angle
  // to 0, while the x angle is kept.
  if (e.y > -178.0f && e.y < 178.0f && e.y != transformToY) {
    transform().SetRotation(Quaternion::Euler(e.x, transformToY, 0));
  }
}

void CarControllerV2::FixedUpdate() {
  if (!body_) return;
  float dt = Time::DeltaTime();
  Vector3 p = transform().Position();
  if (p.z != originalZposition) transform().SetPosition(Vector3(p.x, p.y, originalZposition));
  GameEngine* engine = run::Engine();
  bool forward = engine && engine->pressingForwardButton;
  bool backward = engine && engine->pressingBackwardButton;
  gearbox_.FollowWheels(MeanWheelRpm());
  // The ground flag is still the one from the previous step, because UpdateWheels refreshes it
  // further down.
  gearbox_.Step(forward, backward, isAnyWheelOnGround);
  currentGear = gearbox_.currentGear;
  rpm = gearbox_.rpm;
  UpdateWheels(dt);
  bool timedStart = run::InArena() || run::InRacingLevel();
  if (engine && !engine->raceStarted) {
    // In timed levels, or with no pedal held, the step ends here with the gearbox and wheel models
    // already updated. Otherwise the pedal starts the race and the same step goes on to move the
    // car.
    if (timedStart || !(forward || backward)) return;
    engine->StartTheRace();
  }
  // A ghost gets gearbox and wheel updates but no force, spin or yaw correction from here.
  if (isGhost || !run::IsLive()) return;
  if (isAnyWheelOnGround) Push(forward, backward, dt);
  else SpinInTheAir(dt);
  LockYaw();
}

float CarControllerV2::CalculateFakeRPM(bool yes) {
  float r = mathf::Clamp01(rpm / maxRPM);
  // The slope is applied after the clamp, so the value can pass 1. With kerroin at 1, a nose
  // direction of y 0.3 uphill scales it by 0.7, and -0.3 downhill by 1.3.
  if (yes && isAnyWheelOnGround) r *= (1.0f - transform().Forward().Normalized().y) * kerroin;
  // The gear shown last time goes in and the new one is stored, so each result depends on the call
  // before it.
  drive::FakeRevs revs = drive::CalculateFakeRevs(bounds_, shownGear, currentGear, r);
  shownGear = revs.shownGear;
  shownRevs = revs.value;
  return shownRevs;
}

}  // namespace zx
