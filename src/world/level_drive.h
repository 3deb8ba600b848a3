#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "world/level_session.h"

namespace zx {

class World;

// Plays one level of the build list without a window or a renderer: the hub from the
// loading scene, the level through the loading scene, the autopilot (good or careless) at the wheel, whole
// 1/60 s frames. Component types must be registered first. Files go under `scratch`.
struct LevelDriveOptions {
  LevelChoice level;
  std::filesystem::path scratch;
  float maxSeconds = 200;
  bool stopWhenDecided = true;  // else it runs the whole maxSeconds
  bool careless = false;        // the driver only holds the gas
  // Called after every frame, for probes.
  std::function<void(World&)> afterFrame;
};
nlohmann::json DriveLevel(const LevelDriveOptions& options);

}  // namespace zx
