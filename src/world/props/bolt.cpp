/*
 * Runs a bolt that shuttles between two ends, and the tickers that swing when it slams. Start
 * begins the first leg with Move; when its tween ends, ApplySlam starts the opposite leg, so each
 * slam keeps the cycle going. ApplySlam also messages the tickers and sets up the camera shake,
 * which LateUpdate plays out. Awake has to come first, as it makes the sound sources and records
 * the block's starting x.
 */
#include "world/props/bolt.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"
#include "platform/services/random.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"

namespace zx {

namespace {

AudioSource* MakeSource(GameObject& owner, const std::string& clip) {
  auto* source = owner.AddComponent<AudioSource>();
  source->clip = clip;
  source->playOnAwake = false;
  source->spatialBlend = 1;
  source->maxDistance = 120;
  return source;
}

// -1..1, the same run of values for the same seed.
float Jitter(uint32_t& seed) {
  // The seed wraps modulo 2^32. Its top 24 bits over 2^23 give 0 up to just under 2, so taking 1
  // off gives -1 up to just under 1.
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

}  // namespace

// Ticker

void Ticker::Describe(TypeBuilder<Ticker>& t) {
  t.Field("squeak", &Ticker::squeak).Message("Slam", &Ticker::Slam);
}

void Ticker::Awake() { source_ = MakeSource(gameObject(), squeak); }

void Ticker::Slam(int amount) {
  Tween::PunchRotation(&gameObject(), TweenArgs().Amount({0, static_cast<float>(amount), 0}).Time(2));
  if (AudioSource* s = source_.Get()) {
    s->pitch = Random::Range(0.9f, 1.0f);
    s->volume = Random::Range(0.5f, 1.0f);
    s->Play();
  }
}

// Bolt

void Bolt::Describe(TypeBuilder<Bolt>& t) {
  t.Field("ticker1", &Bolt::ticker1)
      .Field("ticker2", &Bolt::ticker2)
      .Field("ticker3", &Bolt::ticker3)
      .Field("left", &Bolt::left)
      .Field("right", &Bolt::right)
      .Field("slide", &Bolt::slide)
      .Field("impact", &Bolt::impact)
      .Field("block", &Bolt::block)
      .Field("travel", &Bolt::travel);
}

void Bolt::Awake() {
  slideSource_ = MakeSource(gameObject(), slide);
  impactSource_ = MakeSource(gameObject(), impact);
  // This x stands for the left end: ApplySlide adds 0 there and the full travel at the right end.
  if (block) blockStartX_ = block->transform().localPosition.x;
  shakeSeed_ = static_cast<uint32_t>(gameObject().InstanceId() * 2654435761u) | 1u;
}

void Bolt::Start() { Move("right"); }

void Bolt::Move(const std::string& direction) {
  bool toRight = direction == "right";
  TweenArgs args;
  args.Time(kLegTime).Delay(kLegDelay).Ease(EaseType::EaseInExpo);
  args.OnUpdate([this](float v) { ApplySlide(v); });
  args.OnComplete([this, direction] { ApplySlam(direction); });
  Tween::ValueTo(&gameObject(), toRight ? left : right, toRight ? right : left, std::move(args));
  // Both sounds are timed from the start of the leg, delay included. A leg lasts 0.5 + 1.4 = 1.9
  // s, so the impact sound at 1.85 s leads the slam by 0.05 s.
  StartRoutine(PlayAfter(kSlideSoundAt, slideSource_));
  StartRoutine(PlayAfter(kImpactSoundAt, impactSource_));
}

Routine Bolt::PlayAfter(float seconds, Ref<AudioSource> source) {
  co_await WaitSeconds{seconds};
  if (AudioSource* s = source.Get()) s->Play();
}

void Bolt::ApplySlide(float value) {
  if (!block || right == left) return;
  // With the default ends a value of -25.17 gives f = 0.5, half the travel. Equal ends would
  // divide by zero, hence the return above.
  float f = (value - left) / (right - left);
  block->transform().localPosition.x = blockStartX_ + travel * f;
}

void Bolt::ApplySlam(const std::string& direction) {
  bool arrivedLeft = direction == "left";
  Move(arrivedLeft ? "right" : "left");
  const int amounts[3] = {arrivedLeft ? 45 : -25, arrivedLeft ? 35 : -35, arrivedLeft ? 25 : -45};
  const Ref<GameObject>* tickers[3] = {&ticker1, &ticker2, &ticker3};
  for (int i = 0; i < 3; ++i) {
    if (GameObject* t = tickers[i]->Get()) t->SendMessage("Slam", amounts[i]);
  }
  Shake(arrivedLeft ? 1.0f : -1.0f);
}

void Bolt::Shake(float sign) {
  shakeLeft_ = kShake;
  shakeSign_ = sign;
}

// The race camera places itself on the fixed steps; the shake rides on top of that, and what
// it added last frame comes off first when nothing has moved the camera since.
void Bolt::LateUpdate() {
  // Runs for one more frame after the time is up, because the last offset still has to come off
  // the camera.
  if (shakeLeft_ <= 0 && shakeOffset_ == 0) return;
  GameObject* cam = gameObject().world().FindWithTag("MainCamera");
  if (!cam) return;
  Vector3 p = cam->transform().Position();
  if (p.x == shakenX_) p.x -= shakeOffset_;
  shakeOffset_ = 0;
  if (shakeLeft_ > 0) {
    // Fades in a straight line: with 0.2 s left the offset is at most 0.4 * 0.5 = 0.2 m.
    shakeOffset_ = shakeSign_ * kShake * Jitter(shakeSeed_) * (shakeLeft_ / kShake);
    shakeLeft_ -= Time::DeltaTime();
  }
  p.x += shakeOffset_;
  cam->transform().SetPosition(p);
  shakenX_ = p.x;
}

}  // namespace zx
