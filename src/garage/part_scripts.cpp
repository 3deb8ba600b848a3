/*
 * Keeps the models of a car's parts in step with the player's choice by polling: each behaviour's
 * Start launches a routine that refreshes, waits and refreshes again without end. A refresh asks
 * the garage rules which part is due, compares it with the level this object stands for and
 * switches its child on or off. The behaviours never talk to one another; several models of one
 * part agree because they all put the same question. Engines and exhausts also share the upgrade
 * flag, which the first matching model to refresh uses up.
 */
#include "garage/part_scripts.h"

#include "garage/part_rules.h"
#include "platform/scene/world.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// The level is tested first, so the climb through the parents is made only in an arena or racing
// level.
bool GhostInRace(const GameObject& o) {
  return (run::InArena() || run::InRacingLevel()) && garage::OnGhostCar(o);
}

// Shows the model when wanted; the one shown after a purchase of its kind spawns the upgrade
// effect and clears it, so the effect comes once, at the new part.
void ShowPart(GameObject* model, bool wanted, int kind) {
  if (!model) return;
  garage::Show(model, wanted);
  // Show has just made the active state equal to wanted, so models that aren't wanted leave here
  // and the flag stays up for the one that is.
  if (!model->ActiveSelf() || !garage::UpgradeEffectPending(kind)) return;
  garage::SpawnUpgradeEffect(model->world(), model->transform().Position());
  garage::ClearUpgradeEffect(kind);
}

}  // namespace

void SetEngineVisible::Describe(TypeBuilder<SetEngineVisible>& t) {
  t.Field("LevelOfEngine", &SetEngineVisible::LevelOfEngine)
      .Field("theChild", &SetEngineVisible::theChild)
      .Field("useGhostOpponentImprovements", &SetEngineVisible::useGhostOpponentImprovements);
}

void SetEngineVisible::Start() {
  // Decided once, at Start: a ghost tag given to the car later would not be noticed.
  useGhostOpponentImprovements = GhostInRace(gameObject());
  StartRoutine(Check());
}

void SetEngineVisible::Refresh() {
  bool wanted = !useGhostOpponentImprovements && LevelOfEngine == garage::EngineShown();
  ShowPart(theChild.Get(), wanted, garage::kEngine);
}

Routine SetEngineVisible::Check() {
  for (;;) {
    // Refreshing before the wait spares the model a first half second in whatever state the scene
    // left it.
    Refresh();
    co_await WaitSeconds{0.5f};
  }
}

void SetExhaustPipeVisible::Describe(TypeBuilder<SetExhaustPipeVisible>& t) {
  t.Field("LevelOfExhaustPipe", &SetExhaustPipeVisible::LevelOfExhaustPipe)
      .Field("theChild", &SetExhaustPipeVisible::theChild)
      .Field("useGhostOpponentImprovements", &SetExhaustPipeVisible::useGhostOpponentImprovements);
}

void SetExhaustPipeVisible::Start() {
  useGhostOpponentImprovements = GhostInRace(gameObject());
  StartRoutine(Check());
}

void SetExhaustPipeVisible::Refresh() {
  ShowPart(theChild.Get(), LevelOfExhaustPipe == garage::ExhaustShown(), garage::kExhaust);
}

Routine SetExhaustPipeVisible::Check() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{0.5f};
  }
}

void SetWheelVisible::Describe(TypeBuilder<SetWheelVisible>& t) {
  t.Field("LevelOfWheel", &SetWheelVisible::LevelOfWheel).Field("theChild", &SetWheelVisible::theChild);
}

void SetWheelVisible::Start() { StartRoutine(Check()); }

void SetWheelVisible::Refresh() {
  auto previewed = garage::PreviewedPart(garage::kTires);
  // The two sources use different scales: a preview is a part index, the fitted tyre a value in
  // tenths. Part 2 and value 0.3 are the same tyre, and both give size 0.
  int size = previewed ? garage::WheelSizeForPreview(*previewed) : garage::WheelSizeFor(run::TireValue());
  garage::Show(theChild.Get(), LevelOfWheel == size);
}

Routine SetWheelVisible::Check() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{1.0f};
  }
}

void SetMonsterBottom::Describe(TypeBuilder<SetMonsterBottom>& t) {
  t.Field("LevelOfBottom", &SetMonsterBottom::LevelOfBottom).Field("theChild", &SetMonsterBottom::theChild);
}

void SetMonsterBottom::Start() { StartRoutine(Check()); }

void SetMonsterBottom::Refresh() {
  tiresSetting = run::TireValue();
  // At 0.3 neither bottom shows, at 0.5 only bottom 0, at 0.8 only bottom 1.
  garage::Show(theChild.Get(), garage::BottomWanted(LevelOfBottom, tiresSetting));
}

Routine SetMonsterBottom::Check() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{0.1f};
  }
}

void SetTireSettingBG::Describe(TypeBuilder<SetTireSettingBG>& t) { t.Field("theChild", &SetTireSettingBG::theChild); }

void SetTireSettingBG::Start() { StartRoutine(Check()); }

void SetTireSettingBG::Refresh() {
  // The rule lists the cars that have the background, so a car number it doesn't know hides it.
  garage::Show(theChild.Get(), garage::TireBackgroundWanted(static_cast<int>(run::SelectedCar())));
}

Routine SetTireSettingBG::Check() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{0.5f};
  }
}

}  // namespace zx
