#pragma once

#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// What the failure screen says when the opponent got to the line first.
inline constexpr const char* kOpponentWonText = "The opponent won";

// An arena's race against a recorded drive: the start countdown, then who got to the line
// first. The opponent touches nothing, so the race is decided on the race clock: the player wins
// by crossing the line no later than the drive did, and loses the moment the clock passes the
// drive's finish. An arena run scores no level: it is run as a test drive.
class ArenaRace : public Behaviour {
  ZX_COMPONENT(ArenaRace, Behaviour)
 public:
  std::string opponentDrive = "arena-0";  // the drive in data/drives the opponent replays
  int countdownFrom = 3;                  // whole seconds before "GO!"
  Ref<Text> countdownText;
  bool playerWon = false;
  bool opponentWon = false;
  // The race clock at which the opponent's drive crossed the line; none while no finished drive
  // is loaded (then nobody can beat the player).
  std::optional<float> opponentFinish;

  // The race of the arena now running, if any.
  static ArenaRace* Current();

  static void Describe(TypeBuilder<ArenaRace>& t);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool Decided() const { return playerWon || opponentWon; }

 private:
  Routine Countdown();
  void Say(const std::string& words);
  void OpponentWins();
};

}  // namespace zx
