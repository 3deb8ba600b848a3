/*
 * Small behaviours that keep text labels current. The balance and percentage labels poll their
 * source and rebuild the string only when it differs from the last value shown; the level labels
 * are written once in Awake. The two fading labels share one scheme: a flag lets the fade start
 * once, a tween lowers the alpha, and a routine then deactivates the object.
 */
#include "screens/hud_labels.h"

#include <cmath>
#include <string>

#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/screen_text.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kFadeTime = 0.5f;
// Added to kFadeTime, so an object is deactivated 1.5 seconds after its fade starts.
constexpr float kGoneAfterFade = 1.0f;

// An assigned reference wins over a Text on the same object; the result can be null, which callers
// check.
Text* OwnText(const Component& c, const Ref<Text>& given) { return given ? given.Get() : c.GetComponent<Text>(); }

// Records the balance even when there is no Text, so Update does not retry every frame.
template <typename Label>
void ShowBalance(Label& label, int balance, int& shown) {
  Text* text = OwnText(label, label.theText);
  shown = balance;
  if (text) text->text = std::to_string(balance);
}

int Coins() { return run::Player() ? run::Player()->coins : 0; }
int Notes() { return run::Player() ? run::Player()->notes : 0; }

}  // namespace

void CoinsTextTotal::Describe(TypeBuilder<CoinsTextTotal>& t) { t.Field("theText", &CoinsTextTotal::theText); }
// Draws without comparing, since a balance equal to the counter's initial value would never count
// as a change in Update.
void CoinsTextTotal::Start() { ShowBalance(*this, Coins(), updatedCoinAmount); }
void CoinsTextTotal::Update() {
  if (Coins() != updatedCoinAmount) ShowBalance(*this, Coins(), updatedCoinAmount);
}

void NotesTextTotal::Describe(TypeBuilder<NotesTextTotal>& t) { t.Field("theText", &NotesTextTotal::theText); }
void NotesTextTotal::Start() { ShowBalance(*this, Notes(), updatedNotesAmount); }
void NotesTextTotal::Update() {
  if (Notes() != updatedNotesAmount) ShowBalance(*this, Notes(), updatedNotesAmount);
}

void PercentageText::Describe(TypeBuilder<PercentageText>& t) { t.Field("slider", &PercentageText::slider); }

void PercentageText::Start() {
  if (!slider) slider = gameObject().GetComponentInParent<Slider>();
  // Fills the label at once instead of waiting for the first frame.
  Update();
}

void PercentageText::Update() {
  Text* text = GetComponent<Text>();
  if (!slider || !text || slider->value == sliderVal) return;
  sliderVal = slider->value;
  // The cast cuts off the fraction: 0.999 shows 99%, and 100% appears only when the slider is
  // full.
  text->text = std::to_string(static_cast<int>(sliderVal * 100)) + "%";
}

void StartTextScript::Describe(TypeBuilder<StartTextScript>& t) {
  t.Field("showUntil", &StartTextScript::showUntil).Field("textComponent", &StartTextScript::textComponent);
}

void StartTextScript::Start() {
  if (!textComponent) textComponent = GetComponent<Text>();
}

void StartTextScript::Update() {
  if (startedTransition || Time::SinceLevelLoad() <= showUntil) return;
  startedTransition = true;
  StartRoutine(FadeAway());
}

Routine StartTextScript::FadeAway() {
  if (textComponent) {
    Tween::FadeTo(&textComponent->gameObject(), TweenArgs{}.Alpha(0).Time(kFadeTime).IgnoreTimeScale().IncludeChildren(false));
  }
  // Real time matches the tween, which ignores the time scale, so the label also goes away while
  // the game is paused.
  co_await WaitSecondsRealtime{kFadeTime + kGoneAfterFade};
  gameObject().SetActive(false);
}

void StartObjectivesFade::Describe(TypeBuilder<StartObjectivesFade>& t) {
  t.Field("showUntil", &StartObjectivesFade::showUntil);
}

void StartObjectivesFade::Update() {
  if (Time::SinceLevelLoad() > showUntil) DismissObjectives();
}

// Reached from Update once showUntil has passed, and from the HUD while forward is pressed;
// whichever comes first starts the fade.
void StartObjectivesFade::DismissObjectives() {
  if (startedTransition) return;
  startedTransition = true;
  StartRoutine(FadeAway());
}

Routine StartObjectivesFade::FadeAway() {
  Tween::FadeTo(&gameObject(), TweenArgs{}.Alpha(0).Time(kFadeTime).IgnoreTimeScale());
  co_await WaitSecondsRealtime{kFadeTime + kGoneAfterFade};
  gameObject().SetActive(false);
}

void TapToStartVisibility::Describe(TypeBuilder<TapToStartVisibility>& t) {
  t.Field("theChild", &TapToStartVisibility::theChild);
}

// Polled, so a child that gets deactivated elsewhere is back on at the next Update.
void TapToStartVisibility::Update() {
  if (theChild && !theChild->ActiveSelf()) theChild->SetActive(true);
}

void LevelNameScript::Describe(TypeBuilder<LevelNameScript>& t) {
  t.Field("levelNameText", &LevelNameScript::levelNameText);
}

void LevelNameScript::Awake() {
  Text* text = OwnText(*this, levelNameText);
  LevelDataManager* levels = run::Levels();
  if (!text || !levels) return;
  text->text = screens::LevelTitle(levels->CurrentTheme, levels->CurrentLevel, levels->GetLevelName());
}

void LevelCounter::Describe(TypeBuilder<LevelCounter>& t) { t.Field("levelCounter", &LevelCounter::levelCounter); }

void LevelCounter::Awake() {
  Text* text = OwnText(*this, levelCounter);
  LevelDataManager* levels = run::Levels();
  // CurrentLevel counts from 0, so the first level reads "Level: 1".
  if (text && levels) text->text = "Level: " + std::to_string(levels->CurrentLevel + 1);
}

void UpdateLevelTimeThreeStars::Awake() {
  Text* text = GetComponent<Text>();
  GameEngine* engine = run::Engine();
  // Without an engine at this point the label keeps the text it was set up with, as Awake is not
  // repeated.
  if (!text || !engine) return;
  text->text = engine->IsItRacingLevel() ? "*Beat the opponent!"
                                         : "*Complete level in " + screens::PlainNumber(engine->GoalTime()) + "s";
}

}  // namespace zx
