#pragma once

#include <optional>
#include <string>

#include "platform/math/vector.h"
#include "platform/scene/game_object.h"

namespace zx::garage {

// Part kinds, as indexed in the hub's garageLevels and shouldShowUpgradeEffect.
inline constexpr int kEngine = 0, kExhaust = 1, kTires = 2, kSuspension = 3;
// The upgrade effect when the scene's resource list names none.
inline constexpr const char* kDefaultUpgradeEffect = "cars/effects/upgrade";

// The part of `kind` on preview: in the garage scene while the part shop is open, when it
// previews a part of that kind.
std::optional<int> PreviewedPart(int kind);

// Which engine, exhaust pipe and suspension a car shows: the previewed part in the garage, else
// a part lent for this run, else the fitted one.
int EngineShown();
int ExhaustShown();
// Limited to the suspensions there are; a negative index counts as 0.
int SuspensionShown();

// The wheel model (0 small, 1 mid, 2 large) for a tyre value, and for a previewed tyre part.
int WheelSizeFor(float tireValue);
int WheelSizeForPreview(int part);
// Whether the frame under the body of `level` (0 or 1) shows at tyre value t.
bool BottomWanted(int level, float t);
// Whether the tyre background shows for the car of that number.
bool TireBackgroundWanted(int car);

// How a tyre looks at tyre value v.
struct TireLook {
  enum class Model { kBasic, kMid, kMonster };
  enum class Spikes { kNone, kSmallSaw, kSmallHeavy, kMid, kMidHeavy, kMonster };
  Model model = Model::kBasic;
  bool chains = false;  // the mid and monster tyres' chains material
  Spikes spikes = Spikes::kNone;
};
TireLook TireLookFor(float v);

// How a suspension looks: the model (0 small, 1 mid, 2 heavy), the spring material (0..3) and
// whether the frame is the dark one of that model.
struct SuspensionLook {
  int model = 0;
  int spring = 1;
  bool darkFrame = false;
};
SuspensionLook SuspensionLookFor(int index);

// Whether the object belongs to a recorded opponent's car.
bool OnGhostCar(const GameObject& o);

// Shown only when it differs: toggling an object costs its children a walk.
void Show(GameObject* o, bool on);

// The upgrade effect of a part kind: whether one waits to be shown, spawning it at a point
// (upright, from the resource list's effect), and clearing it.
bool UpgradeEffectPending(int kind);
void SpawnUpgradeEffect(World& world, const Vector3& at);
void ClearUpgradeEffect(int kind);

}  // namespace zx::garage
