#pragma once

#include <cstdint>
#include <map>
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
// will land on. Off a jump that lands only after a full turn it flips the car round first; at
// a level crossing it watches the trains and stops short while one would meet it there.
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
  float flipRate = 480;      // degrees/s² a flip button turns the car at, for planning full turns
  float trainMargin = 1;     // s kept between the car and a train at a crossing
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
  void Turns(float pitch, bool grounded, float x);
  void FlipButtons(float pitch, float spin, float aim, bool& forward, bool& backward) const;
  void WatchTrains();
  float CrossingSpeed(float x, float speed) const;
  bool TrainBlocks(float crossing, float x, float speed) const;

  // A train as seen: where it is, its heading and how fast it runs and speeds up along it.
  struct SeenTrain {
    Vector3 at;
    Vector3 heading;
    float front = 0, back = 0;  // m ahead of and behind `at` along the heading
    float speed = 0, gain = 0;
    // The speed a little while ago and how long since: a train speeds up frame by frame,
    // so step to step its gain comes in bursts.
    float earlierSpeed = 0, sinceEarlier = 0;
  };

  std::shared_ptr<const course::Course> course_;
  Rigidbody* body_ = nullptr;
  CarController* controller_ = nullptr;
  Ref<GameObject> car_;
  bool gas_ = false;
  bool brake_ = false;
  // The car's pitch, counted on through whole turns since it left the ground.
  float lastPitch_ = 0;
  float turned_ = 0;
  float takeoffPitch_ = 0;
  int flipTurns_ = 0;  // +1 a full back flip is wanted on this flight, -1 a front flip
  bool flipSet_ = false;
  bool wasGrounded_ = true;
  std::map<uint64_t, SeenTrain> trains_;
};

}  // namespace zx
