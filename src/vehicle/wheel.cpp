/*
 * Simulates one wheel per physics step and applies the result to the car's body. FixedUpdate leads
 * to Simulate, which casts a ray for the ground, then either works out suspension and road force
 * on contact or lets the wheel spin freely in the air, and finally lays skid marks and places the
 * model. The drivetrain and controller write torques, brakes and steering into public fields that
 * the next step reads. Start has to run first, since it finds the body, the curve peaks and the
 * spring force. A routine started there keeps the wheel's size in line with the tyre value.
 */
#include "vehicle/wheel.h"

#include <cmath>

#include "core/game_engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skid_marks.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/level_run.h"
#include "vehicle/tyre_model.h"

namespace zx {

namespace {

constexpr float kWellInAirDistance = 10.0f;

// In slow motion the wheel integrates with unscaled time. RoadForce and FixedUpdate both take
// their step from here, so spin and push agree on its length.
float StepTime() { return Time::TimeScale() < 1.0f ? Time::UnscaledDeltaTime() : Time::DeltaTime(); }

struct SizeClass { float drop, radius, travel, inertia; };
// Indexed by tyre::TyreSizeClass, so the order must stay small to large. The drop lowers the
// mounting point to make room for the bigger radius.
constexpr SizeClass kSizeClasses[3] = {{0, 0.35f, 0.35f, 10}, {0.25f, 0.57f, 0.5f, 15}, {0.4f, 0.75f, 0.7f, 25}};

GameObject& TopObject(GameObject& o) { return o.transform().Root()->gameObject(); }

}  // namespace

void Wheel::Describe(TypeBuilder<Wheel>& t) {
  t.Field("radius", &Wheel::radius)
      .Field("suspensionTravel", &Wheel::suspensionTravel)
      .Field("damping", &Wheel::damping)
      .Field("inertia", &Wheel::inertia)
      .Field("grip", &Wheel::grip)
      .Field("brakeFrictionTorque", &Wheel::brakeFrictionTorque)
      .Field("handbrakeFrictionTorque", &Wheel::handbrakeFrictionTorque)
      .Field("frictionTorque", &Wheel::frictionTorque)
      .Field("maxSteeringAngle", &Wheel::maxSteeringAngle)
      .Field("massFraction", &Wheel::massFraction)
      .Field("maxSkidSpeed", &Wheel::maxSkidSpeed)
      .Field("model", &Wheel::model)
      .Field("amIBikeWheel", &Wheel::amIBikeWheel)
      .Field("isThisChangingTire", &Wheel::isThisChangingTire)
      .Field("dontChangeTireSize", &Wheel::dontChangeTireSize)
      .Field("wheelModelRadius", &Wheel::wheelModelRadius)
      .Field("wheelModelSuspensionTravel", &Wheel::wheelModelSuspensionTravel)
      .Field("testikerroin", &Wheel::testikerroin)
      .Field("bumpStop", &Wheel::bumpStop)
      .Field("steering", &Wheel::steering)
      .Field("a", &Wheel::a)
      .Field("b", &Wheel::b);
}

float Wheel::CalcLongitudinalForce(float fz, float slip) const { return tyre::LongitudinalForce(b, fz, slip); }
float Wheel::CalcLateralForce(float fz, float angle) const { return tyre::LateralForce(a, fz, angle); }

// CombinedForce divides by both peaks, so this must run before the first step and again if the
// coefficients in a or b change.
void Wheel::InitSlipMaxima() {
  maxSlip = tyre::FindPeakSlip([this](float fz, float s) { return CalcLongitudinalForce(fz, s); });
  maxAngle = tyre::FindPeakSlip([this](float fz, float s) { return CalcLateralForce(fz, s); });
}

// Scales slip and angle by their peaks, joins them into one demand p, and shares the curve's force
// out by each part. With u = 0.6 and v = 0.8, p is 1: both curves are read at their peak, and the
// wheel gets 60% of the force lengthways and 80% sideways. Grip spent on cornering is therefore
// missing for drive and braking.
Vector3 Wheel::CombinedForce(float fz, float slip, float angle) const {
  float u = slip / maxSlip;
  float v = angle / maxAngle;
  float p = std::sqrt(u * u + v * v);
  // Written as a negation so that a NaN, as from 0 / 0, also ends in no force.
  if (!(p > mathf::kEpsilon)) return Vector3::Zero();
  // A nearly locked wheel on a car rolling forward slides, so its force points straight against
  // the motion instead of along the wheel's own axes.
  if (slip < -0.8f) {
    float size = std::fabs(v / p * CalcLateralForceUnit(fz, p)) + std::fabs(u / p * CalcLongitudinalForceUnit(fz, p));
    return -localVelo.Normalized() * size;
  }
  // This is the wheel's right axis crossed with the ground normal, so drive force runs along the
  // slope. On flat ground it is plain forward (0, 0, 1).
  Vector3 fwd(0.0f, -groundNormal.z, groundNormal.y);
  return Vector3::Right() * (v / p * CalcLateralForceUnit(fz, p)) + fwd * (u / p * CalcLongitudinalForceUnit(fz, p));
}

// Adds the anti-roll input, the spring, the bump stop and the damper. Moving into the ground makes
// the dot product negative, so the damper then adds to the push, and it takes away from it on
// rebound. normalForce, compression and localVelo must already belong to this step.
Vector3 Wheel::SuspensionForce() const {
  float f = suspensionForceInput + normalForce + tyre::BumpStopForce(compression, fullCompressionSpringForce, bumpStop) -
            damping * Dot(localVelo, groundNormal);
  return up * (f * suspensioForceScaler);
}

float Wheel::SlipRatio() const { return tyre::SlipRatio(Dot(wheelVelo, forward), angularVelocity, radius); }
float Wheel::SlipAngle() const { return tyre::SlipAngle(localVelo); }

// Splits the step into more parts the slower the wheel spins, because slip changes fastest there.
// Each part updates the spin and a local copy of the contact speed, and the next part reads its
// slip ratio from those. The body itself is not touched; OnGround applies the returned sum once.
Vector3 Wheel::RoadForce() {
  float dt = StepTime();
  int n = tyre::SubStepCount(angularVelocity);
  float fn = static_cast<float>(n);
  float spinInertia = inertia + drivetrainInertia;
  float driveStep = driveTorque * dt / (fn * spinInertia);
  float frictionStep = (driveFrictionTorque + frictionTorque + brakeFrictionTorque * brake +
                        handbrakeFrictionTorque * handbrake) * dt / (fn * spinInertia);
  float target = maxSteeringAngle * steering;
  float mass = body_->mass;
  // Nothing in the loop moves the wheel, so its world rotation is worked out once.
  const Quaternion rotation = transform().Rotation();
  Vector3 total;
  for (int i = 0; i < n; ++i) {
    // Turns the steering gradually over the step. From 0 to 28 degrees in 10 parts it uses 0, 2.8
    // and so on up to 25.2; the next step starts at 28 through oldAngle.
    float angle = oldAngle + (static_cast<float>(i) / fn) * (target - oldAngle);
    localRotation = Quaternion::AngleAxis(angle, Vector3::Up());
    inverseLocalRotation = localRotation.Inverse();
    forward = rotation * (localRotation * Vector3::Forward());
    right = rotation * (localRotation * Vector3::Right());
    slipRatio = SlipRatio();
    slipAngle = SlipAngle();
    // Dividing by the number of parts makes the sum an average force, so the total does not grow
    // with the sub-step count.
    Vector3 f = CombinedForce(normalForce, slipRatio, slipAngle) * grip / fn;
    Vector3 w = rotation * (localRotation * f);
    angularVelocity += driveStep - f.z * radius * dt / spinInertia;
    // Friction comes after drive and road torque, so brakes can bring the spin to zero but not
    // turn it backwards.
    angularVelocity = tyre::ApplySpinFriction(angularVelocity, frictionStep);
    // Predicts how this part's force changes the contact speed, as if the wheel carried the whole
    // body mass. localVelo is left alone, so the slip angle stays the same through the loop.
    wheelVelo += w * dt / (mass * fn);
    total += w;
  }
  float along = angularVelocity * radius - Dot(wheelVelo, forward);
  float side = Dot(wheelVelo, right);
  slipVelo = std::sqrt(along * along + side * side);
  oldAngle = target;
  return total;
}

// With neither pedal down the slip readings are cleared, but the spin is zeroed only below 1 m/s,
// so a coasting car keeps its wheels turning.
void Wheel::ControlsStatus(bool accelKey, bool brakeKey) {
  if (accelKey || brakeKey) return;
  slipRatio = 0;
  slipVelo = 0;
  if (body_ && body_->Velocity().Magnitude() < 1.0f) angularVelocity = 0;
}

void Wheel::Start() {
  wellInAir = false;
  body_ = gameObject().GetComponentInParent<Rigidbody>();
  car_ = body_ ? body_->GetComponent<CarController>() : nullptr;
  isSpikeHit = false;
  InitSlipMaxima();
  noSkidMarks = TopObject(gameObject()).CompareTag("policecar");
  if (!noSkidMarks) {
    // The wheels share one SkidMarks object: the first to find none creates it, and later ones
    // pick it up.
    skid_ = gameObject().world().FindObjectOfType<SkidMarks>();
    if (!skid_) skid_ = gameObject().world().CreateObject("SkidMarks")->AddComponent<SkidMarks>();
  }
  // Gravity points down, so the factor -2 makes this positive and twice the wheel's share of the
  // weight. The car then rests at half compression: 1000 kg with a fraction of 0.25 and 9.81 m/s²
  // gives 4905 N at full compression and 2452.5 N, a quarter of the weight, at half.
  if (body_) fullCompressionSpringForce = Physics::Gravity().y * (body_->mass * massFraction * -2.0f);
  Transform* parent = transform().Parent();
  if (parent && (run::InArena() || run::InRacingLevel())) {
    useGhostOpponentImprovements = parent->gameObject().CompareTag("ghostcar") || CompareTag("raceopponent");
  }
  // A ghost of the player's own drive shows its recorded pedals in every level.
  if (parent && parent->gameObject().CompareTag("ghostcar")) useGhostOpponentImprovements = true;
  replaying_ = car_ && car_->isRaceCarOpponent;
  if (dontChangeTireSize) suspensioForceScaler = 1;
  else ApplyUpgradeSize();
  // Size class 0 counts as already fitted, so setWheelParameters leaves the size alone until the
  // class first differs.
  currentWheel = 0;
  // Has to be stored before TyreCheck starts, as each size change measures its drop from here and
  // not from the current position.
  baseWheelPosition = transform().localPosition;
  if (parent) collisionHandler_ = parent->gameObject().GetComponent<BoxShatterer>();
  if (parent && parent->gameObject().CompareTag("policecar")) {
    policeControl_ = parent->gameObject().GetComponent<CarController>();
    policeHealth_ = parent->gameObject().GetComponent<CarHealthHandler>();
  }
  started_ = true;
  StartRoutine(TyreCheck());
}

// Radius, travel and scale grow from their current values, so a further call enlarges the wheel
// again, while the force scaler is set afresh. A tyre value of 0.5 gives c = 1.15, which takes a
// radius of 0.34 to 0.391.
void Wheel::ApplyUpgradeSize() {
  float c = run::TireValue() * 0.3f + 1.0f;
  radius *= c;
  suspensionTravel *= c;
  transform().localScale += Vector3::One() * (c - 1.0f);
  suspensioForceScaler = run::SuspensionValue() * 0.5f + 1.0f;
}

void Wheel::ChangeTire() {
  if (amIBikeWheel) return;
  ApplyUpgradeSize();
}

// Polls instead of waiting for an event, so a tyre previewed in the garage shows up almost at
// once. Most passes end at the unchanged class.
Routine Wheel::TyreCheck() {
  for (;;) {
    setWheelParameters();
    co_await WaitSeconds{0.01f};
  }
}

// Replaces the wheel's measures with those of its size class, and only when that class changes. A
// previewed value wins over the fitted one: 0.5 falls in class 1, which gives a radius of 0.57 and
// a travel of 0.5, both times testikerroin.
void Wheel::setWheelParameters() {
  if (!isThisChangingTire) return;
  tiresSetting = run::TireValue();
  if (auto preview = run::GaragePreviewTireValue()) tiresSetting = *preview;
  int cls = tyre::TyreSizeClass(tiresSetting);
  if (cls == currentWheel) return;
  currentWheel = cls;
  const SizeClass& s = kSizeClasses[cls];
  transform().localPosition = baseWheelPosition - Vector3(0, s.drop, 0);
  // The size factor scales the class values once per change, so repeated checks stay put.
  radius = s.radius * testikerroin;
  suspensionTravel = s.travel * testikerroin;
  inertia = s.inertia * testikerroin;
  // Per-model lists override the table only when they hold exactly three entries, one per class,
  // and are used without testikerroin. Inertia still comes from the table.
  if (wheelModelRadius.size() == 3) radius = wheelModelRadius[static_cast<size_t>(cls)];
  if (wheelModelSuspensionTravel.size() == 3) suspensionTravel = wheelModelSuspensionTravel[static_cast<size_t>(cls)];
}

// Casts the ray with the reach of the largest class to tell whether that wheel would touch down
// from the current mount. Without three-entry lists it falls back to the present size.
bool Wheel::WouldBiggerWheelBeOnGround() const {
  float r = wheelModelRadius.size() == 3 ? wheelModelRadius[2] : radius;
  float travel = wheelModelSuspensionTravel.size() == 3 ? wheelModelSuspensionTravel[2] : suspensionTravel;
  RaycastHit hit;
  auto& physics = gameObject().world().GetSystem<PhysicsWorld>();
  return physics.Raycast(transform().Position(), -transform().Up(), hit, r + travel, kDefaultRaycastLayers, true,
                         body_);
}

// Both pointers are set only under a parent tagged as a police car, so other cars are not paused
// here. While paused the wheel gives no suspension force either.
bool Wheel::PolicePaused() const {
  if (!policeControl_ || !policeHealth_) return false;
  return (policeControl_->policeSideways && !policeControl_->isChasingCar) || policeHealth_->carHealth <= 0.01f;
}

void Wheel::FixedUpdate() {
  if (!started_ || !body_ || PolicePaused() || !run::IsLive()) return;
  Simulate(StepTime());
}

bool Wheel::FindGround(RaycastHit& hit, bool& ramp, bool& seesaw) {
  auto& physics = gameObject().world().GetSystem<PhysicsWorld>();
  Vector3 origin = transform().Position();
  float reach = suspensionTravel + radius;
  // Leaves before the tag checks below, which is what keeps a replaying car from breaking boxes or
  // setting off spikes.
  if (replaying_) return FindReplayGround(origin, reach, hit);
  if (!physics.Raycast(origin, -up, hit, reach, kDefaultRaycastLayers, true, body_)) {
    isSpikeHit = false;
    return false;
  }
  GameObject* other = hit.gameObject();
  ramp = other->CompareTag("ramp") || other->CompareTag("powerramp");
  seesaw = other->CompareTag("seesaw");
  if (other->CompareTag("spikes")) {
    isSpikeHit = !isSpikeHit;
    if (isSpikeHit && transform().Parent()) transform().Parent()->gameObject().SendMessage("SpikesHit");
  } else {
    isSpikeHit = false;
  }
  if (other->CompareTag("box")) BreakBox(*other);
  // A trigger can be read for its tag but must not carry the wheel. The search then takes the
  // first listed hit that is solid and not the car itself; the ramp and see-saw flags stay as the
  // trigger set them.
  if (!hit.collider->isTrigger) return true;
  std::vector<RaycastHit> hits;
  physics.RaycastAll(origin, -up, hits, reach, kDefaultRaycastLayers, true);
  for (const RaycastHit& h : hits) {
    if (h.collider->isTrigger || (h.rigidbody && h.rigidbody == body_)) continue;
    hit = h;
    return true;
  }
  return false;
}

// What a replaying car rolls on must not feel it: no cars, no loose boxes, no spikes or see-saws
// set off, so the player's run goes exactly as it would without it.
bool Wheel::FindReplayGround(const Vector3& origin, float reach, RaycastHit& hit) {
  auto& physics = gameObject().world().GetSystem<PhysicsWorld>();
  std::vector<RaycastHit> hits;
  physics.RaycastAll(origin, -up, hits, reach, kDefaultRaycastLayers, false);
  for (const RaycastHit& h : hits) {
    // Colliders without a rigidbody and kinematic bodies can carry the wheel; bodies that physics
    // moves are passed over.
    if (h.rigidbody && (h.rigidbody == body_ || !h.rigidbody->isKinematic)) continue;
    hit = h;
    return true;
  }
  return false;
}

void Wheel::BreakBox(GameObject& box) {
  if (!collisionHandler_ || !run::HasBoxBreakingTyres()) return;
  collisionHandler_->ShatterTheBox(box, body_->Velocity().Magnitude());
}

void Wheel::Simulate(float dt) {
  // Refreshed first because the ground ray is cast along it and the suspension pushes along it.
  up = transform().Up();
  auto& physics = gameObject().world().GetSystem<PhysicsWorld>();
  RaycastHit below;
  // Looks straight down in the world, not along the wheel, so a car on its side close to the road
  // does not count as well in the air.
  wellInAir = !physics.Raycast(transform().Position(), Vector3::Down(), below, kWellInAirDistance,
                               kDefaultRaycastLayers, true, body_);
  RaycastHit hit;
  bool ramp = false, seesaw = false;
  bool grounded = FindGround(hit, ramp, seesaw);
  if (grounded) OnGround(hit, seesaw, dt);
  else InAir(dt);
  isRampHit = ramp;
  isPowerrampHit = false;
  if (!noSkidMarks) LaySkidMark(grounded ? &hit : nullptr);
  // Clamped only now: SuspensionForce needs values above 1 for the bump stop, while the model must
  // not rise past its mount.
  compression = mathf::Clamp01(compression);
  MoveModel(dt);
}

// The order matters: compression and the velocities feed normalForce, and both force methods read
// that. The normal and localVelo use the steering rotation left by the last sub-step of the
// previous grounded step.
void Wheel::OnGround(const RaycastHit& hit, bool seesaw, float dt) {
  const Transform& tr = transform();
  groundNormal = inverseLocalRotation * tr.InverseTransformDirection(hit.normal);
  // With a radius of 0.34 and a travel of 0.2, a hit at 0.54 gives 0, at 0.44 gives 0.5, at 0.34
  // gives 1, and at 0.30 gives 1.2, which brings in the bump stop.
  compression = 1.0f - (hit.distance - radius) / suspensionTravel;
  wheelVelo = body_->GetPointVelocity(tr.Position());
  localVelo = inverseLocalRotation * tr.InverseTransformDirection(wheelVelo);
  normalForce = compression * fullCompressionSpringForce;
  suspensionForce = SuspensionForce();
  roadForce = RoadForce();
  // A step of 0.02 s applies the force in full; a step of 0.01 s applies half of it.
  Vector3 push = (roadForce + suspensionForce) * (dt / 0.02f);
  body_->AddForceAtPosition(push, tr.Position());
  // Only a see-saw gets the opposite push, so it tips under the car; other bodies under the wheel
  // feel nothing from here.
  if (seesaw && hit.rigidbody) hit.rigidbody->AddForceAtPosition(-push, tr.Position());
  isOnGround = true;
}

// Without road force, one step is enough for drive and friction to change the spin, so the wheel
// can rev up or be braked before it lands. Zero compression lets the model hang at full travel.
void Wheel::InAir(float dt) {
  compression = 0;
  suspensionForce = Vector3::Zero();
  roadForce = Vector3::Zero();
  float spinInertia = inertia + drivetrainInertia;
  angularVelocity += driveTorque * dt / spinInertia;
  float friction = (driveFrictionTorque + frictionTorque + brakeFrictionTorque * brake +
                    handbrakeFrictionTorque * handbrake) * dt / spinInertia;
  angularVelocity = tyre::ApplySpinFriction(angularVelocity, friction);
  slipRatio = 0;
  slipVelo = 0;
  isOnGround = false;
}

// Only the two rear wheels, picked by object name, leave marks. A null hit means the wheel is in
// the air and ends the trail.
void Wheel::LaySkidMark(const RaycastHit* hit) {
  bool mark = false;
  Vector3 at;
  if (skid_ && hit && !run::InDustLevel() && (gameObject().name == "WheelRR" || gameObject().name == "WheelRL") &&
      !(car_ && car_->inElevator)) {
    GameEngine* engine = run::Engine();
    bool gas = engine && engine->pressingForwardButton;
    bool back = engine && engine->pressingBackwardButton;
    // A ghost or opponent is judged by its own pedals, since the engine's buttons belong to the
    // player.
    if (useGhostOpponentImprovements && car_) {
      gas = car_->isGhostGasOn;
      back = car_->isGhostBrakeOn;
    }
    float speed = body_->Velocity().Magnitude();
    // Braking marks at any speed, gas alone only below maxSkidSpeed.
    mark = (speed < maxSkidSpeed || back) && (back || gas);
    at = hit->point;
    if (useGhostOpponentImprovements) at += body_->Velocity() * Time::FixedDeltaTime();
  }
  if (mark) {
    // The returned index links the next mark to this one; resetting it to -1 below starts a
    // separate trail.
    lastSkid = skid_->AddSkidMark(at, hit->normal, 1.0f, lastSkid);
    isWheelSkidding = true;
    return;
  }
  isWheelSkidding = false;
  lastSkid = -1;
}

void Wheel::MoveModel(float dt) {
  // Below 0.1 m/s the angle is held, so small leftover spin does not turn the wheels of a parked
  // car.
  if (body_->Velocity().Magnitude() > 0.1f) rotation += angularVelocity * dt;
  GameObject* m = model.Get();
  if (!m) return;
  // Full compression puts the model at its mount and none hangs it a whole travel lower: 0.5 with
  // a travel of 0.35 gives -0.175.
  m->transform().localPosition = Vector3(0, (compression - 1.0f) * suspensionTravel, 0);
  GameEngine* engine = run::Engine();
  // The model's spin and steering show only once the race clock runs, and not in scene 1, but its
  // height follows the suspension regardless.
  if (engine && engine->secondsSinceRaceStart > 0 && run::ActiveSceneIndex() != 1) {
    m->transform().localRotation = Quaternion::Euler(rotation * mathf::kRad2Deg, maxSteeringAngle * steering, 0);
  }
}

}  // namespace zx
