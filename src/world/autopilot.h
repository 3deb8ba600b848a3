#pragma once

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "world/course/course.h"

namespace zx {

class Rigidbody;
class CarController;

// A driver that plays the level through the same actions a player presses (gas, brake, the
// two flips), from what a player sees: the car's pose, speed and ground contact and
// the course ahead. On plain road it keeps the gas down; it slows only where a piece asks for
// less (the speed a kicker's flight is planned for, a crest, a hollow, a seesaw, a lift),
// braking as late as it can, waits on lifts and levels the car in the air to the slope it
// will land on.
class Autopilot : public Behaviour {
  ZX_COMPONENT(Autopilot, Behaviour)
 public:
  // The layout being driven; empty for the one the level loaded.
  std::string layout;
  float braking = 5;         // m/s² the driver counts on when it slows for what is ahead
  float speedBand = 2;       // m/s over the wanted speed it rolls before it brakes
  float launchBand = 0.5f;   // the same before a take-off
  float pitchGain = 0.08f;   // per degree of pitch error
  float spinGain = 0.015f;   // per degree/s of pitch rate
  bool enabledDriving = true;
  // Holds the gas from the first frame to the end and presses nothing else: a player who has
  // not learned the course. Goal times are checked against it.
  bool careless = false;

  static void Describe(TypeBuilder<Autopilot>& t);
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

  // The course currently driven, when one is known.
  const course::Course* Course() const { return course_.get(); }
  // The speed the driver wants at `x` while moving at `speed`.
  float WantedSpeed(float x, float speed) const;

  // The course the last level loaded, for drivers that are not told one.
  static void SetLevelCourse(std::shared_ptr<const course::Course> c);
  static std::shared_ptr<const course::Course> LevelCourse();

 private:
  bool FindCar();
  void Press(bool gas, bool brake, bool flipForward, bool flipBackward);
  float LandingSlope(const Vector3& p, const Vector3& v) const;
  float SlopeAt(float x, float y) const;
  bool LiftHold(float x, float y);
  bool RidingAlong(const Vector3& v) const;

  std::shared_ptr<const course::Course> course_;
  Rigidbody* body_ = nullptr;
  CarController* controller_ = nullptr;
  Ref<GameObject> car_;
  bool gas_ = false;
  bool brake_ = false;
};

}  // namespace zx
