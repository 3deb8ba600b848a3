/*
 * Declares scene behaviours for text labels and start-of-level hints. Those with an Update watch
 * their source from frame to frame, and the number labels keep a last-value field to compare
 * against. The level name, the level counter and the three-star times override just Awake, so they
 * get one chance to set themselves up. The two fading hints pair a showUntil time with a
 * startedTransition flag and a private routine that can spread the fade over several frames.
 */
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// Forward declarations are enough here because these types appear just as Ref targets; code that
// reaches through the refs needs the full UI headers.
class Graphic;
class Slider;
class Text;

// The player's coin balance, refreshed when it changes.
class CoinsTextTotal : public Behaviour {
  ZX_COMPONENT(CoinsTextTotal, Behaviour)
 public:
  Ref<Text> theText;
  int updatedCoinAmount = 0;
  static void Describe(TypeBuilder<CoinsTextTotal>& t);
  void Start() override;
  void Update() override;
};

class NotesTextTotal : public Behaviour {
  ZX_COMPONENT(NotesTextTotal, Behaviour)
 public:
  Ref<Text> theText;
  int updatedNotesAmount = 0;
  static void Describe(TypeBuilder<NotesTextTotal>& t);
  void Start() override;
  void Update() override;
};

// "73%" under a slider.
class PercentageText : public Behaviour {
  ZX_COMPONENT(PercentageText, Behaviour)
 public:
  Ref<Slider> slider;
  // Starts at -1 so that it differs from a slider standing at 0 or above.
  float sliderVal = -1;
  static void Describe(TypeBuilder<PercentageText>& t);
  void Start() override;
  void Update() override;
};

// A start text that fades out a moment after the level loads.
class StartTextScript : public Behaviour {
  ZX_COMPONENT(StartTextScript, Behaviour)
 public:
  float showUntil = 2;
  bool startedTransition = false;
  Ref<Text> textComponent;
  static void Describe(TypeBuilder<StartTextScript>& t);
  void Start() override;
  void Update() override;

 private:
  Routine FadeAway();
};

// The three-star objectives: fade out after a while, or at once when the player drives off.
class StartObjectivesFade : public Behaviour {
  ZX_COMPONENT(StartObjectivesFade, Behaviour)
 public:
  float showUntil = 3.5f;
  bool startedTransition = false;
  static void Describe(TypeBuilder<StartObjectivesFade>& t);
  void Update() override;
  // Public so that other code can ask for the dismissal, while the fade routine itself stays
  // private.
  void DismissObjectives();

 private:
  Routine FadeAway();
};

class TapToStartVisibility : public Behaviour {
  ZX_COMPONENT(TapToStartVisibility, Behaviour)
 public:
  Ref<GameObject> theChild;
  static void Describe(TypeBuilder<TapToStartVisibility>& t);
  void Update() override;
};

// "Arizona Level 3:\nGreat Jump".
class LevelNameScript : public Behaviour {
  ZX_COMPONENT(LevelNameScript, Behaviour)
 public:
  Ref<Text> levelNameText;
  static void Describe(TypeBuilder<LevelNameScript>& t);
  void Awake() override;
};

class LevelCounter : public Behaviour {
  ZX_COMPONENT(LevelCounter, Behaviour)
 public:
  Ref<Text> levelCounter;
  static void Describe(TypeBuilder<LevelCounter>& t);
  void Awake() override;
};

class UpdateLevelTimeThreeStars : public Behaviour {
  ZX_COMPONENT(UpdateLevelTimeThreeStars, Behaviour)
 public:
  void Awake() override;
};

}  // namespace zx
