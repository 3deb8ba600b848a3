/*
 * Builds the strings that the run's result, failure and level labels need from plain values:
 * numbers, a theme, a finish time, a fail reason. The functions keep no state and do not call one
 * another, so they can be used in any order.
 */
#include "screens/screen_text.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/fields.h"

namespace zx::screens {

// %g keeps six significant digits and drops trailing zeros, so 52.0 gives "52", but 1234567 turns
// into "1.23457e+06".
std::string PlainNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// `level` counts from zero and is shown from one: level 2 reads "Level 3".
std::string LevelTitle(Theme theme, int level, const std::string& name) {
  const char* prefix = nullptr;
  switch (theme) {
    case Theme::EArizona: prefix = "Arizona Level "; break;
    case Theme::EPort: prefix = "Port Level "; break;
    case Theme::ECity: prefix = "San Francisco Level "; break;
    case Theme::EGoldenGate: prefix = "Golden Gate Level "; break;
    default: return name;
  }
  return prefix + std::to_string(level + 1) + ":\n" + name;
}

std::string FinishTime(float seconds) {
  // In double, so the float's own value is what gets cut.
  auto ms = static_cast<long long>(std::floor(static_cast<double>(seconds) * 1000.0));
  // A negative remainder would print its sign inside the fraction: -500 ms would read "0.-500 s".
  if (ms < 0) ms = 0;
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%03lld s", ms / 1000, ms % 1000);
  return text;
}

std::string CoinsOutOf(int collected, int toCollect) {
  return std::to_string(collected) + " coins out of " + std::to_string(toCollect);
}

std::string FailReasonParameter(FailReason reason) { return "-" + std::string(EnumName(reason)); }

std::string FailReasonText(FailReason reason) {
  switch (reason) {
    case FailReason::EHealth: return "Wrecked!";
    case FailReason::EUpsideDown: return "Landed on the roof";
    case FailReason::EOutOfBounds: return "Out of bounds";
    case FailReason::EHitTrain: return "Hit by the train";
    case FailReason::EHitExplosion: return "Blown up!";
    case FailReason::ETrainWon: return "The train won";
    default: return "Try again!";
  }
}

}  // namespace zx::screens
