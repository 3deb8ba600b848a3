#include "opponents/arena_race.h"

#include "core/game_engine.h"
#include "platform/ui/graphic.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

ArenaRace*& CurrentSlot() {
  static ArenaRace* race = nullptr;
  return race;
}

constexpr float kGoShownFor = 1;  // s "GO!" stays up

}  // namespace

ArenaRace* ArenaRace::Current() { return CurrentSlot(); }

void ArenaRace::Describe(TypeBuilder<ArenaRace>& t) {
  t.Field("opponentDrive", &ArenaRace::opponentDrive)
      .Field("countdownFrom", &ArenaRace::countdownFrom)
      .Field("countdownText", &ArenaRace::countdownText)
      .Field("playerWon", &ArenaRace::playerWon)
      .Field("opponentWon", &ArenaRace::opponentWon);
}

void ArenaRace::Awake() {
  CurrentSlot() = this;
  if (GameEngine* engine = run::Engine()) engine->isTestDriveGame = true;
}

// A restart's new arena may already have taken over; the flag is then still its.
void ArenaRace::OnDestroy() {
  if (CurrentSlot() != this) return;
  CurrentSlot() = nullptr;
  if (GameEngine* engine = run::Engine()) engine->isTestDriveGame = false;
}

void ArenaRace::Start() { StartRoutine(Countdown()); }

Routine ArenaRace::Countdown() {
  for (int n = countdownFrom; n > 0; --n) {
    Say(std::to_string(n));
    co_await WaitSeconds{1};
  }
  Say("GO!");
  if (GameEngine* engine = run::Engine()) engine->StartArenaRace();
  co_await WaitSeconds{kGoShownFor};
  Say("");
}

void ArenaRace::Say(const std::string& words) {
  Text* text = countdownText.Get();
  if (!text) return;
  text->text = words;
  text->SetEnabled(!words.empty());
}

// The player's crossing is looked at first: both in one frame go to the player when the clock
// says so.
void ArenaRace::Update() {
  GameEngine* engine = run::Engine();
  if (Decided() || !engine || !run::IsLive()) return;
  if (engine->raceWinnerTime > 0) {
    if (!opponentFinish || engine->raceWinnerTime <= *opponentFinish) {
      playerWon = true;
      // The success screen shows the time of a finished run; the arena scores none, so the run
      // is marked finished here rather than by the scoring.
      engine->levelFinished = true;
    } else {
      OpponentWins();
    }
    return;
  }
  if (engine->raceStarted && opponentFinish && engine->secondsSinceRaceStart > *opponentFinish) OpponentWins();
}

void ArenaRace::OpponentWins() {
  opponentWon = true;
  if (GameEngine* engine = run::Engine()) {
    engine->pressingNitroButton = engine->pressingForwardButton = engine->pressingBackwardButton = false;
    engine->pressingFlipforwardButton = engine->pressingFlipbackwardButton = false;
  }
  run::SetFailreason(FailReason::EUnspecifiedFail);
  LevelResultScreens* screens = LevelResultScreens::current;
  if (screens && !screens->FailedCanvasVisible()) screens->ToggleFailedCanvas();
}

}  // namespace zx
