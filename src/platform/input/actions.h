#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zx {

// What the player asks for, whatever the device. Keys, gamepad buttons and sticks are bound to
// these; the on-screen buttons, the autopilot and test scripts press them directly.
enum class Action : int {
  Gas,
  Brake,
  FlipForward,
  FlipBackward,
  Nitro,
  Handbrake,
  DropRider,
  Back,
  Pause,
  Screenshot,
  Up,
  Down,
  Left,
  Right,
  Confirm,
  Count
};

inline constexpr int kActionCount = static_cast<int>(Action::Count);

// Every action, in declaration order.
std::array<Action, kActionCount> AllActions();
// The name used in the bindings file and the preference keys ("gas", "flipForward", ...).
std::string_view ActionName(Action a);
std::optional<Action> ActionFromName(std::string_view name);

}  // namespace zx
