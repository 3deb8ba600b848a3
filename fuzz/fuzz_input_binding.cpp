// Feeds arbitrary text to the binding reader, as a player's preference file may hold: it must
// refuse or accept without crashing, and what it accepts must write back to the same binding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto b = zx::ParseBinding(text);
  if (!b) return 0;
  auto again = zx::ParseBinding(zx::BindingText(b.value()));
  if (!again || !(again.value() == b.value())) std::abort();
  return 0;
}
