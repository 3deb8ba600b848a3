#include "world/autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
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

  float wanted = WantedSpeed(p.x, std::max(0.0f, speed));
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
  if (!grounded) {
    float aim = LandingSlope(p, v);
    float u = pitchGain * mathf::DeltaAngle(pitch, aim) - spinGain * spin;
    flipBackward = u > kPitchBand * pitchGain;
    flipForward = u < -kPitchBand * pitchGain;
  }
  Press(gas_, brake_, flipForward, flipBackward);
}

}  // namespace zx
