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
  if (GameEngine* engine = run::Engine()) engine->secondsSinceRaceStart = 0;
  StartRoutine(InitSoon());
}

Routine RacingTimer::InitSoon() {
  co_await WaitSeconds{0.5f};
  Init();
}

void RacingTimer::Init() {
  raceOpponent = LastActiveWithTag(gameObject().world(), "raceopponent");
  theDriver = LastActiveWithTag(gameObject().world(), "car");
  if (!theDriver || !timerText) return;
  timerText->SetEnabled(true);
  theTime = 0;
  timerText->text = Format(0);
}

void RacingTimer::Update() {
  GameEngine* engine = run::Engine();
  if (!timerText || !timerText->Enabled() || !engine) return;
  if (engine->secondsSinceRaceStart == theTime) return;
  theTime = engine->secondsSinceRaceStart;
  timerText->text = Format(theTime);
}

}  // namespace zx
