#include "screens/racing_timer.h"

#include <cstdio>

#include "core/game_engine.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

GameObject* LastActiveWithTag(World& world, const char* tag) {
  std::vector<GameObject*> all = world.FindAllWithTag(tag);
  return all.empty() ? nullptr : all.back();
}

}  // namespace

void RacingTimer::Describe(TypeBuilder<RacingTimer>& t) { t.Field("timerText", &RacingTimer::timerText); }

std::string RacingTimer::Format(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fs", static_cast<double>(seconds));
  return text;
}

void RacingTimer::Start() {
  if (run::ActiveSceneIndex() <= 1) return;
  inLevel_ = true;
  if (GameEngine* engine = run::Engine()) engine->secondsSinceRaceStart = 0;
}

// A one-off look a moment after the start found no car when the HUD was hidden then (a hidden
// object's routines stop), and the clock stayed empty for the whole run.
void RacingTimer::Init() {
  World& world = gameObject().world();
  if (searchedAt_ == world.HierarchyRevision()) return;
  searchedAt_ = world.HierarchyRevision();
  raceOpponent = LastActiveWithTag(world, "raceopponent");
  theDriver = LastActiveWithTag(world, "car");
  if (!theDriver || !timerText) return;
  timerText->SetEnabled(true);
  GameEngine* engine = run::Engine();
  theTime = engine ? engine->secondsSinceRaceStart : 0.0f;
  timerText->text = Format(theTime);
}

void RacingTimer::Update() {
  if (inLevel_ && (!theDriver || !theDriver->ActiveInHierarchy())) Init();
  GameEngine* engine = run::Engine();
  if (!timerText || !timerText->Enabled() || !engine) return;
  if (engine->secondsSinceRaceStart == theTime) return;
  theTime = engine->secondsSinceRaceStart;
  timerText->text = Format(theTime);
}

}  // namespace zx
