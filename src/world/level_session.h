#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/types.h"
#include "platform/math/vector.h"
#include "platform/scene/object.h"
#include "platform/storage/result.h"

namespace zx {

class World;

// A level picked on the command line: "arizona:2".
struct LevelChoice {
  Theme theme = Theme::EArizona;
  int32_t level = 0;
};
Result<LevelChoice> ParseLevelChoice(const std::string& text);
std::string LevelChoiceName(const LevelChoice& c);

// What the command line asks of a run beyond the engine's own options: go to a level,
// let the built-in driver play, and end the run once the level is decided and its result
// screen has come to rest, so the last picture shows the whole result.
class LevelSession {
 public:
  std::optional<LevelChoice> level;
  bool autopilot = false;
  // A UI script works the menus and ends the run: the driver only drives the levels.
  bool scriptedScreens = false;
  bool careless = false;       // the built-in driver only holds the gas
  float lingerSeconds = 1.5f;  // after the finish or the failure, at the least
  float settleLimitSeconds = 10;  // past the linger, a result screen that never rests ends the run anyway
  float limitSeconds = 240;    // a driver that is stuck gives up after this much race time
  float stuckSeconds = 15;     // or when the car has not moved for this long

  // Once the hub is up (the first scene has woken).
  void Begin(World& world);
  // Before every frame: puts the driver in each level scene and ends the run when it is decided.
  void BeforeFrame(World& world);
  bool Decided() const { return decidedAt_ >= 0; }
  // Whether it has asked the engine to end the run.
  bool Ended() const { return ended_; }
  // The run's result; the level fields are empty outside a level.
  nlohmann::json Report(World& world, int64_t frames) const;

 private:
  void AttachDriver(World& world);
  bool Stuck(const Vector3& car);
  bool ReadyToEnd(World& world);
  class CarHealthHandler* Car(World& world);
  int sceneSeen_ = -1;
  bool pressedPlay_ = false;
  double decidedAt_ = -1;
  bool ended_ = false;
  Vector3 stillAt_;
  double stillSince_ = 0;
  // The player's car as last found, and the world's hierarchy revision then.
  Ref<class CarHealthHandler> car_;
  uint64_t carRevision_ = 0;
};

}  // namespace zx
