#include "platform/render/quality.h"

#include <algorithm>
#include <array>

namespace zx {

namespace {

// The settings screen's low and medium (1 and 3) draw the 3D pass at two thirds and scale it
// up by half: a software rasteriser pays for every pixel, and flat-coloured low-poly shapes
// lose little. High (5) and the shadows-on preset (4) draw at full size.
constexpr float kTwoThirds = 2.0f / 3.0f;
constexpr std::array<QualityPreset, QualitySettings::kPresetCount> kPresets{{
    {"VeryLow", 0.5f, 0, 1, false, 0.0f},
    {"Low", kTwoThirds, 512, 1, false, 60.0f},
    {"Medium", 1.0f, 1024, 1, false, 80.0f},
    {"Good", kTwoThirds, 1024, 1, false, 100.0f},
    {"High", 1.0f, 2048, 2, true, 120.0f},
    {"Ultra", 1.0f, 2048, 4, true, 150.0f},
}};

constexpr int kDefaultLevel = 3;
constexpr float kDefaultShadowDistance = 100.0f;

int gLevel = kDefaultLevel;
float gShadowDistance = kDefaultShadowDistance;

}  // namespace

const QualityPreset& QualitySettings::Preset(int index) {
  return kPresets[static_cast<size_t>(std::clamp(index, 0, kPresetCount - 1))];
}

int QualitySettings::Level() { return gLevel; }
void QualitySettings::SetLevel(int index) { gLevel = std::clamp(index, 0, kPresetCount - 1); }
float QualitySettings::ShadowDistance() { return gShadowDistance; }
void QualitySettings::SetShadowDistance(float metres) { gShadowDistance = std::max(0.0f, metres); }

void QualitySettings::Reset() {
  gLevel = kDefaultLevel;
  gShadowDistance = kDefaultShadowDistance;
}

}  // namespace zx
