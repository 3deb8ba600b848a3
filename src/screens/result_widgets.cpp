/*
 * Animates the parts of the result screens: finish time, coin count, stars, theme sliders and the
 * coin rain. The time, coin and star widgets poll the engine in Update and hold still until the
 * level is scored; the two texts then fill in once, while earned stars fade and grow in after
 * their wait. The sliders are set once in Awake, and a coin burst starts when nappi is set.
 * ResultWidgetsAtRest looks over a whole overlay and tells whether this motion has stopped.
 */
#include "screens/result_widgets.h"

#include <cmath>

#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"
#include "platform/services/random.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "screens/screen_text.h"
#include "screens/screen_util.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

bool RunScored() {
  GameEngine* engine = run::Engine();
  return engine && engine->levelFinished;
}

void SlideFromSide(Text* text, float offset) {
  if (!text) return;
  GameObject& obj = text->gameObject();
  Tween::MoveFrom(&obj, TweenArgs{}
                            .Position(obj.transform().localPosition + Vector3(offset, 0, 0))
                            .IsLocal()
                            .Time(1)
                            .Ease(EaseType::EaseOutExpo));
}

Slider* SliderOf(const Component& c) { return c.GetComponent<Slider>(); }

constexpr float kAfterBurst = 1.5f;

// Closer than this to its place, a star looks settled.
constexpr float kStarRestAlpha = 0.01f;
// A share of the star's full size: for a scale of (1, 1, 1), whose length is about 1.73, it allows
// a distance of about 0.017.
constexpr float kStarRestScale = 0.01f;

// An unearned star counts as at rest, since Update does not move it. The tolerances are needed
// because a Lerp step usually covers only part of the gap, so colour and scale close in on their
// targets without quite landing.
bool StarAtRest(const StarAction& star) {
  GameEngine* engine = run::Engine();
  if (!star.starImg || !RunScored() || engine->AmountOfStars() < star.starNumber) return true;
  float scaleOff = Distance(star.transform().localScale, star.originalScale);
  return star.starImg->color.a >= star.originalColor.a - kStarRestAlpha &&
         scaleOff <= kStarRestScale * star.originalScale.Magnitude();
}

// An inactive object ends the search with a yes, whatever tweens it or its children still hold.
bool NoTweens(const GameObject& obj) {
  if (!obj.ActiveInHierarchy()) return true;
  if (Tween::Count(&obj) > 0) return false;
  for (const Transform* child : obj.transform().Children()) {
    if (!NoTweens(child->gameObject())) return false;
  }
  return true;
}

template <typename T, typename Pred>
bool All(const GameObject& root, Pred atRest) {
  for (const T* widget : root.GetComponentsInChildren<T>()) {
    if (!atRest(*widget)) return false;
  }
  return true;
}

}  // namespace

// On an unscored run the time and coin texts count as resting, because they would not fill in; a
// scored run waits for them. A rain with nappi set is still busy even before its first coin
// appears.
bool ResultWidgetsAtRest(const GameObject& root) {
  bool scored = RunScored();
  return NoTweens(root) &&
         All<Animator>(root, [](const Animator& a) { return a.AtRest(); }) &&
         All<StarAction>(root, StarAtRest) &&
         All<SuccessTime>(root, [scored](const SuccessTime& s) { return s.isCalled || !scored; }) &&
         All<SuccessCoinText>(root, [scored](const SuccessCoinText& c) { return c.theTextIsSet || !scored; }) &&
         All<CoinRainAnimation>(root, [](const CoinRainAnimation& r) { return r.coins.empty() && !r.nappi; });
}

void SuccessTime::Describe(TypeBuilder<SuccessTime>& t) {
  t.Field("text1", &SuccessTime::text1).Field("text2", &SuccessTime::text2);
}

void SuccessTime::Update() {
  if (isCalled || !RunScored()) return;
  isCalled = true;
  std::string shown = screens::FinishTime(run::Engine()->raceWinnerTime);
  if (text1) text1->text = shown;
  if (text2) text2->text = shown;
  // Seven tenths of the canvas width each way: on a canvas 1000 units wide text1 starts 700 to one
  // side and text2 700 to the other, and both slide to where they stand now.
  float across = screens::CanvasUnitsOnScreen(gameObject()).x * 0.7f;
  SlideFromSide(text1.Get(), across);
  SlideFromSide(text2.Get(), -across);
}

void SuccessCoinText::Describe(TypeBuilder<SuccessCoinText>& t) { t.Field("theText", &SuccessCoinText::theText); }

void SuccessCoinText::Update() {
  if (theTextIsSet || !RunScored()) return;
  // Set even when no text is found, or ResultWidgetsAtRest would keep waiting for this widget.
  theTextIsSet = true;
  if (!theText) theText = GetComponent<Text>();
  GameEngine* engine = run::Engine();
  if (theText) theText->text = screens::CoinsOutOf(engine->singleRunCoins, engine->singleRunCoinsAmountToCollect);
}

void StarAction::Describe(TypeBuilder<StarAction>& t) {
  t.Field("isTrophy", &StarAction::isTrophy)
      .Field("waitForAction", &StarAction::waitForAction)
      .Field("starNumber", &StarAction::starNumber)
      .Field("starSoundSource", &StarAction::starSoundSource)
      .Field("starImg", &StarAction::starImg);
}

void StarAction::Start() {
  LevelDataManager* levels = run::Levels();
  bool racing = levels && levels->CurrentTheme == Theme::ERacing;
  // Trophies are seen only on racing levels and stars only on the others; the switch is made on
  // the parent.
  if (Transform* parent = transform().Parent()) screens::Show(&parent->gameObject(), racing == isTrophy);
  if (!starImg) starImg = GetComponent<Image>();
  if (!starImg) return;
  originalColor = starImg->color;
  originalScale = transform().localScale;
  starImg->color.a = 0;
  transform().localScale = originalScale * kStartScale;
}

void StarAction::Update() {
  GameEngine* engine = run::Engine();
  if (!starImg || !RunScored() || engine->AmountOfStars() < starNumber) return;
  float dt = Time::DeltaTime();
  waitedToStart += dt;
  if (waitedToStart <= waitForAction) return;
  // Clamped so that a long frame lands on the target instead of overshooting it.
  float step = mathf::Clamp01(kSettleRate * dt);
  starImg->color = Lerp(starImg->color, originalColor, step);
  transform().localScale = Lerp(transform().localScale, originalScale, step);
  if (soundPlayed || starImg->color.a <= kSoundAlpha) return;
  soundPlayed = true;
  if (starSoundSource) starSoundSource->Play();
}

void StarsCollectedSlider::Describe(TypeBuilder<StarsCollectedSlider>& t) {
  t.Field("levelTheme", &StarsCollectedSlider::levelTheme);
}

void StarsCollectedSlider::Awake() {
  Slider* slider = SliderOf(*this);
  LevelDataManager* levels = run::Levels();
  int possible = LevelDataManager::PossibleStarsOfTheme(levelTheme);
  if (!slider || !levels || possible <= 0) return;
  slider->SetValue(static_cast<float>(levels->StarsAchievedFromTheme(levelTheme)) / static_cast<float>(possible));
}

void CompletedSlider::Describe(TypeBuilder<CompletedSlider>& t) { t.Field("levelTheme", &CompletedSlider::levelTheme); }

void CompletedSlider::Awake() {
  Slider* slider = SliderOf(*this);
  LevelDataManager* levels = run::Levels();
  if (slider && levels) slider->SetValue(levels->PercentageLevelsCompleted(levelTheme));
}

void CoinRainAnimation::Describe(TypeBuilder<CoinRainAnimation>& t) {
  t.Field("startPostition", &CoinRainAnimation::startPostition)
      .Field("endPosition", &CoinRainAnimation::endPosition)
      .Field("coin", &CoinRainAnimation::coin)
      .Field("waitTime", &CoinRainAnimation::waitTime)
      .Field("timeScaler", &CoinRainAnimation::timeScaler)
      .Field("spread", &CoinRainAnimation::spread)
      .Field("burstcoins", &CoinRainAnimation::burstcoins)
      .Field("nappi", &CoinRainAnimation::nappi)
      .Field("initialSpread", &CoinRainAnimation::initialSpread)
      .Field("ajanhidastus", &CoinRainAnimation::ajanhidastus)
      .Field("skaalaus", &CoinRainAnimation::skaalaus)
      .Field("rotate", &CoinRainAnimation::rotate);
}

void CoinRainAnimation::Update() {
  if (nappi) {
    nappi = false;
    Burst(burstcoins, 1);
  }
  // Runs backwards so that erasing a coin does not shift the ones still to be visited.
  for (size_t i = coins.size(); i-- > 0;) {
    Move(coins[i]);
    if (coins[i].t <= 1) continue;
    if (coins[i].go) gameObject().world().Destroy(coins[i].go.Get());
    coins.erase(coins.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Spreads the coins over four fifths of the given time: 20 coins in 1 s come 0.04 s apart. This
// overwrites a waitTime set in the scene, and the early return keeps zero out of the division.
void CoinRainAnimation::Burst(int coinAmount, float time) {
  if (coinAmount <= 0) return;
  waitTime = time * 0.8f / static_cast<float>(coinAmount);
  StartRoutine(Spawn(coinAmount));
}

Routine CoinRainAnimation::Spawn(int coinAmount) {
  for (int i = 0; i < coinAmount; ++i) {
    SpawnOne();
    co_await WaitSeconds{waitTime};
  }
  co_await WaitSeconds{kAfterBurst};
}

void CoinRainAnimation::SpawnOne() {
  if (!coin) return;
  GameObject* made = gameObject().world().Instantiate(*coin, &transform());
  auto* rect = made->GetComponent<RectTransform>();
  if (!rect) return;
  CoinPath path;
  path.go = made;
  path.rt = rect;
  path.s = made->transform().localScale * Random::Range(0.85f, 0.9f);
  made->transform().localScale = path.s;
  float r = Random::Range(-initialSpread, initialSpread);
  path.start = startPostition + Vector2(r, r);
  path.finish = endPosition;
  path.ry = Random::Range(0.5f, 3.0f);
  path.rz = Random::Range(0.5f, 3.0f);
  path.y = Random::Range(-1.0f, 1.0f) * (path.start - path.finish).Magnitude() * spread;
  rect->anchorMin = rect->anchorMax = path.start;
  made->SetActive(true);
  coins.push_back(path);
}

// A coin's t runs from 0 to 1 between start and finish; w is 0 at both ends and -0.25 halfway, and
// it drives the sideways bend, the scale and the speed. From (0, 0) to (1, 0) with y at 0.4 the
// halfway point is (0.5, -0.1). There the scale has grown by skaalaus / 4 and the speed has
// dropped by ajanhidastus / 4, so ajanhidastus must stay below 4 for the coin to keep moving.
void CoinRainAnimation::Move(CoinPath& path) {
  if (!path.rt) {
    // Beyond 1, so Update drops the entry in the same pass.
    path.t = 2;
    return;
  }
  Vector2 d = path.finish - path.start;
  float w = path.t * path.t - path.t;
  Vector2 at = path.start * (1 - path.t) + path.finish * path.t + Vector2(-d.y, d.x) * (w * path.y);
  path.rt->anchorMin = path.rt->anchorMax = at;
  path.go->transform().localScale = path.s * (1 - skaalaus * w);
  if (rotate) {
    // Wraps at 90 and stays within 5 to 85 degrees, so the coin never turns fully edge-on: a rate
    // of 2 at t 0.75 gives 135, which wraps to 45.
    auto angle = [&](float rate) { return std::clamp(std::fmod(rate * path.t * 90, 90.0f), 5.0f, 85.0f); };
    path.go->transform().SetLocalEulerAngles({0, angle(path.ry), angle(path.rz)});
  }
  path.t += Time::DeltaTime() * timeScaler * (ajanhidastus * w + 1);
}

}  // namespace zx
