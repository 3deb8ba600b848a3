/*
 * Converts actions to and from their text names through one table, and lists them in order.
 */
#include "platform/input/actions.h"

namespace zx {

namespace {

// Indexed by the action's number, so the order must follow the enum.
constexpr std::array<std::string_view, kActionCount> kNames = {
    "gas",   "brake", "flipForward", "flipBackward", "nitro", "handbrake", "dropRider", "back",
    "pause", "screenshot", "up",     "down",         "left",  "right",     "confirm"};

}  // namespace

std::array<Action, kActionCount> AllActions() {
  std::array<Action, kActionCount> all{};
  for (int i = 0; i < kActionCount; ++i) all[static_cast<size_t>(i)] = static_cast<Action>(i);
  return all;
}

// An action outside the table gives an empty name.
std::string_view ActionName(Action a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < kActionCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

// Matches case exactly; an unknown name gives nullopt.
std::optional<Action> ActionFromName(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<Action>(i);
  }
  return std::nullopt;
}

}  // namespace zx
