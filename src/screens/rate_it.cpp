/*
 * Runs the rating prompt and the pop of its stars. Awake hides the canvas; each Show call then
 * moves a counter, held in Settings and written to Prefs, and raises the canvas when the counter
 * stands at ShowFreq. From there the player either dismisses the prompt, which lets the cycle go
 * on, or sets the never-show flag by declining or by going to the review.
 */
#include "screens/rate_it.h"

#include "core/game_data.h"
#include "core/settings.h"
#include "platform/prefs/prefs.h"
#include "platform/services/review.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "vehicle/level_run.h"

namespace zx {

void RateIt::Describe(TypeBuilder<RateIt>& t) {
  t.Field("canvas", &RateIt::canvas)
      .Field("starIcons", &RateIt::starIcons)
      .Field("ShowFreq", &RateIt::ShowFreq)
      .Message("DismissRateIt", &RateIt::DismissRateIt)
      .Message("LaunchReviewSite", &RateIt::LaunchReviewSite)
      .Message("NeverShowAgain", &RateIt::NeverShowAgain);
}

void RateIt::Awake() {
  if (!canvas) canvas = GetComponent<Canvas>();
  if (canvas) canvas->SetEnabled(false);
}

void RateIt::OnEnable() { PulseStars(); }

void RateIt::Show() {
  Settings* settings = run::GameSettings();
  if (!settings) return;
  int count = settings->showRateItAgain;
  if (!settings->neverShowRateItAgain && count == ShowFreq && canvas) {
    canvas->SetEnabled(true);
    PulseStars();
  }
  // The counter moves on even when the prompt stays hidden. With ShowFreq at 10 it runs from 0 to
  // 10, the prompt comes up at 10, and then 10 + 1 > 10 puts it back to 0.
  settings->showRateItAgain = count + 1 > ShowFreq ? 0 : count + 1;
  Prefs::SetInt("ShowRateItSince", settings->showRateItAgain);
}

// Up to 1.5 in 0.1 s, back to 1 in 0.2 s, each with an ease-out; one value tween per icon so the
// two halves never replace each other.
void RateIt::PulseStars() {
  constexpr float kUp = 0.1f, kDown = 0.2f, kStagger = 0.07f;
  for (size_t i = 0; i < starIcons.size(); ++i) {
    GameObject* icon = starIcons[i].Get();
    if (!icon) continue;
    Ref<GameObject> target = icon;
    auto scaleAt = [target](float t) {
      if (!target) return;
      auto easeOut = [](float x) { return 1 - (1 - x) * (1 - x); };
      float s = t < kUp ? 1 + 0.5f * easeOut(t / kUp) : 1.5f - 0.5f * easeOut((t - kUp) / kDown);
      target->transform().localScale = {s, s, 1};
    };
    Tween::ValueTo(icon, 0, kUp + kDown,
                   TweenArgs{}.Time(kUp + kDown).Delay(kStagger * static_cast<float>(i)).Ease(EaseType::Linear)
                       .IgnoreTimeScale().OnUpdate(scaleAt));
  }
}

void RateIt::DismissRateIt() {
  if (canvas) canvas->SetEnabled(false);
}

void RateIt::LaunchReviewSite() {
  ReviewFlow& review = ReviewFlow::Current();
  if (review.RequestReviewInfo()) review.LaunchReviewFlow();
  review.ForgetReviewInfo();
  // Asking for the review counts as the answer even if no review info came back, so the prompt is
  // not raised again.
  NeverShowAgain();
}

void RateIt::NeverShowAgain() {
  if (Settings* settings = run::GameSettings()) settings->neverShowRateItAgain = true;
  Prefs::SetInt("NeverRateIt", 1);
  DismissRateIt();
}

}  // namespace zx
