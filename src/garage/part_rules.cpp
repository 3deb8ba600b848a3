/*
 * Works out which part a car should show and how that part looks, from the player's data, a part
 * lent for the run and the garage preview. The player data and GameData are read afresh at each
 * call, so a change there shows as soon as a caller asks again. The look functions depend on their
 * argument alone. The upgrade effect runs on one flag per part kind in GameData: callers test it,
 * spawn the effect and then clear it themselves, since spawning leaves the flag up.
 */
#include "garage/part_rules.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/res.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx::garage {

namespace {

constexpr int kGarageScene = 1;

// The lent part of `kind` while one is in use.
std::optional<int> LentPart(int kind) {
  PlayerDataManager* p = run::Player();
  // A single lent part is held together with its kind, so a lent exhaust leaves the engine at the
  // fitted one.
  if (!p || !p->useTemporaryPart || p->temporaryPartType != kind) return std::nullopt;
  return p->temporaryPart;
}

}  // namespace

std::optional<int> PreviewedPart(int kind) {
  if (run::ActiveSceneIndex() != kGarageScene || !GameData::data || !GameData::data->garageLevels) return std::nullopt;
  if (kind < 0 || kind >= static_cast<int>(GameData::data->garageLevels->size())) return std::nullopt;
  int32_t part = (*GameData::data->garageLevels)[static_cast<size_t>(kind)];
  // A negative entry means nothing of this kind is previewed; 0 is a real part, the first.
  if (part < 0) return std::nullopt;
  return part;
}

int EngineShown() {
  if (auto part = PreviewedPart(kEngine)) return *part;
  if (auto lent = LentPart(kEngine)) return *lent;
  PlayerDataManager* p = run::Player();
  return p ? p->selectedEngine : 0;
}

int ExhaustShown() {
  if (auto part = PreviewedPart(kExhaust)) return *part;
  if (auto lent = LentPart(kExhaust)) return *lent;
  PlayerDataManager* p = run::Player();
  return p ? p->selectedExhaust : 0;
}

int SuspensionShown() {
  PlayerDataManager* p = run::Player();
  int index = p ? p->selectedSuspension : 0;
  if (auto part = PreviewedPart(kSuspension)) index = *part;
  // Ten are assumed without a player. The lower limit is applied last, so a count of 0, which
  // makes last -1, still gives 0.
  int last = (p ? p->numberOfSuspensions : 10) - 1;
  return std::max(0, std::min(index, last));
}

// The tyre values are (part + 1) / 10 in single precision, so every boundary is compared in
// single precision too: 0.3f, not the double 0.3 that lies below it.
int WheelSizeFor(float t) {
  if (t <= 0.3f) return 0;
  if (t <= 0.6f) return 1;
  return 2;
}

int WheelSizeForPreview(int part) {
  if (part < 3) return 0;
  if (part <= 6) return 1;
  return 2;
}

bool BottomWanted(int level, float t) {
  if (level == 1) return t > 0.71f;
  if (level == 0) return t > 0.31f && t <= 0.71f;
  return false;
}

bool TireBackgroundWanted(int car) {
  switch (car) {
    case 0: case 2: case 3: case 5: case 6: case 7: case 8: case 9: return true;
    default: return false;
  }
}

// The cuts at 0.31, 0.71 and 0.81 lie just above a tenth, so 0.3, 0.7 and 0.8 fall on the lower
// side. Thus 0.7 is mid with chains and kMidHeavy, 0.8 is monster with neither chains nor spikes,
// 0.9 gains the chains and 1.0 the spikes too.
TireLook TireLookFor(float v) {
  using M = TireLook::Model;
  using S = TireLook::Spikes;
  TireLook look;
  if (v < 0.31f) {
    look.model = M::kBasic;
    look.spikes = v >= 0.3f ? S::kSmallHeavy : (v >= 0.2f ? S::kSmallSaw : S::kNone);
  } else if (v <= 0.71f) {
    look.model = M::kMid;
    look.chains = v >= 0.5f;
    look.spikes = v < 0.6f ? S::kNone : (v < 0.7f ? S::kMid : S::kMidHeavy);
  } else {
    look.model = M::kMonster;
    look.chains = v >= 0.81f;
    look.spikes = v >= 1.0f ? S::kMonster : S::kNone;
  }
  return look;
}

SuspensionLook SuspensionLookFor(int index) {
  index = std::clamp(index, 0, 9);
  // Handled apart because 9 / 3 would give model 3, one past the heavy model.
  if (index == 9) return {2, 3, true};
  // Within each model: yellow on the light frame, red on the dark one, blue on the light one.
  static constexpr SuspensionLook kStep[] = {{0, 1, false}, {0, 0, true}, {0, 2, false}};
  // Index 4 takes step 1 and model 1: the mid model with spring 0 and the dark frame.
  SuspensionLook look = kStep[index % 3];
  look.model = index / 3;
  return look;
}

bool OnGhostCar(const GameObject& o) {
  // The climb starts at the object itself, so a tag on the car's root covers whatever hangs below
  // it.
  for (const Transform* t = &o.transform(); t; t = t->Parent()) {
    if (t->gameObject().CompareTag("ghostcar")) return true;
  }
  return false;
}

void Show(GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

bool UpgradeEffectPending(int kind) {
  return GameData::data && kind >= 0 && kind < 4 && GameData::data->shouldShowUpgradeEffect[static_cast<size_t>(kind)];
}

void ClearUpgradeEffect(int kind) {
  if (GameData::data && kind >= 0 && kind < 4) GameData::data->shouldShowUpgradeEffect[static_cast<size_t>(kind)] = false;
}

void SpawnUpgradeEffect(World& world, const Vector3& at) {
  std::string name = kDefaultUpgradeEffect;
  const Res* res = GameData::data ? GameData::data->mResources : nullptr;
  if (res && res->miscellaneous.size() > 1 && !res->miscellaneous[1].empty()) name = res->miscellaneous[1];
  auto made = InstantiatePrefab(world, name);
  // A prefab that can't be made is only logged; the caller gets no sign of it and goes on to clear
  // the flag.
  if (!made) {
    log::Error("upgrade effect: " + made.error());
    return;
  }
  made.value()->transform().SetPosition(at);
  made.value()->transform().SetRotation(Quaternion::Identity());
}

}  // namespace zx::garage
