// Feeds arbitrary text to the list codec: parsing never crashes, and whatever parses writes
// back to text that parses to the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "playerdata/saving_helpers.h"

namespace {

using EM = zx::SavingHelpers::ExtensionMethods;

// NaN equals nothing, itself included, so two NaNs count as a match whatever their bits. Other
// values are compared by bits, which tells 0 from -0 where == would not.
bool Same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }
template <typename T>
bool Same(const T& a, const T& b) {
  return a == b;
}
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  // Equal sizes come first because the loop indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast turns the proxy a std::vector<bool> may hand out into a plain value, so the
    // overload is chosen by T; for float that is the bitwise one above.
    if (!Same(static_cast<T>(a[i]), static_cast<T>(b[i]))) return false;
  }
  return true;
}

template <typename T>
void RoundTrip(std::string_view text) {
  auto list = EM::ParseArray<T>(text);
  if (!list) return;
  // Only text the codec has accepted gets here, so refusing its own output aborts just as a
  // changed value does.
  auto again = EM::ParseArray<T>(EM::Stringify(list.value()));
  if (!again || !Same(list.value(), again.value())) std::abort();
}

void NestedRoundTrip(std::string_view text) {
  auto lists = EM::ParseMultiArray<bool>(text);
  if (!lists) return;
  auto again = EM::ParseMultiArray<bool>(EM::Stringify(lists.value()));
  // A bool has no NaN, so plain vector comparison is enough.
  if (!again || again.value() != lists.value()) std::abort();
}

void ScalarRoundTrip(std::string_view text) {
  if (auto f = EM::ParseFloat(text)) {
    auto back = EM::ParseFloat(EM::Stringify(f.value()));
    if (!back || !Same(f.value(), back.value())) std::abort();
  }
  if (auto i = EM::ParseInt(text)) {
    if (EM::ParseInt(EM::Stringify(i.value())).value() != i.value()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<int32_t>(text);
  RoundTrip<float>(text);
  RoundTrip<bool>(text);
  RoundTrip<std::string>(text);
  NestedRoundTrip(text);
  ScalarRoundTrip(text);
  return 0;
}
