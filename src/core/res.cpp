/*
 * Answers lookups by asset name with linear searches over lists that may be empty, returning a
 * substitute or an empty string when nothing matches.
 */
#include "core/res.h"

#include <algorithm>
#include <cctype>

#include "platform/services/random.h"

namespace zx {

void Res::Describe(TypeBuilder<Res>& t) {
  t.Field("music", &Res::music)
      .Field("carSFX", &Res::carSFX)
      .Field("uiSFX", &Res::uiSFX)
      .Field("opponentDriveData", &Res::opponentDriveData)
      .Field("flags", &Res::flags)
      .Field("cars", &Res::cars)
      .Field("canvases", &Res::canvases)
      .Field("materials", &Res::materials)
      .Field("miscellaneous", &Res::miscellaneous);
}

std::string Res::Flag(std::string_view name) const {
  auto it = std::find(flags.begin(), flags.end(), name);
  if (it != flags.end()) return *it;
  if (flags.empty()) return {};
  // With 10 flags the index is min(135, 9), so the last one is used.
  return flags[std::min(kUnknownFlag, flags.size() - 1)];
}

std::string Res::RandomFlag() const {
  bool hasUnknown = flags.size() > kUnknownFlag;
  int choices = static_cast<int>(flags.size()) - (hasUnknown ? 1 : 0);
  if (choices <= 0) return {};
  auto index = static_cast<size_t>(Random::Range(0, choices));
  // Closes the gap left by the excluded flag: with 200 flags there are 199 choices, where 134
  // stays, 135 becomes 136 and 198 becomes 199.
  if (hasUnknown && index >= kUnknownFlag) ++index;
  std::string upper = flags[index];
  // The unsigned char parameter matters, as toupper is undefined for negative char values.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::string Res::GetDriveData(std::string_view name) const {
  auto it = std::find(opponentDriveData.begin(), opponentDriveData.end(), name);
  return it != opponentDriveData.end() ? *it : std::string{};
}

}  // namespace zx
