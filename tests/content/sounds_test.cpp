// The synthesized clips: every one renders sound, finite and unclipped, and the heavy hits
// carry the low thump the light ones lack.
#include <gtest/gtest.h>

#include <cmath>

#include "content/sounds/sounds.h"

namespace zx {
namespace {

constexpr float kRate = 44100.0f;

// The share of a clip's energy that passes a first-order low-pass at `hz`.
double LowShare(const std::vector<float>& s, float hz) {
  float a = std::exp(-6.2831853f * hz / kRate), lp = 0;
  double all = 0, low = 0;
  for (float x : s) {
    lp = a * lp + (1 - a) * x;
    all += x * x;
    low += lp * lp;
  }
  return low / all;
}

TEST(SynthesizedSounds, EveryClipIsAudibleFiniteAndUnclipped) {
  std::vector<std::string> names = SynthesizedClipNames();
  for (const char* wanted : {sounds::kExplosion, sounds::kTrainRolling, sounds::kTrainHorn, sounds::kMetalImpact,
                             sounds::kConeHit, sounds::kBoltSlam, sounds::kMachineHum}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
  for (const std::string& name : names) {
    if (name == sounds::kMusic) continue;  // long; its own test covers it
    SCOPED_TRACE(name);
    std::vector<float> s = SynthesizeClip(name);
    ASSERT_GT(s.size(), static_cast<size_t>(kRate * 0.03f));
    float peak = 0;
    double energy = 0;
    for (float x : s) {
      ASSERT_TRUE(std::isfinite(x));
      peak = std::max(peak, std::abs(x));
      energy += static_cast<double>(x) * x;
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.95f);
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << "more than a click";
  }
  EXPECT_TRUE(SynthesizeClip("no_such_clip").empty());
}

TEST(SynthesizedSounds, HeavyHitsThumpAndLightOnesDoNot) {
  for (const char* heavy : {sounds::kExplosion, sounds::kBoltSlam}) {
    EXPECT_GT(LowShare(SynthesizeClip(heavy), 120.0f), 0.3) << heavy;
  }
  for (const char* light : {sounds::kConeHit, sounds::kMetalImpact, sounds::kTrainHorn}) {
    EXPECT_LT(LowShare(SynthesizeClip(light), 120.0f), 0.15) << light;
  }
}

TEST(SynthesizedSounds, TheSameClipComesOutTheSameEveryTime) {
  for (const char* name : {sounds::kTrainRolling, sounds::kBoltSlam, sounds::kMachineHum}) {
    EXPECT_EQ(SynthesizeClip(name), SynthesizeClip(name)) << name;
  }
}

}  // namespace
}  // namespace zx
