#include "screens/checkpoint_text.h"

#include "core/game_engine.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "vehicle/level_run.h"

namespace zx {

void CheckpointTextScript::Describe(TypeBuilder<CheckpointTextScript>& t) {
  t.Field("showUntil", &CheckpointTextScript::showUntil)
      .Field("textComponent", &CheckpointTextScript::textComponent)
      .Field("scaleTo", &CheckpointTextScript::scaleTo)
      .Field("s", &CheckpointTextScript::s)
      .Field("ol", &CheckpointTextScript::ol)
      .Message("ShowCheckPointText", &CheckpointTextScript::ShowCheckPointText)
      .Message("ShowFrontFlipText", &CheckpointTextScript::ShowFrontFlipText)
      .Message("ShowBackFlipText", &CheckpointTextScript::ShowBackFlipText);
}

// Hidden by its text, not its object: the car finds the widget by tag, which needs it active.
void CheckpointTextScript::Awake() {
  showUntil = 1.5f;
  if (!textComponent) textComponent = GetComponent<Text>();
  Text* text = textComponent.Get();
  if (!s && text && text->shadow) s = text;
  if (!ol && text && text->outline) ol = text;
  if (text) text->SetEnabled(false);
}

void CheckpointTextScript::ShowCheckPointText() { Show(kCheckpoint, true); }
void CheckpointTextScript::ShowFrontFlipText() { Show(kFrontFlip, true); }
void CheckpointTextScript::ShowBackFlipText() { Show(kBackFlip, false); }

void CheckpointTextScript::Show(const char* line, bool withSound) {
  if (Text* text = textComponent.Get()) {
    text->text = line;
    text->bestFit = true;
    text->SetEnabled(true);
  }
  StartFade();
  if (!withSound) return;
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(kSound);
}

void CheckpointTextScript::StartFade() {
  fading = true;
  timeLeft = showUntil;
  Apply(1);
}

void CheckpointTextScript::Update() {
  if (!fading) return;
  timeLeft -= Time::DeltaTime();
  if (timeLeft < 0) {
    timeLeft = 0;
    fading = false;
  }
  Apply(showUntil > 0 ? timeLeft / showUntil : 0);
}

// White text with a black shadow and outline at `share` of full strength; the line starts
// `scaleTo` times its size and shrinks back as it fades.
void CheckpointTextScript::Apply(float share) {
  if (Text* text = textComponent.Get()) text->color = Color(1, 1, 1, share);
  if (Text* shadow = s.Get()) shadow->shadowColor = Color(0, 0, 0, share);
  if (Text* outline = ol.Get()) outline->outlineColor = Color(0, 0, 0, share);
  currentScale = 1 + (scaleTo - 1) * share;
  transform().localScale = Vector3(currentScale, currentScale, 1);
}

}  // namespace zx
