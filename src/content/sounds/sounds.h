#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zx {

// Names of the synthesized clips, as scenes and the sound players ask for them.
namespace sounds {
inline constexpr const char* kEngineIdle = "engine_idle";
inline constexpr const char* kEngineAccelerating = "engine_accelerating";
inline constexpr const char* kSkid = "skid";
inline constexpr const char* kNitro = "nitro";
inline constexpr const char* kFire = "fire";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kBoxShatter = "box_shatter";
inline constexpr const char* kImpactLight = "impact_light";
inline constexpr const char* kImpactHeavy = "impact_heavy";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kClick = "ui_click";
inline constexpr const char* kClickSoft = "ui_click_soft";
inline constexpr const char* kPurchase = "purchase";
inline constexpr const char* kRefusal = "refusal";
inline constexpr const char* kCoinCount = "coin_count";
inline constexpr const char* kCheckpoint = "checkpoint";
inline constexpr const char* kFlip = "flip";
inline constexpr const char* kFireworks = "fireworks";
inline constexpr const char* kSlide = "slide";
inline constexpr const char* kSqueak = "squeak";
inline constexpr const char* kTrainRolling = "train_rolling";
inline constexpr const char* kTrainHorn = "train_horn";
inline constexpr const char* kMetalImpact = "metal_impact";
inline constexpr const char* kConeHit = "cone_hit";
inline constexpr const char* kBoltSlam = "bolt_slam";
inline constexpr const char* kMachineHum = "machine_hum";
inline constexpr const char* kMusic = "music";
}  // namespace sounds

// Synthesizes every clip (once per process) and puts it in the AudioClipLibrary.
void RegisterSynthesizedClips();

// Every synthesized clip's name, and one clip's samples (mono, 44.1 kHz, -1..1) made afresh;
// empty for a name that is none of them.
std::vector<std::string> SynthesizedClipNames();
std::vector<float> SynthesizeClip(std::string_view name);

// The clips that loop seamlessly.
std::vector<std::string> LoopingClipNames();

}  // namespace zx
