#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// The HUD line that says "Checkpoint!", "Front Flip" or "Back Flip": it pops in a little large
// and fades out.
class CheckpointTextScript : public Behaviour {
  ZX_COMPONENT(CheckpointTextScript, Behaviour)
 public:
  float showUntil = 1.5f;
  Ref<Text> textComponent;
  float scaleTo = 1.3f;
  float currentScale = 1;
  // The text whose shadow and whose outline fade with it (the text itself when it has them).
  Ref<Text> s;
  Ref<Text> ol;
  bool fading = false;
  float timeLeft = 1.5f;

  static constexpr const char* kCheckpoint = "Checkpoint!";
  static constexpr const char* kFrontFlip = "Front Flip";
  static constexpr const char* kBackFlip = "Back Flip";
  static constexpr int kSound = 7;

  static void Describe(TypeBuilder<CheckpointTextScript>& t);
  void Awake() override;
  void Update() override;

  void ShowCheckPointText();
  void ShowFrontFlipText();
  void ShowBackFlipText();

 private:
  void Show(const char* line, bool withSound);
  void StartFade();
  void Apply(float share);
};

}  // namespace zx
