/*
 * Turns throttle and gear into wheel torque, then adds the forces that make the car playable: a
 * push along the nose, pitch on the ground and spin in the air. FixedUpdate runs the chain in a
 * fixed order. DriveWheels yields the drive torque that PitchOnGround and Push scale, rpm is then
 * derived from the wheels, Shift picks the gear for the next step, and StraightenCar has the last
 * word on the pose. The ground flags and pedal inputs are read here but not set. Two smaller
 * components add down-force in flight and couple a pair of suspensions.
 */
#include "vehicle/drivetrain.h"

#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/settings.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx {

namespace {

struct PitchFactor { float forward, backward; };

// Scales PitchOnGround per car, separately for gas and brake. A car without its own case pitches
// at 0.7 under gas and 0.95 under brake.
PitchFactor PitchFactorOf(CarType car) {
  switch (car) {
    case CarType::ECarMustang: return {0.5f, 0.5f};
    case CarType::ECarCorvette: return {0.6f, 0.6f};
    case CarType::ECarCamaro:
    case CarType::ECarHotRod: return {0.7f, 0.7f};
    case CarType::ECarMonsterBus:
    case CarType::EChopper: return {1.0f, 1.0f};
    default: return {0.7f, 0.95f};
  }
}

bool GasHeld() {
  GameEngine* e = run::Engine();
  return e && (e->pressingForwardButton || e->pressingNitroButton);
}

bool TiltControlOn() {
  Settings* s = run::GameSettings();
  return s && s->sensorControl;
}

// Sideways tilt, nose down for a tilt to the right; 0 inside a small rest.
float TiltReading() {
  float x = Input::Tilt();
  // Readings past either end are cut to 1 or -1, so 1.3 gives -1 after the sign change and 0.04
  // gives 0. FixedUpdate multiplies the result by 4, which keeps the turn within -4 to 4.
  if (x * x > 1) x = x > 0 ? 1.0f : -1.0f;
  float tilt = -x;
  return std::fabs(tilt) < 0.05f ? 0.0f : tilt;
}

}  // namespace

void Drivetrain::Describe(TypeBuilder<Drivetrain>& t) {
  t.Field("poweredWheels", &Drivetrain::poweredWheels)
      .Field("gearRatios", &Drivetrain::gearRatios)
      .Field("finalDriveRatio", &Drivetrain::finalDriveRatio)
      .Field("minRPM", &Drivetrain::minRPM)
      .Field("maxRPM", &Drivetrain::maxRPM)
      .Field("maxTorque", &Drivetrain::maxTorque)
      .Field("torqueRPM", &Drivetrain::torqueRPM)
      .Field("maxPower", &Drivetrain::maxPower)
      .Field("powerRPM", &Drivetrain::powerRPM)
      .Field("engineInertia", &Drivetrain::engineInertia)
      .Field("engineBaseFriction", &Drivetrain::engineBaseFriction)
      .Field("engineRPMFriction", &Drivetrain::engineRPMFriction)
      .Field("engineOrientation", &Drivetrain::engineOrientation)
      .Field("differentialLockCoefficient", &Drivetrain::differentialLockCoefficient)
      .Field("torqueToStabilize", &Drivetrain::torqueToStabilize)
      .Field("automatic", &Drivetrain::automatic)
      .Field("skidDisabled", &Drivetrain::skidDisabled)
      .Field("automaticAirControl", &Drivetrain::automaticAirControl)
      .Field("isRaceCar", &Drivetrain::isRaceCar)
      .Field("garageCar", &Drivetrain::garageCar)
      .Field("powerCoeff", &Drivetrain::powerCoeff)
      .Field("nitro", &Drivetrain::nitro)
      .Field("kerroin", &Drivetrain::kerroin)
      .Field("kerroin2", &Drivetrain::kerroin2)
      .Field("busFactor", &Drivetrain::busFactor)
      .Field("chevyFactor", &Drivetrain::chevyFactor)
      .Field("speed1", &Drivetrain::speed1)
      .Field("speed2", &Drivetrain::speed2)
      .Field("gear", &Drivetrain::gear)
      .Field("UItext", &Drivetrain::UItext);
}

void Drivetrain::Start() {
  body_ = GetComponent<Rigidbody>();
  car_ = GetComponent<CarController>();
  // The starting pose is the reference for later corrections: race cars ease back to this rotation
  // in the air, and StraightenCar holds the other cars at this depth.
  originalOrientation = transform().Rotation();
  originalZPostion = transform().Position().z;
  forwardFlips = 0;
  backFlips = 0;
  std::vector<GameObject*> texts = gameObject().world().FindAllWithTag("checkpointtext");
  // The last tagged object wins. With none found, a UItext set beforehand stays.
  if (!texts.empty()) UItext = texts.back();
}

float Drivetrain::CalcEngineTorque() const {
  return drive::EngineTorque({maxTorque, torqueRPM, maxPower, powerRPM, maxRPM}, rpm);
}

bool Drivetrain::ReferenceWheelOnGround() const {
  Wheel* w = poweredWheels.empty() ? nullptr : poweredWheels[0].Get();
  return w && w->IsWheelOnGround();
}

// Race cars never count as burning, even with the button held and nitro left.
bool Drivetrain::NitroBurning() const {
  GameEngine* e = run::Engine();
  return !isRaceCar && e && e->pressingNitroButton && run::NitroLevel() > 0.0f;
}

float Drivetrain::GetTheUpPowerCoeff() const {
  const Transform& tr = transform();
  // Nitro counts as gas here, and a missing body reads as standing still.
  return drive::UpPowerCoeff({GasHeld(), tr.Up().y < 0.0f, run::InArena(), body_ ? body_->Velocity().Magnitude() : 0.0f,
                              tr.Forward().y});
}

void Drivetrain::CountFlips() {
  // Flips count only with both axles off the ground, and not for race cars, cars with automatic
  // air control or the menu scene. Step is called either way, so the counter also hears when
  // detection is off.
  bool detecting = !areFrontWheelsOnTheGround && !areBackWheelsOnTheGround && !isRaceCar && !automaticAirControl &&
                   !run::InMenuScene();
  auto flip = flips_.Step(detecting, transform().Forward());
  if (flip == drive::FlipCounter::Flip::None) return;
  bool front = flip == drive::FlipCounter::Flip::Front;
  if (GameObject* text = UItext.Get()) text->SendMessage(front ? "ShowFrontFlipText" : "ShowBackFlipText");
  if (front) ++forwardFlips;
  else ++backFlips;
}

// Sets the torque, inertia and friction of the powered wheels and returns the engine's drive
// torque for the body forces that follow. A gear outside the list gets ratio 0 and is handled like
// neutral.
float Drivetrain::DriveWheels(float dt) {
  float ratio = gear >= 0 && gear < static_cast<int>(gearRatios.size())
                    ? gearRatios[static_cast<size_t>(gear)] * finalDriveRatio : 0.0f;
  float friction = engineBaseFriction + rpm * engineRPMFriction;
  // Adding friction back means that at full throttle the net torque equals the engine curve. With
  // the default values at 4000 rpm, friction is 25 + 4000 * 0.02 = 105.
  float driveTorque = throttle * (CalcEngineTorque() + std::fabs(friction));
  slipRatio = 0;
  // With nothing to drive, the engine spins up against its own inertia alone and the body takes
  // the opposite torque. Returning here also avoids dividing by zero wheels.
  if (std::fabs(ratio) < 0.01f || poweredWheels.empty()) {
    engineAngularVelo += (driveTorque - friction) / engineInertia * dt;
    body_->AddTorque(torqueToStabilize - engineOrientation * driveTorque);
    return driveTorque;
  }
  float n = static_cast<float>(poweredWheels.size());
  float avg = 0;
  // A missing wheel adds 0 but still counts in n, so it lowers the average.
  for (const Ref<Wheel>& w : poweredWheels) avg += w ? w->angularVelocity : 0.0f;
  avg /= n;
  for (const Ref<Wheel>& ref : poweredWheels) {
    Wheel* w = ref.Get();
    if (!w) continue;
    // Inertia seen through a gear grows with the square of the ratio. An inertia of 0.3 at ratio
    // 10 over two wheels gives 0.3 * 100 / 2 = 15 each.
    w->drivetrainInertia = engineInertia * ratio * ratio / n;
    // The second term slows a wheel that turns faster than the average and helps a slower one. A
    // coefficient of 0 leaves the differential open.
    w->driveTorque = ratio * driveTorque / n + (avg - w->angularVelocity) * differentialLockCoefficient;
    w->driveFrictionTorque = std::fabs(ratio) * friction / n;
    if (!skidDisabled) slipRatio += w->slipRatio / n;
  }
  // In gear the engine has no speed of its own but follows the wheels: ratio 10 with wheels at 20
  // rad/s gives 200 rad/s, about 1910 rpm in FixedUpdate.
  engineAngularVelo = ratio * avg;
  if (!skidDisabled) slipRatio *= ratio < 0 ? -1.0f : 1.0f;
  return driveTorque;
}

void Drivetrain::PitchOnGround(float dir, float driveTorque, float dt) {
  if (!ReferenceWheelOnGround() || automaticAirControl) return;
  PitchFactor c = PitchFactorOf(run::SelectedCar());
  // Leaning under the brake gets half the strength of lifting under gas. For a car on the default
  // factors that is 0.85 * 0.7 = 0.595 against 0.425 * 0.95 = 0.404.
  float k = dir > 0 ? 0.85f : 0.5f * 0.85f;
  float factor = dir > 0 ? c.forward : c.backward;
  float t = dir * k * factor * driveTorque * 10.0f * 11.0f * 40.0f * dt;
  body_->AddTorque(torqueToStabilize + Vector3(0, 0, t));
}

// Pushes the body along its nose while the reference wheel touches the ground. Velocity is damped
// first when the car moves against the pedal; the push is then scaled by speed, slope, car and
// engine value.
void Drivetrain::Push(float dir, float driveTorque, float dt) {
  if (!ReferenceWheelOnGround()) return;
  GameEngine* engine = run::Engine();
  bool nitroBurning = NitroBurning();
  float base = driveTorque * 10.0f * (nitroBurning ? nitro : 1.0f);
  if (userBackward) base *= -0.5f;
  Vector3 v = body_->Velocity();
  // Forwards and backwards are taken along the nose, so upside down at the top of a loop,
  // where the car moves towards -x, is still forwards.
  float along = Dot(v, transform().Forward());
  bool gas = engine && (engine->pressingForwardButton || engine->pressingNitroButton);
  // Each step of gas while rolling backwards removes 6% of the speed. The later damping reads the
  // velocity again, so the two can combine to 0.94 * 0.9 = 0.846.
  if (along < 0 && gas) body_->SetVelocity(v * 0.94f);
  if (dir < 0) {
    if (userBackward && along > 0) body_->SetVelocity(body_->Velocity() * 0.94f);
    // Reverse is strongest from rest: 23 times at 0, 13 times at speed 1 and 3 times from speed 2
    // on. The two pieces meet at 2, so there is no jump.
    base *= std::fabs(along) < 2.0f ? 23.0f - 10.0f * std::fabs(along) : 3.0f;
  } else if (userForward && along < 0 && v.y > -2.0f && v.y < 2.0f) {
    body_->SetVelocity(body_->Velocity() * 0.9f);
  }
  float speed = body_->Velocity().Magnitude();
  // A boost for slow cars that fades out evenly: 5 times at rest, 3 times at speed 4 and 1 at
  // speed 8.
  if (speed < 8.0f) base *= (8.0f - speed) * 0.5f + 1.0f;
  float climb = mathf::Clamp01(transform().Forward().y);
  CarType car = run::SelectedCar();
  // The extra strength grows with the slope. With busFactor 4 and a nose direction of y = 0.5 the
  // push is 1 + 3 * 0.5 = 2.5 times; on the flat or downhill it is unchanged.
  if (car == CarType::ECarMonsterBus) base *= 1.0f + (busFactor - 1.0f) * climb;
  else if (car == CarType::ECarChevyVan) base *= 1.0f + (chevyFactor - 1.0f) * climb;
  else if (car == CarType::EChopper) base *= 0.9f;
  float e = run::EngineValue();
  float limit = drive::PushSpeedLimit(e, speed1, speed2);
  bool arena = run::InArena();
  // In the arena the limit cuts the push off completely unless nitro burns. The damping above has
  // already been applied by then.
  if (arena && !nitroBurning && speed >= limit) return;
  float f = drive::PushFade(e, limit, speed, body_->mass, arena);
  // The factor 40 * dt ties the push to the step length and equals 1 at a step of 0.025 s.
  float push = kerroin2 * (e * kerroin * 1.5f + 4.0f) * powerCoeff * base * f * 40.0f * dt * GetTheUpPowerCoeff();
  body_->AddForce(transform().Forward() * push);
}

// Uses the tilt state and sign_ that FixedUpdate sets earlier in the same step. The old controls
// act only in the air, while the others also work on the ground.
void Drivetrain::ControlSpin(float dir, float dt) {
  bool airborne = !ReferenceWheelOnGround() && !areFrontWheelsOnTheGround;
  if (!airborne && run::UseOldControls()) return;
  GameEngine* engine = run::Engine();
  float input = 0;
  if (tiltControl_) input = tiltTurn_;
  else if (run::UseOldControls()) input = dir;
  else if (engine && engine->pressingFlipforwardButton) input = -1.7f;
  else if (engine && engine->pressingFlipbackwardButton) input = 1.7f;
  float speed = body_->Velocity().Magnitude();
  if (run::SelectedCar() == CarType::EChopper) input *= speed < 5.0f ? 3.5f : 1.2f;
  Vector3 w = body_->AngularVelocity();
  // Spin builds up step by step. A flip button's 1.7 at a step of 0.02 s adds 1.7 * 5 * 0.02 =
  // 0.17 rad/s.
  if (!automaticAirControl && !garageCar) w.z += sign_ * input * 5.0f * dt;
  // Dropping x and y keeps the car turning only in the driving plane. This happens even when input
  // is 0, but not for a simulated ghost.
  if (!simulatedGhostDrive) body_->SetAngularVelocity(Vector3(0, 0, w.z));
}

void Drivetrain::Shift() {
  if (!automatic) return;
  gear = drive::NextAutomaticGear({gear, static_cast<int>(gearRatios.size()), rpm, minRPM, maxRPM, throttleInput,
                                   userForward, userBackward});
  // Gas in neutral puts the car in gear. Left to the revs, a tap on the brake at speed (down
  // through neutral into reverse and back) stranded it there: an engine whose torque fades
  // before the top revs never reaches the shift point without a load.
  bool neutral = gear >= 0 && gear < static_cast<int>(gearRatios.size()) &&
                 std::fabs(gearRatios[static_cast<size_t>(gear)] * finalDriveRatio) < 0.01f;
  if (userForward && neutral && gear + 1 < static_cast<int>(gearRatios.size())) ++gear;
  // The cap comes after the gear choice, so the shift logic sees the revs uncapped. Manual cars
  // return earlier and skip it.
  rpm = std::min(rpm, maxRPM);
}

void Drivetrain::FixedUpdate() {
  if (!body_) return;
  float dt = Time::DeltaTime();
  // Overwrites any configured speed2 on every step, before Push uses it for the limit.
  speed2 = run::InArena() || run::InRacingLevel() ? 80.0f : 120.0f;
  CountFlips();
  float driveTorque = DriveWheels(dt);
  float dir = userForward ? 1.0f : (userBackward ? -1.0f : 0.0f);
  tiltControl_ = TiltControlOn();
  float tilt = tiltControl_ ? TiltReading() : 0.0f;
  tiltTurn_ = tiltControl_ ? tilt * 4.0f : 1.0f;
  sign_ = !tiltControl_ && run::ReverseTouchControl() ? -1.0f : 1.0f;
  // Tilting takes over the pitch on the ground: the gas no longer lifts the nose, the brake
  // leans as far as the tilt says.
  float pitchDir = dir;
  // Tilting right by 0.5 while braking gives a turn of -2. At rest tilt is 0 and the pedals keep
  // their normal pitch.
  if (tilt != 0) pitchDir = dir > 0 ? 0.0f : (dir < 0 ? tiltTurn_ : 0.0f);
  PitchOnGround(pitchDir, driveTorque, dt);
  Push(dir, driveTorque, dt);
  ControlSpin(dir, dt);
  bool refGround = ReferenceWheelOnGround();
  bool bothInAir = !areFrontWheelsOnTheGround && !areBackWheelsOnTheGround;
  if (automaticAirControl && isRaceCar && bothInAir && !simulatedGhostDrive) {
    // Each step closes a quarter of the remaining angle, so about 32% is left after four steps.
    transform().SetRotation(Slerp(transform().Rotation(), originalOrientation, 0.25f));
  }
  if (!refGround && !areFrontWheelsOnTheGround) {
    // The flag makes the 10% cut in spin happen once per take-off. Despite its name, it is set
    // again as soon as the reference wheel or the front wheels touch.
    if (areAllWheelsOnTheGround_previously) {
      areAllWheelsOnTheGround_previously = false;
      body_->SetAngularVelocity(body_->AngularVelocity() * 0.9f);
    }
  } else {
    areAllWheelsOnTheGround_previously = true;
  }
  // Converts rad/s to revolutions per minute. The floor keeps a standing car idling at minRPM, and
  // it must come before Shift, which reads rpm.
  rpm = std::max(engineAngularVelo * 9.549296f, minRPM);
  Shift();
  StraightenCar();
}

void Drivetrain::StraightenCar() {
  if (automaticAirControl || isRaceCar || !run::IsLive()) return;
  Transform& tr = transform();
  Vector3 p = tr.Position();
  if (p.z != originalZPostion) tr.SetPosition(Vector3(p.x, p.y, originalZPostion));
  Vector3 fwd = tr.Forward();
  // The angle alone runs from 0 to 180 and cannot tell up from down, so the sign comes from the
  // nose's height. A 30 degree climb becomes a pitch of -30; the yaw of 90 faces the car along +x
  // and the roll is cleared.
  float pitch = Angle(fwd, Vector3::Right());
  if (fwd.y >= 0.0f) pitch = -pitch;
  tr.SetRotation(Quaternion::Euler(pitch, 90.0f, 0.0f));
}

void AerodynamicResistance::Describe(TypeBuilder<AerodynamicResistance>& t) {
  t.Field("carController", &AerodynamicResistance::carController)
      .Field("drivetrain", &AerodynamicResistance::drivetrain)
      .Field("fixedEngineMinPower", &AerodynamicResistance::fixedEngineMinPower)
      .Field("minvalue", &AerodynamicResistance::minvalue);
}

void AerodynamicResistance::Update() {
  CarController* car = carController.Get();
  Drivetrain* dt = drivetrain.Get();
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!car || !dt || !body || run::InArena() || !run::RaceStarted()) return;
  if (dt->areFrontWheelsOnTheGround || dt->areBackWheelsOnTheGround) return;
  float e = run::EngineValue();
  // The fall speed limit goes from -10 at engine value 0.16 to -25 at 2.4. Over the same range the
  // default force goes from -20000 to -50000.
  maxdeltavalue = -15.0f * (e - 0.16f) / 2.24f - 10.0f;
  float force = fixedEngineMinPower + (e - 0.16f) * minvalue / 2.24f;
  float f = force * (Time::DeltaTime() / 0.016f) * 2.4f * 0.5f;
  if (!car->IsCarWellInTheAir()) f *= 0.1f;
  // Velocity is negative when falling, so a car already faster than the limit gets no more force.
  if (body->Velocity().y < maxdeltavalue) return;
  body->AddForce(Vector3(0, f * body->mass / 1810.0f, 0));
}

void AntiRollBar::Describe(TypeBuilder<AntiRollBar>& t) {
  t.Field("wheel1", &AntiRollBar::wheel1).Field("wheel2", &AntiRollBar::wheel2).Field("coefficient", &AntiRollBar::coefficient);
}

void AntiRollBar::FixedUpdate() {
  Wheel* w1 = wheel1.Get();
  Wheel* w2 = wheel2.Get();
  if (!w1 || !w2) return;
  // The two inputs are equal and opposite. A compression difference of 0.1 at the default
  // coefficient gives 1000 on one wheel and -1000 on the other.
  float d = (w1->compression - w2->compression) * coefficient;
  w1->suspensionForceInput = d;
  w2->suspensionForceInput = -d;
}

}  // namespace zx
