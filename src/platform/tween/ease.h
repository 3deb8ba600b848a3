#pragma once

#include <string_view>

#include "platform/scene/fields.h"

namespace zx {

// Easing curves by the names scene files and game code use ("easeOutQuad", "spring", ...).
enum class EaseType {
  Linear, Spring,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInQuart, EaseOutQuart, EaseInOutQuart,
  EaseInQuint, EaseOutQuint, EaseInOutQuint,
  EaseInSine, EaseOutSine, EaseInOutSine,
  EaseInExpo, EaseOutExpo, EaseInOutExpo,
  EaseInCirc, EaseOutCirc, EaseInOutCirc,
  EaseInBounce, EaseOutBounce, EaseInOutBounce,
  EaseInBack, EaseOutBack, EaseInOutBack,
  EaseInElastic, EaseOutElastic, EaseInOutElastic,
  Punch,
};
ZX_ENUM_NAMES(zx::EaseType, "linear", "spring",
              "easeInQuad", "easeOutQuad", "easeInOutQuad",
              "easeInCubic", "easeOutCubic", "easeInOutCubic",
              "easeInQuart", "easeOutQuart", "easeInOutQuart",
              "easeInQuint", "easeOutQuint", "easeInOutQuint",
              "easeInSine", "easeOutSine", "easeInOutSine",
              "easeInExpo", "easeOutExpo", "easeInOutExpo",
              "easeInCirc", "easeOutCirc", "easeInOutCirc",
              "easeInBounce", "easeOutBounce", "easeInOutBounce",
              "easeInBack", "easeOutBack", "easeInOutBack",
              "easeInElastic", "easeOutElastic", "easeInOutElastic",
              "punch")

// The default of every tween that names no curve.
inline constexpr EaseType kDefaultEase = EaseType::EaseOutExpo;

// Progress 0..1 mapped through the curve. Every curve but punch runs from 0 to 1 (back, elastic
// and spring overshoot on the way); punch swings out to 1 and settles back at 0.
float Ease(EaseType type, float t);

// Case-sensitive; false for an unknown name.
bool EaseFromName(std::string_view name, EaseType& out);

}  // namespace zx
