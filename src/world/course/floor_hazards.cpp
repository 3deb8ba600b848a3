#include <cmath>

#include "world/course/builder.h"

namespace zx::course {

// Where a short flight comes down: a bed of spike strips across the road ("count" strips a
// little over a metre apart along it), or exploding barrels side by side across the road.
void Builder::FloorHazard(Params& o, const std::string& kind, float at) {
  bool spikes = kind == "spikes";
  float count = o.Num("count", spikes ? 5 : 3);
  if (count < 1 || count > 9 || count != std::floor(count)) {
    o.Fail("\"count\" must be a whole number from 1 to 9");
    return;
  }
  int n = static_cast<int>(count);
  for (int k = 0; k < n; ++k) {
    float off = static_cast<float>(k) - static_cast<float>(n - 1) * 0.5f;
    Vector3 pos = spikes ? Vector3{at + off * 1.2f, obstacleFloor_, 0} : Vector3{at, obstacleFloor_, off * 1.1f};
    course.placed.push_back({{"prefab", spikes ? "world/spikes" : "world/exploding_barrel"},
                             {"name", (spikes ? "Spikes" : "ExplodingBarrel") + std::to_string(course.placed.size())},
                             {"position", nlohmann::json::array({pos.x, pos.y, pos.z})},
                             {"rotation", nlohmann::json::array({0, spikes ? 90 : 0, 0})}});
  }
}

}  // namespace zx::course
