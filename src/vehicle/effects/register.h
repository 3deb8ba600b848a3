#pragma once

namespace zx {
// Registers the car's smoke, flame, axle and police-light components for scene files.
void RegisterCarEffectTypes();
}  // namespace zx
