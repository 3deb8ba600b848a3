/*
 * Maps progress t in 0..1 to an eased fraction. Ease handles both ends itself and leaves the
 * values between to Curve, which picks a library easing or one of the two local shapes, Spring and
 * Punch. Results are not clamped: Spring, Punch and the back and elastic curves leave 0..1 on the
 * way.
 */
#include "platform/tween/ease.h"

#include <tweeny/easing.h>

#include <cmath>

#include "platform/math/mathf.h"

namespace zx {

namespace {

using E = tweeny::easing;

// Settles on 1 with a few shrinking overshoots; exactly 0 and 1 at the ends.
float Spring(float t) { return 1.0f - std::exp(-6.0f * t) * std::cos(4.5f * mathf::kPi * t); }

float PunchRaw(float t) { return std::sin(6.0f * mathf::kPi * t) * (1.0f - t) * (1.0f - t); }

// Scaled so the first swing reaches exactly 1.
float Punch(float t) {
  // Found once, on the first call, by sampling 2001 points. The maximum lies in the first swing at
  // about 0.85, so the raw -0.5625 at t = 0.25 becomes roughly -0.66.
  static const float peak = [] {
    float best = 0;
    for (int i = 0; i <= 2000; ++i) best = std::max(best, PunchRaw(static_cast<float>(i) / 2000.0f));
    return best;
  }();
  return PunchRaw(t) / peak;
}

// The library curves run from 0 to 1, so the result is a plain fraction: at t = 0.5 EaseInQuad
// gives 0.25 and EaseOutQuad 0.75.
float Curve(EaseType type, float t) {
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::Spring: return Spring(t);
    case EaseType::EaseInQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInBack: return E::backIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case EaseType::Punch: return Punch(t);
  }
  // Reached only by a value outside the listed types, which then moves linearly. With no default
  // case, compilers can warn when a new EaseType is left out of the switch.
  return t;
}

}  // namespace

float Ease(EaseType type, float t) {
  t = mathf::Clamp01(t);
  // The library's exponential and elastic curves stop a hair short of the ends.
  if (t <= 0.0f) return 0.0f;
  // Punch swings around its start and comes back to it, so it ends on 0 where the other types end
  // on 1.
  if (t >= 1.0f) return type == EaseType::Punch ? 0.0f : 1.0f;
  return Curve(type, t);
}

bool EaseFromName(std::string_view name, EaseType& out) { return EnumFromName(name, out); }

}  // namespace zx
