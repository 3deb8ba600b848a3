/*
 * Small scene components around racing: the distance indicator, the car-against-train trigger, the
 * online entry with its lock hint, and a replay button. They share no state with each other and
 * work through the engine, the level data and the result screens. Most of these may be absent, so
 * they are tested before use, and a missing one means that step is skipped.
 */
#include "opponents/race_helpers.h"

#include <cmath>
#include <string>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "opponents/track_data_manager.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kShownBehind = 2;  // m the opponent must trail before the indicator shows

// Takes the last match when several objects carry the tag, and gives null when none does.
GameObject* LastActiveWithTag(World& world, const char* tag) {
  std::vector<GameObject*> all = world.FindAllWithTag(tag);
  return all.empty() ? nullptr : all.back();
}

// The car is made of several tagged objects, and whichever touches the trigger first counts as the
// car.
bool IsCarPart(const GameObject& o) {
  return o.CompareTag("car") || o.CompareTag("carmainframe") || o.CompareTag("carfront") || o.CompareTag("carback");
}

}  // namespace

// OpponentTracker

void OpponentTracker::Describe(TypeBuilder<OpponentTracker>& t) {
  t.Field("arrowImg", &OpponentTracker::arrowImg).Field("distanceText", &OpponentTracker::distanceText);
}

void OpponentTracker::Start() {
  Show(false);
  StartRoutine(FindCarsSoon());
}

// The cars are in place half a second into the level.
Routine OpponentTracker::FindCarsSoon() {
  co_await WaitSeconds{0.5f};
  World& world = gameObject().world();
  GameObject* opponent = LastActiveWithTag(world, "raceopponent");
  // A ghost is followed only when there is no race opponent.
  if (!opponent) opponent = LastActiveWithTag(world, "ghostcar");
  raceOpponent = opponent;
  theDriver = LastActiveWithTag(world, "car");
  // The search is not repeated: if either car is missing now, LateUpdate keeps returning early and
  // the indicator stays hidden.
  if (!raceOpponent || !theDriver) co_return;
  distance = static_cast<int32_t>(theDriver->transform().Position().x - raceOpponent->transform().Position().x);
  Show(true);
}

void OpponentTracker::LateUpdate() {
  GameObject* opponent = raceOpponent.Get();
  GameObject* driver = theDriver.Get();
  if (!opponent || !driver) return;
  // Measured along x alone, and positive while the player is ahead. A driver at 57.9 and an
  // opponent at 50 give 7.9, shown as "7 meters"; a gap of exactly 2 is still hidden.
  float gap = driver->transform().Position().x - opponent->transform().Position().x;
  if (gap <= kShownBehind) {
    Show(false);
    return;
  }
  distance = static_cast<int32_t>(std::trunc(gap));
  if (Text* text = distanceText.Get()) text->text = std::to_string(distance) + " meters";
  Show(true);
}

void OpponentTracker::Show(bool shown) {
  if (Image* arrow = arrowImg.Get()) arrow->SetEnabled(shown);
  if (Text* text = distanceText.Get()) text->SetEnabled(shown);
}

// CheckWinnerScript

void CheckWinnerScript::Describe(TypeBuilder<CheckWinnerScript>& t) {
  t.Field("carWon", &CheckWinnerScript::carWon).Field("trainWon", &CheckWinnerScript::trainWon);
}

void CheckWinnerScript::OnTriggerEnter(Collider& other) {
  // The first arrival decides; once either flag is set, later entries change nothing.
  if (carWon || trainWon) return;
  GameObject& o = other.gameObject();
  if (IsCarPart(o)) {
    carWon = true;
    return;
  }
  // Anything else that enters leaves the race open.
  if (!o.CompareTag("train")) return;
  trainWon = true;
  run::SetFailreason(FailReason::ETrainWon);
  LevelResultScreens* screens = LevelResultScreens::current;
  // The call is a toggle, so it is made only while the failure canvas is not showing.
  if (screens && !screens->FailedCanvasVisible()) screens->ToggleFailedCanvas();
}

// OnlineRacingHandler

void OnlineRacingHandler::Describe(TypeBuilder<OnlineRacingHandler>& t) {
  t.Message("LaunchFirstOnlineLevel", &OnlineRacingHandler::LaunchFirstOnlineLevel);
}

void OnlineRacingHandler::LaunchOnlineLevel(int32_t OnlineLevelNumber) {
  if (OnlineLevelNumber != 0) return;
  SceneManager& scenes = gameObject().world().Scenes();
  // Scene indexes start at 0, so with 12 scenes the last is 11. The target is noted before the
  // loading scene is requested.
  if (GameEngine* engine = run::Engine()) engine->currentSceneToLoad = scenes.SceneCount() - 1;
  scenes.LoadScene("LoadingScene");
}

// OnlineLockedHandler

void OnlineLockedHandler::Describe(TypeBuilder<OnlineLockedHandler>& t) {
  t.Field("helperChild", &OnlineLockedHandler::helperChild);
}

void OnlineLockedHandler::Start() {
  LevelDataManager* levels = run::Levels();
  GameObject* hint = helperChild.Get();
  // Looked at once, at start; without level data the hint stays as it is.
  if (hint && levels && levels->GetLevelOpen(Theme::EArizona, 9)) hint->SetActive(false);
}

// nauhoitus

void nauhoitus::Describe(TypeBuilder<nauhoitus>& t) { t.Message("ReplayPressed", &nauhoitus::ReplayPressed); }

void nauhoitus::ReplayPressed() {
  // Does nothing until both the game data and its track manager exist.
  if (GameData::data && GameData::data->mTrackDataManager) GameData::data->mTrackDataManager->lataa();
}

}  // namespace zx
