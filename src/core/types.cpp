/*
 * Turns enum values into text for save keys and analytics; the word table must keep the order of
 * Theme.
 */
#include "core/types.h"

#include <array>

namespace zx {

std::string_view ThemeSaveWord(Theme theme) {
  static constexpr std::array<std::string_view, kThemeCount> kWords = {
      "arizona", "port", "street", "goldenGate", "wasteland", "racing", "copChase"};
  // A negative value becomes huge when unsigned, so one comparison rejects both ends.
  auto i = static_cast<size_t>(theme);
  return i < kWords.size() ? kWords[i] : std::string_view{};
}

std::string FailReasonAnalyticsText(FailReason reason) { return "-" + std::string(EnumName(reason)); }

}  // namespace zx
