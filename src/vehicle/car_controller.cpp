/*
 * Each frame the car's constraints are settled first, then gas and brake are read, either from the
 * player's keys and on-screen buttons or from the chase rule and the recorded drive. Those two
 * yes-or-no pedals are eased into throttle, brake and handbrake values, which go on to the
 * drivetrain and the wheels. The wheel list is read by position, front wheels first, so its order
 * matters. Start must have found the body, drivetrain and health parts before the rest has an
 * effect, and the code tolerates a missing one. Trigger contacts are counted, because a car can
 * touch a zone with several colliders at once.
 */
#include "vehicle/car_controller.h"

#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx {

namespace {

// Movement along Y and rotation about X stay free, so a held car can still drop onto its wheels
// while it cannot roll along the track.
constexpr RigidbodyConstraints kHeldStill = RigidbodyConstraints::FreezePositionX |
                                            RigidbodyConstraints::FreezePositionZ |
                                            RigidbodyConstraints::FreezeRotationY |
                                            RigidbodyConstraints::FreezeRotationZ;

}  // namespace

void CarController::Describe(TypeBuilder<CarController>& t) {
  t.Field("wheels", &CarController::wheels)
      .Field("centerOfMass", &CarController::centerOfMass)
      .Field("inertiaFactor", &CarController::inertiaFactor)
      .Field("throttleTime", &CarController::throttleTime)
      .Field("throttleTimeTraction", &CarController::throttleTimeTraction)
      .Field("throttleReleaseTime", &CarController::throttleReleaseTime)
      .Field("throttleReleaseTimeTraction", &CarController::throttleReleaseTimeTraction)
      .Field("tractionControl", &CarController::tractionControl)
      .Field("shiftSpeed", &CarController::shiftSpeed)
      .Field("KeepStillUntilStart", &CarController::KeepStillUntilStart)
      .Field("automaticGasControl", &CarController::automaticGasControl)
      .Field("isRaceCarOpponent", &CarController::isRaceCarOpponent)
      .Field("policeLaneChanger", &CarController::policeLaneChanger)
      .Field("policeSideways", &CarController::policeSideways)
      .Field("policeWhenToChase", &CarController::policeWhenToChase)
      .Field("whenToChangeLanes", &CarController::whenToChangeLanes)
      .Field("amIBike", &CarController::amIBike)
      .Field("bikeDriverPrefab", &CarController::bikeDriverPrefab)
      .Field("bikeDriverObj", &CarController::bikeDriverObj)
      .Field("carToChase", &CarController::carToChase)
      .Field("deltaSpeed", &CarController::deltaSpeed)
      .Field("recordingTimeInterval", &CarController::recordingTimeInterval)
      .Field("origPosZ", &CarController::origPosZ)
      .Message("SetPoliceTarget", &CarController::SetPoliceTarget);
}

void CarController::SetPoliceTarget(Object* target) {
  // A null target or one that is not a GameObject leaves the current target in place.
  if (auto* o = dynamic_cast<GameObject*>(target)) carToChase = o;
}

void CarController::Start() {
  if (amIBike) transform().Translate(Vector3(0, 0, -0.7f), true);
  // UpdateLocks drops the hold at race start only for cars without automaticGasControl, so a
  // police car has to be released here or it would stay frozen.
  if (IsPoliceCar() || run::IsCurrentLevel(Theme::EArizona, 7)) KeepStillUntilStart = false;
  // A race opponent may join a run that is already under way; it leaves the run alone.
  GameEngine* engine = isRaceCarOpponent ? nullptr : run::Engine();
  if (engine) {
    engine->TakeBackNitroBonus();
    engine->raceStarted = false;
  }
  body_ = GetComponent<Rigidbody>();
  if (body_) {
    // Saved before the first UpdateLocks overwrites them; they are put back once the hold ends and
    // the run is live.
    origConstraints = body_->constraints;
    if (GameObject* com = centerOfMass.Get()) body_->SetCenterOfMass(com->transform().localPosition);
    Vector3 inertia = body_->InertiaTensor();
    // Scaled only when all three axes are positive, and by the factor's absolute value, so its
    // sign does not matter. With 0.5 a tensor of (800, 1000, 400) becomes (400, 500, 200).
    if (inertia.x > 0 && inertia.y > 0 && inertia.z > 0) body_->SetInertiaTensor(inertia * std::fabs(inertiaFactor));
  }
  drivetrain_ = GetComponent<Drivetrain>();
  health_ = GetComponent<CarHealthHandler>();
  if (automaticGasControl) {
    if (health_) health_->amIPoliceCar = true;
    if (drivetrain_) {
      drivetrain_->automaticAirControl = true;
      drivetrain_->isRaceCar = isRaceCarOpponent;
    }
    // A target that is already set wins; otherwise the last car found by tag is chased.
    if (IsPoliceCar() && !carToChase) {
      std::vector<GameObject*> cars = gameObject().world().FindAllWithTag("car");
      if (!cars.empty()) carToChase = cars.back();
    }
  }
  if (engine) engine->ResetSingleRunStats();
  BeginRecording();
}

// A missing wheel or an index past the list counts as off the ground.
bool CarController::WheelOnGround(size_t i) const {
  Wheel* w = i < wheels.size() ? wheels[i].Get() : nullptr;
  return w && w->IsWheelOnGround();
}

// The cases are tried in order of priority: held before the start, unconstrained while the run is
// not live, and otherwise back to the constraints saved in Start.
void CarController::UpdateLocks() {
  if (!body_) return;
  if (run::RaceStarted() && !automaticGasControl) KeepStillUntilStart = false;
  if (KeepStillUntilStart) {
    body_->constraints = kHeldStill;
    return;
  }
  if (!run::IsLive()) {
    body_->constraints = RigidbodyConstraints::None;
    return;
  }
  // ChaseKeys sets its own constraint for these cars just once, so restoring the saved ones here
  // would undo it on the next frame.
  if (policeSideways) return;
  if (body_->constraints != origConstraints) body_->constraints = origConstraints;
}

void CarController::UpdateGroundFlags() {
  if (!drivetrain_) return;
  // With four wheels or more, 0 and 1 are the front pair and 2 and 3 the back pair; with two, 0 is
  // front and 1 is back. Other counts leave the drivetrain's flags as they were.
  if (wheels.size() >= 4) {
    drivetrain_->areFrontWheelsOnTheGround = WheelOnGround(0) || WheelOnGround(1);
    drivetrain_->areBackWheelsOnTheGround = WheelOnGround(2) || WheelOnGround(3);
  } else if (wheels.size() == 2) {
    drivetrain_->areFrontWheelsOnTheGround = WheelOnGround(0);
    drivetrain_->areBackWheelsOnTheGround = WheelOnGround(1);
  }
}

void CarController::StartRaceIfNeeded() {
  GameEngine* engine = run::Engine();
  // Returning once the race has started lets callers invoke this on every frame a pedal is held.
  if (!engine || engine->raceStarted) return;
  engine->StartTheRace();
  KeepStillUntilStart = false;
}

// Only a held button replaces the pedals passed in, so keyboard input survives when no button is
// down. Forward wins if both are held.
void CarController::getUIAccelKeys(bool& accel, bool& brake) {
  GameEngine* engine = run::Engine();
  if (!engine) return;
  bool timedStart = run::InArena() || run::InRacingLevel();
  // In these levels a pedal does not start the race; the buttons are ignored until raceStarted is
  // set elsewhere.
  if (timedStart && !engine->raceStarted) return;
  if (engine->pressingForwardButton) {
    accel = true;
    brake = false;
    StartRaceIfNeeded();
  } else if (engine->pressingBackwardButton) {
    accel = false;
    brake = true;
    StartRaceIfNeeded();
  }
  if (!drivetrain_) return;
  // The drivetrain is told the pedals before the gear 0 flip below. With the forward button held
  // in gear 0 it sees userForward true, while the caller gets accel false and brake true.
  drivetrain_->userForward = accel;
  drivetrain_->userBackward = brake;
  if (drivetrain_->automatic && drivetrain_->gear == 0) {
    accel = !accel;
    brake = !brake;
  }
}

void CarController::PlayerKeys(bool& accel, bool& brake) {
  // Both pedals keep the false that Update gave them, so the throttle eases off for a wrecked car
  // or one at the goal, and no key can start the race.
  if (health_ && (health_->carHealth <= 0 || health_->reachedGoal)) return;
  GameEngine* engine = run::Engine();
  bool nitro = engine && engine->pressingNitroButton;
  // The pedals' own keys; the on-screen pedals and the autopilot come in through the buttons below.
  bool gasKey = Input::GetActionOnDevice(Action::Gas);
  bool brakeKey = Input::GetActionOnDevice(Action::Brake);
  accel = gasKey || nitro;
  brake = brakeKey;
  // A pedal key held while the car could not move yet (the tour of the course, a hidden
  // HUD) starts the race as soon as it can, not only a press seen by the on-screen pedals.
  if ((gasKey || brakeKey) && !run::InArena() && !run::InRacingLevel()) StartRaceIfNeeded();
  if (drivetrain_ && run::RaceStarted()) {
    drivetrain_->userForward = accel;
    drivetrain_->userBackward = brake;
  }
  if (drivetrain_ && drivetrain_->automatic && drivetrain_->gear == 0) {
    accel = brakeKey || nitro;
    brake = gasKey;
  }
  getUIAccelKeys(accel, brake);
  // Applied last, since a held back button may just have cleared accel. The brake is not cleared,
  // and in Smooth it still cuts the throttle.
  if (nitro) accel = true;
}

// The chase rule and the replay exclude each other: ChaseKeys returns at once for a race opponent,
// and the replay runs only for one. A chasing car therefore never gets the brake here.
void CarController::ComputerKeys(bool& accel, bool& brake) {
  ChaseKeys(accel);
  if (isRaceCarOpponent && run::RaceStarted()) TryToControlTheOpponentCarFromDataNew(accel, brake);
  gas = accel;
  previousAccelKey = accel;
  if (drivetrain_) {
    drivetrain_->userForward = accel;
    drivetrain_->userBackward = brake;
  }
}

void CarController::ChaseKeys(bool& accel) {
  GameObject* target = carToChase.Get();
  if (!target || isRaceCarOpponent) return;
  Vector3 me = transform().Position();
  Vector3 them = target->transform().Position();
  // With policeWhenToChase at 50, a car at x 130 reacts to a target at x 100, but one at x 160
  // does not yet. A target further along x always counts as near enough.
  bool sidewaysReacts = policeSideways && (me.x - them.x < policeWhenToChase);
  if (sidewaysReacts) {
    accel = !(them.z > me.z);
    isChasingCar = them.x < me.x;
    if (isChasingCar && !sidewaysLocked_ && body_) {
      // The flag makes this happen once. The assignment replaces the whole constraint set, so only
      // X movement is blocked from then on.
      sidewaysLocked_ = true;
      body_->constraints = RigidbodyConstraints::FreezePositionX;
    }
  } else {
    // Outside the sideways case the car keeps the gas on until its x has passed the target's.
    accel = !(me.x > them.x);
    isChasingCar = false;
  }
  // Both of the first two wheels must touch the ground, or the gas is dropped whatever the chase
  // rule chose.
  if (!WheelOnGround(0) || !WheelOnGround(1)) accel = false;
  if (health_ && health_->carHealth <= 0) accel = false;
}

// The times are seconds for a full 0 to 1 sweep. With dt 0.02, throttleTime 1 and
// throttleReleaseTime 0.5, gas adds 0.02 a frame and letting go takes off 0.04. Wheel slip picks
// between the normal and the traction times.
void CarController::Smooth(bool accel, bool brakeKey, float dt) {
  float slip = drivetrain_ ? drivetrain_->slipRatio : 0.0f;
  // The nitro key (not the on-screen button) also floors the throttle past traction control.
  if (Input::GetActionOnDevice(Action::Nitro)) {
    throttle += dt / throttleTime;
    throttleInput += dt / throttleTime;
  } else if (accel) {
    if (slip < 0.1f) throttle += dt / throttleTime;
    else if (tractionControl) throttle -= dt / throttleReleaseTime;
    else throttle += dt / throttleTimeTraction;
    // Starting from at least 0 drops any leftover reverse input at once: from -0.6 the next value
    // is 0.02, not -0.58.
    throttleInput = std::max(throttleInput, 0.0f) + dt / throttleTime;
    brake = 0;
  } else {
    throttle -= dt / (slip < 0.2f ? throttleReleaseTime : throttleReleaseTimeTraction);
  }
  throttle = mathf::Clamp01(throttle);
  if (brakeKey) {
    // This comes after the gas branches, so the brake wins when both pedals are held.
    throttle = 0;
    brake += dt / (slip < 0.2f ? throttleTime : throttleTimeTraction);
    throttleInput -= dt / throttleTime;
  } else {
    brake -= dt / (slip < 0.2f ? throttleReleaseTime : throttleReleaseTimeTraction);
  }
  brake = mathf::Clamp01(brake);
  throttleInput = mathf::Clamp(throttleInput, -1.0f, 1.0f);
  handbrake = mathf::Clamp01(handbrake + (Input::GetAction(Action::Handbrake) ? dt : -dt));
}

void CarController::Update() {
  // Runs ahead of the disableCarControl check, so the car is still held and released while control
  // is off.
  UpdateLocks();
  GameEngine* engine = run::Engine();
  if (engine && engine->disableCarControl) return;
  UpdateGroundFlags();
  bool accel = false, brakeKey = false;
  if (automaticGasControl) ComputerKeys(accel, brakeKey);
  else PlayerKeys(accel, brakeKey);
  float dt = Time::DeltaTime();
  Smooth(accel, brakeKey, dt);
  if (drivetrain_) {
    // After a shift the throttle returns over shiftSpeed seconds: with 0.8, a shift 0.2 seconds
    // ago lets 0.25 of it through. The initial lastShiftTime of -1 already gives 1.25 at time 0,
    // clamped to 1, so the first start is not weakened.
    drivetrain_->throttle = mathf::Clamp01((Time::Now() - lastShiftTime) / shiftSpeed) * throttle;
    drivetrain_->throttleInput = throttleInput;
  }
  for (const Ref<Wheel>& ref : wheels) {
    Wheel* w = ref.Get();
    if (!w) continue;
    w->brake = brake;
    w->handbrake = handbrake;
    w->steering = steering;
    w->ControlsStatus(accel, brakeKey);
  }
}

void CarController::FixedUpdate() {
  GameObject* target = carToChase.Get();
  if (!policeLaneChanger || !target || !IsPoliceCar()) return;
  Vector3 me = transform().Position();
  Vector3 them = target->transform().Position();
  // The lane changes only while the car is more than whenToChangeLanes ahead of its target along
  // x.
  if (me.x - them.x <= whenToChangeLanes || me.z == them.z) return;
  // Each step closes a share of the remaining gap: at a DeltaTime of 0.02 that is 16 percent, so a
  // gap of 2 shrinks to 1.68.
  me.z = mathf::Lerp(me.z, them.z, Time::DeltaTime() * 8.0f);
  transform().SetPosition(me);
}

void CarController::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("holdthegas")) ++dragZoneContacts_;
  if (o.CompareTag("holdthegas") && body_) body_->drag = 1.5f;
  if (o.CompareTag("trainpass")) {
    for (GameObject* train : gameObject().world().FindAllWithTag("train")) {
      if (auto* doors = train->GetComponentInChildren<Animator>()) doors->Play("Door Open");
    }
  }
  if (!o.CompareTag("elevatorTrigger")) return;
  ++colliderCount;
  inElevator = colliderCount > 0;
  // Parenting the player's car to the elevator makes it ride along; computer-driven cars keep
  // their own parent.
  if (!automaticGasControl && o.transform().Parent()) transform().SetParent(o.transform().Parent());
}

void CarController::OnTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  // Each of the car's colliders reports its own exit: the air thins once the last one is out.
  if (o.CompareTag("holdthegas") && --dragZoneContacts_ <= 0 && body_) {
    dragZoneContacts_ = 0;
    body_->drag = 0.05f;
  }
  if (!o.CompareTag("elevatorTrigger")) return;
  --colliderCount;
  inElevator = colliderCount > 0;
  // The car goes to the top of the scene, not to whatever parent it had before entering.
  if (!automaticGasControl && !inElevator) transform().SetParent(nullptr);
}

// Averages over the wheels that exist and gives 0 when there are none, which avoids a division by
// zero.
float CarController::SlipVelo() const {
  float sum = 0;
  int n = 0;
  for (const Ref<Wheel>& w : wheels) {
    if (!w) continue;
    sum += w->slipVelo;
    ++n;
  }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

bool CarController::IsAnyWheelOnGround() const {
  for (const Ref<Wheel>& w : wheels) {
    if (w && w->IsWheelOnGround()) return true;
  }
  return false;
}

// One wheel that is not well in the air is enough for false; a car with no wheels at all reports
// true.
bool CarController::IsCarWellInTheAir() const {
  for (const Ref<Wheel>& w : wheels) {
    if (w && !w->wellInAir) return false;
  }
  return true;
}

bool CarController::WouldBiggerWheelBeOnGround() const {
  for (const Ref<Wheel>& w : wheels) {
    if (w && w->WouldBiggerWheelBeOnGround()) return true;
  }
  return false;
}

void CarController::UpdateTires() {
  for (const Ref<Wheel>& w : wheels) {
    if (w) w->setWheelParameters();
  }
}

void CarController::RemoveBikeDriver() {
  if (bikerRemoved) return;
  // Set before the rider is looked up, so repeated calls cannot spawn a second fallen driver.
  bikerRemoved = true;
  GameObject* rider = bikeDriverObj.Get();
  if (!rider) return;
  rider->SetActive(false);
  if (GameObject* fallen = bikeDriverPrefab.Get()) {
    BikeDriverDummy = gameObject().world().Instantiate(*fallen, rider->transform().Position(), rider->transform().Rotation());
  }
}

// Undoes RemoveBikeDriver by showing the rider again and destroying the spawned dummy; with no
// dummy it only resets the state.
void CarController::PutDriverBack() {
  bikerRemoved = false;
  if (GameObject* rider = bikeDriverObj.Get()) rider->SetActive(true);
  if (GameObject* fallen = BikeDriverDummy.Get()) gameObject().world().Destroy(fallen);
  BikeDriverDummy = nullptr;
}

}  // namespace zx
