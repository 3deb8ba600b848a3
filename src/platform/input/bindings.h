#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/actions.h"
#include "platform/storage/result.h"

namespace zx {

// One half of a gamepad axis: "+leftx" is the left stick pushed right, "-lefty" pushed up.
// Triggers only have their + half.
struct AxisHalf {
  int axis = 0;  // SDL game-controller axis
  bool negative = false;
  bool operator==(const AxisHalf&) const = default;
};

// What holds one action: any of its keys (SDL scancodes), gamepad buttons (SDL game-controller
// buttons) or axis halves. An empty binding leaves the action to the screen and scripts.
struct Binding {
  std::vector<int> keys;
  std::vector<int> buttons;
  std::vector<AxisHalf> axes;
  bool operator==(const Binding&) const = default;
};

// The text form, as in data/config/input.json and the preference store:
// {"keys": ["Right", "Up"], "buttons": ["a"], "axes": ["righttrigger", "+leftx"]}, with SDL's
// key names and game-controller names (an axis name without a sign is its + half). The error
// names the list and the name that could not be read.
Result<Binding> ParseBinding(std::string_view text);
std::string BindingText(const Binding& b);

// The bindings in force: the defaults read from the data file at start-up, each replaced by the
// player's own binding from the preference store (key "input.<action>") where there is one.
class InputBindings {
 public:
  // Reads the defaults and then the player's bindings. A bad entry is logged in one line naming
  // the file (or preference) and the key, and its action keeps the built-in (or default) binding.
  static void Load(const std::filesystem::path& defaultsFile);
  // The built-in defaults and nothing else: the state before Load.
  static void UseBuiltIn();

  static const Binding& Get(Action a);
  // What Reset goes back to.
  static const Binding& Default(Action a);
  static Binding BuiltIn(Action a);
  static bool IsCustom(Action a);

  // The player's own binding, stored at once in the preference store.
  static void Set(Action a, const Binding& b);
  static void Reset(Action a);
  static void ResetAll();

  static std::string PrefKey(Action a);
};

}  // namespace zx
