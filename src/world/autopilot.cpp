#include "world/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"
#include "world/course/course_scene.h"

namespace zx {

namespace {

std::shared_ptr<const course::Course>& LevelCourseSlot() {
  static std::shared_ptr<const course::Course> c;
  return c;
}

constexpr float kLookAhead = 300;   // m of course the driver reads ahead
constexpr float kPitchBand = 4;     // degrees of error left alone in the air
constexpr float kRoadHalf = 3.5f;   // m either side of the car's lane a train is in the way
constexpr float kCrossingHalf = 5;  // m before and after a crossing the car is on it
constexpr float kCrossingStop = 4;  // m short of the crossing it stops to wait
constexpr float kPullAway = 2.5f;   // m/s² it counts on gaining with the gas down
constexpr float kLipReach = 3;      // m from the car's middle to the lip as it takes off
constexpr float kGainWindow = 0.25f;  // s over which a train's gain in speed is measured

// Seconds to cover `d` metres from `speed` m/s gaining `gain` m/s².
float TimeTo(float d, float speed, float gain) {
  if (d <= 0) return 0;
  if (gain < 1e-3f) return speed > 1e-3f ? d / speed : std::numeric_limits<float>::infinity();
  return (std::sqrt(speed * speed + 2 * gain * d) - speed) / gain;
}

}  // namespace

void Autopilot::SetLevelCourse(std::shared_ptr<const course::Course> c) { LevelCourseSlot() = std::move(c); }
std::shared_ptr<const course::Course> Autopilot::LevelCourse() { return LevelCourseSlot(); }

void Autopilot::Describe(TypeBuilder<Autopilot>& t) {
  t.Field("layout", &Autopilot::layout)
      .Field("braking", &Autopilot::braking)
      .Field("speedBand", &Autopilot::speedBand)
      .Field("launchBand", &Autopilot::launchBand)
      .Field("pitchGain", &Autopilot::pitchGain)
      .Field("spinGain", &Autopilot::spinGain)
      .Field("flipRate", &Autopilot::flipRate)
      .Field("trainMargin", &Autopilot::trainMargin)
      .Field("enabledDriving", &Autopilot::enabledDriving)
      .Field("careless", &Autopilot::careless);
}

void Autopilot::Start() {
  if (!layout.empty()) {
    auto c = course::LoadLayout(layout);
    if (!c) {
      log::Error("autopilot: " + c.error());
      return;
    }
    course_ = std::make_shared<const course::Course>(c.take());
    return;
  }
  course_ = LevelCourse();
}

void Autopilot::OnDisable() { Press(false, false, false, false); }

bool Autopilot::FindCar() {
  if (car_ && body_ && car_->ActiveInHierarchy()) return true;
  body_ = nullptr;
  controller_ = nullptr;
  for (GameObject* go : gameObject().world().FindAllWithTag("car")) {
    auto* controller = go->GetComponent<CarController>();
    auto* body = go->GetComponent<Rigidbody>();
    if (!controller || !body || controller->automaticGasControl) continue;
    car_ = go;
    body_ = body;
    controller_ = controller;
    return true;
  }
  return false;
}

void Autopilot::Press(bool gas, bool brake, bool flipForward, bool flipBackward) {
  Input::SetAction(Action::Gas, gas, PressSource::Autopilot);
  Input::SetAction(Action::Brake, brake, PressSource::Autopilot);
  Input::SetAction(Action::FlipForward, flipForward, PressSource::Autopilot);
  Input::SetAction(Action::FlipBackward, flipBackward, PressSource::Autopilot);
}

float Autopilot::WantedSpeed(float x, float speed) const {
  if (!course_) return 0;
  float wanted = course_->LineSpeedAt(x);
  float reach = std::min(kLookAhead, speed * speed / (2 * braking) + 5);
  auto first = std::upper_bound(course_->line.begin(), course_->line.end(), x,
                                [](float v, const course::LinePoint& p) { return v < p.x; });
  for (auto it = first; it != course_->line.end() && it->x - x <= reach; ++it) {
    // Nothing past the finish line or after a loop matters before them: the loop needs all
    // the speed there is, and the clock stops at the line.
    if (it->x > course_->finishX || it->what == course::Manoeuvre::Loop) break;
    if (it->speed >= wanted) continue;
    wanted = std::min(wanted, std::sqrt(it->speed * it->speed + 2 * braking * (it->x - x)));
  }
  return wanted;
}

float Autopilot::SlopeAt(float x, float y) const {
  float a = 0, b = 0;
  if (!course_->SurfaceBelow(x - 0.75f, y, a) || !course_->SurfaceBelow(x + 0.75f, y, b)) return 0;
  return std::atan2(b - a, 1.5f) * mathf::kRad2Deg;
}

// Where the flight meets the road, and the road's slope there.
float Autopilot::LandingSlope(const Vector3& p, const Vector3& v) const {
  course::FlightState s{p.x, p.y, v.x, v.y};
  for (int i = 0; i < 200; ++i) {
    float ground = 0;
    bool road = course_->SurfaceBelow(s.x, s.y + 3, ground);
    if (road && s.y - 0.8f <= ground) return SlopeAt(s.x, ground + 0.5f);
    s = course::FlightStep(s, road ? s.y - ground : 20.0f);
  }
  return 0;
}

// On a lift: roll on until the middle of the deck, then hold still until it is up.
bool Autopilot::LiftHold(float x, float y) {
  for (const course::Mechanism& m : course_->mechanisms) {
    if (m.motion != course::Motion::Lift) continue;
    if (x < m.pivot.x - 1.5f || x > m.pivot.x + 6) continue;
    return y < m.pivot.y + m.travel - 0.3f;
  }
  return false;
}

// Carried along by what it stands in (a cable car): braking against a moving floor would only
// slide the car back.
bool Autopilot::RidingAlong(const Vector3& v) const {
  if (!controller_->inElevator || !car_->transform().Parent()) return false;
  Rigidbody* ride = car_->transform().Parent()->gameObject().GetComponent<Rigidbody>();
  return ride && std::fabs(ride->Velocity().x - v.x) < 0.5f && std::fabs(ride->Velocity().x) > 0.2f;
}

void Autopilot::FixedUpdate() {
  if (!enabledDriving) return;
  if (careless) {
    Press(true, false, false, false);
    return;
  }
  if (!course_ || !FindCar()) return;
  GameEngine* engine = run::Engine();
  if (engine && (engine->failreason != FailReason::ENone || engine->levelFinished)) {
    Press(false, false, false, false);
    return;
  }
  // A tour of the course before the start: skip it, as a player may.
  if (engine && engine->disableCarControl) {
    if (GameObject* cam = gameObject().world().FindWithTag("MainCamera")) cam->SendMessage("SkipCameraDrive");
  }
  Vector3 p = car_->transform().Position();
  Vector3 v = body_->Velocity();
  float speed = v.x;
  bool grounded = controller_->IsAnyWheelOnGround();
  Vector3 fwd = car_->transform().Forward();
  float pitch = std::atan2(fwd.y, fwd.x) * mathf::kRad2Deg;
  float spin = body_->AngularVelocity().z * mathf::kRad2Deg;

  WatchTrains();
  Turns(pitch, grounded, p.x);
  float wanted = std::min(WantedSpeed(p.x, std::max(0.0f, speed)), CrossingSpeed(p.x, std::max(0.0f, speed)));
  if (p.x > course_->finishX) wanted = 0;
  course::Manoeuvre what = course_->ManoeuvreAt(p.x);
  bool hold = what == course::Manoeuvre::Lift && LiftHold(p.x, p.y);
  if (hold) {
    bool onDeck = false;
    for (const course::Mechanism& m : course_->mechanisms) {
      if (m.motion == course::Motion::Lift && p.x > m.pivot.x - 1.5f) onDeck = true;
    }
    if (onDeck) wanted = 0;
  }
  // A little too fast it lets the car roll: a tap on the brakes takes a tenth of the speed
  // and the gas takes a second to come back. Before a take-off the flight needs the speed
  // it was planned for, so there it taps the brakes sooner.
  gas_ = speed < wanted;
  float band = what == course::Manoeuvre::Launch ? launchBand : speedBand;
  brake_ = speed > wanted + band && speed > 0.3f;
  if (wanted <= 0.01f) {
    gas_ = false;
    brake_ = speed > 0.2f && !RidingAlong(v);
  }
  bool flipForward = false, flipBackward = false;
  if (!grounded) FlipButtons(pitch, spin, LandingSlope(p, v), flipForward, flipBackward);
  Press(gas_, brake_, flipForward, flipBackward);
}

// Counts the car's pitch on through whole turns from the moment it leaves the ground, and
// notes whether the flight it is on lands only after a full turn.
void Autopilot::Turns(float pitch, bool grounded, float x) {
  if (grounded) {
    flipTurns_ = 0;
    flipSet_ = false;
  } else if (wasGrounded_) {
    turned_ = 0;
    takeoffPitch_ = pitch;
  } else {
    turned_ += mathf::DeltaAngle(lastPitch_, pitch);
  }
  // Off the end of a kicker the line says how the flight is meant to be flown; the rear
  // wheels leave the lip with the car's middle still a little short of it.
  course::Manoeuvre what = course_->ManoeuvreAt(x + kLipReach);
  bool flight = what == course::Manoeuvre::Flight || what == course::Manoeuvre::BackFlip ||
                what == course::Manoeuvre::FrontFlip;
  if (!grounded && !flipSet_ && flight) {
    flipSet_ = true;
    flipTurns_ = what == course::Manoeuvre::BackFlip ? 1 : (what == course::Manoeuvre::FrontFlip ? -1 : 0);
  }
  lastPitch_ = pitch;
  wasGrounded_ = grounded;
}

// In the air: level the car to the slope it will land on. On a flight that wants a full turn
// it turns the car through it first, spinning up as long as it can still stop the spin in the
// turn that is left, and leaves the last degrees to the levelling.
void Autopilot::FlipButtons(float pitch, float spin, float aim, bool& forward, bool& backward) const {
  float error = mathf::DeltaAngle(pitch, aim);
  if (flipTurns_ != 0) {
    float left = 360.0f * static_cast<float>(flipTurns_) + mathf::DeltaAngle(takeoffPitch_, aim) - turned_;
    if (std::fabs(left) > 45) {
      float way = left > 0 ? 1.0f : -1.0f;
      float along = spin * way;
      float stopping = along > 0 ? along * along / (2 * flipRate) : 0;
      bool push = std::fabs(left) > stopping + kPitchBand * 5;
      bool hold = !push && std::fabs(left) < stopping;
      backward = (push && way > 0) || (hold && way < 0);
      forward = (push && way < 0) || (hold && way > 0);
      return;
    }
    error = left;
  }
  float u = pitchGain * error - spinGain * spin;
  backward = u > kPitchBand * pitchGain;
  forward = u < -kPitchBand * pitchGain;
}

// Keeps track of every train in sight: where it is and how fast it is going and gaining.
void Autopilot::WatchTrains() {
  float dt = Time::DeltaTime();
  std::map<uint64_t, SeenTrain> seen;
  for (GameObject* go : gameObject().world().FindAllWithTag("train")) {
    if (!go->GetComponent<Rigidbody>()) continue;
    SeenTrain t;
    t.at = go->transform().Position();
    t.heading = go->transform().Forward();
    t.heading.y = 0;
    if (t.heading.Magnitude() < 0.1f) continue;
    t.heading = t.heading.Normalized();
    for (BoxCollider* box : go->GetComponentsInChildren<BoxCollider>()) {
      float along = Dot(box->transform().TransformPoint(box->center) - t.at, t.heading);
      t.front = std::max(t.front, along + box->size.z * 0.5f);
      t.back = std::max(t.back, box->size.z * 0.5f - along);
    }
    auto before = trains_.find(go->InstanceId());
    if (before != trains_.end() && dt > 0) {
      const SeenTrain& was = before->second;
      t.speed = Dot(t.at - was.at, t.heading) / dt;
      t.gain = was.gain;
      t.earlierSpeed = was.earlierSpeed;
      t.sinceEarlier = was.sinceEarlier + dt;
      if (t.sinceEarlier >= kGainWindow) {
        t.gain = std::max(0.0f, (t.speed - t.earlierSpeed) / t.sinceEarlier);
        t.earlierSpeed = t.speed;
        t.sinceEarlier = 0;
      }
    }
    seen[go->InstanceId()] = t;
  }
  trains_ = std::move(seen);
}

// Whether a train will be on the crossing at `crossing` while the car, at `x` and `speed`,
// would be. It counts the train in as early as it could come (gaining as it is now) and out
// as late as it could leave (no faster than now).
bool Autopilot::TrainBlocks(float crossing, float x, float speed) const {
  float carIn = TimeTo(crossing - kCrossingHalf - x, speed, kPullAway);
  float carOut = TimeTo(crossing + kCrossingHalf - x, speed, kPullAway);
  for (const auto& [id, t] : trains_) {
    if (std::fabs(t.heading.z) < 0.7f || std::fabs(t.at.x - crossing) > 8) continue;
    // Along its line the train meets the car's lane where z is 0.
    float lane = -t.at.z / t.heading.z;
    float wide = kRoadHalf / std::fabs(t.heading.z);
    float toIn = lane - wide - t.front;
    float toOut = lane + wide + t.back;
    if (toOut <= 0) continue;
    bool standing = t.speed < 0.01f && t.gain < 0.01f;
    if (standing && toIn > 0) continue;
    float trainIn = TimeTo(toIn, std::max(0.0f, t.speed), t.gain);
    float trainOut = standing ? std::numeric_limits<float>::infinity() : TimeTo(toOut, std::max(0.0f, t.speed), 0);
    if (carIn - trainMargin < trainOut && carOut + trainMargin > trainIn) return true;
  }
  return false;
}

// Where a train would meet the car at a crossing ahead, the speed that stops it short of the
// crossing; once on the crossing it is too late to stop and it drives on.
float Autopilot::CrossingSpeed(float x, float speed) const {
  float reach = std::min(kLookAhead, speed * speed / (2 * braking) + 40);
  for (const course::LinePoint& p : course_->line) {
    if (p.what != course::Manoeuvre::Crossing || p.x + kCrossingHalf < x || p.x - x > reach) continue;
    if (x > p.x - kCrossingHalf) continue;
    if (!TrainBlocks(p.x, x, speed)) continue;
    return std::sqrt(2 * braking * std::max(0.0f, p.x - kCrossingHalf - kCrossingStop - x));
  }
  return course::kFullSpeed;
}

}  // namespace zx
