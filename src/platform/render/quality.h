#pragma once

#include <string_view>

namespace zx {

// One row of the quality table. Index 0 is the lowest, 5 the highest; the settings screen
// picks 1, 3 or 5 and the shadow switch picks 4.
struct QualityPreset {
  std::string_view name;
  float resolutionScale;  // of the 3D pass; the interface always draws at full size
  int shadowMapSize;      // 0: no shadows
  int msaa;               // samples of the 3D pass, 1 = off
  bool softShadows;       // four filtered taps instead of one
  float maxShadowDistance;
};

class QualitySettings {
 public:
  static constexpr int kPresetCount = 6;
  static const QualityPreset& Preset(int index);
  static int Level();
  static void SetLevel(int index);  // clamped to the table
  static const QualityPreset& Current() { return Preset(Level()); }
  // Shadows fall within this distance of the camera; 0 turns them off. A scene's
  // RenderSettings sets it when it loads; game code may change it afterwards.
  static float ShadowDistance();
  static void SetShadowDistance(float metres);
  static void Reset();
};

}  // namespace zx
