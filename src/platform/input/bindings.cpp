/*
 * Turns the names of keys, buttons and axis halves into SDL codes and keeps two tables, one of
 * default and one of current bindings. Each action passes through three layers: the built-in
 * names, then the data file, then the player's stored preference. A layer that is absent or
 * unreadable leaves the one before it in place. Each change to the current table ends in
 * Input::Announce, so that actions whose held state changes with the new controls are reported at
 * once.
 */
#include "platform/input/bindings.h"

#include <SDL.h>

#include <array>
#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

using Json = nlohmann::json;

struct Names {
  std::vector<std::string_view> keys, buttons, axes;
};

// The controls when the data file is missing or wrong about an action; data/config/input.json
// ships the same.
Names BuiltInNames(Action a) {
  // One control may serve several actions: the Right key holds both Gas and Right, and the
  // gamepad's start button both Back and Pause.
  switch (a) {
    case Action::Gas: return {{"Right", "Up"}, {"a", "dpright", "dpup"}, {"righttrigger", "+leftx"}};
    case Action::Brake: return {{"Left", "Down"}, {"b", "dpleft", "dpdown"}, {"lefttrigger", "-leftx"}};
    case Action::FlipForward: return {{"X"}, {"y"}, {}};
    case Action::FlipBackward: return {{"Z"}, {"x"}, {}};
    case Action::Nitro: return {{"Left Shift"}, {"rightshoulder"}, {}};
    case Action::Handbrake: return {{"Space"}, {"leftshoulder"}, {}};
    case Action::DropRider: return {{"Q"}, {}, {}};
    case Action::Back: return {{"Escape", "AC Back"}, {"back", "start"}, {}};
    case Action::Pause: return {{"P"}, {"start"}, {}};
    case Action::Screenshot: return {{"F12"}, {}, {}};
    case Action::Up: return {{"Up"}, {"dpup"}, {"-lefty"}};
    case Action::Down: return {{"Down"}, {"dpdown"}, {"+lefty"}};
    case Action::Left: return {{"Left"}, {"dpleft"}, {"-leftx"}};
    case Action::Right: return {{"Right"}, {"dpright"}, {"+leftx"}};
    case Action::Confirm: return {{"Return", "Keypad Enter"}, {"a"}, {}};
    case Action::Count: break;
  }
  return {};
}

Result<int> KeyFromName(const std::string& name) {
  SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return Result<int>::Fail("keys: unknown key name \"" + name + "\"");
  return static_cast<int>(sc);
}

Result<int> ButtonFromName(const std::string& name) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return Result<int>::Fail("buttons: unknown gamepad button \"" + name + "\"");
  return static_cast<int>(b);
}

// Splits the sign off before asking SDL: "-leftx" becomes the axis "leftx" with negative set, and
// "leftx" alone gives the + half.
Result<AxisHalf> AxisFromName(const std::string& name) {
  AxisHalf half;
  std::string bare = name;
  if (!bare.empty() && (bare[0] == '+' || bare[0] == '-')) {
    half.negative = bare[0] == '-';
    bare.erase(0, 1);
  }
  SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(bare.c_str());
  // SDL's own lookup also skips a leading sign, so a second one, as in "+-leftx", has to be
  // refused here.
  if (axis == SDL_CONTROLLER_AXIS_INVALID || bare.empty() || bare[0] == '+' || bare[0] == '-') {
    return Result<AxisHalf>::Fail("axes: unknown gamepad axis \"" + name + "\"");
  }
  half.axis = static_cast<int>(axis);
  return half;
}

// Stops at the first name that does not resolve. Names before it are already in `out`, so a caller
// must drop `out` on failure, as FromNames does.
template <typename T, typename Resolve>
Status AddAll(const std::vector<std::string>& names, std::vector<T>& out, Resolve resolve) {
  for (const std::string& name : names) {
    auto r = resolve(name);
    if (!r) return Status::Fail(r.error());
    out.push_back(r.value());
  }
  return Status::Ok();
}

Result<Binding> FromNames(const std::vector<std::string>& keys, const std::vector<std::string>& buttons,
                          const std::vector<std::string>& axes) {
  Binding b;
  if (Status s = AddAll(keys, b.keys, KeyFromName); !s) return Result<Binding>::Fail(s.error());
  if (Status s = AddAll(buttons, b.buttons, ButtonFromName); !s) return Result<Binding>::Fail(s.error());
  if (Status s = AddAll(axes, b.axes, AxisFromName); !s) return Result<Binding>::Fail(s.error());
  return b;
}

// If one name fails to resolve, the action gets an empty binding, not the names that did.
Binding BuiltInBinding(Action a) {
  Names n = BuiltInNames(a);
  auto strings = [](const std::vector<std::string_view>& v) { return std::vector<std::string>(v.begin(), v.end()); };
  auto b = FromNames(strings(n.keys), strings(n.buttons), strings(n.axes));
  return b ? b.take() : Binding{};
}

Result<std::vector<std::string>> StringList(const Json& entry, const char* list) {
  using R = Result<std::vector<std::string>>;
  std::vector<std::string> out;
  auto it = entry.find(list);
  if (it == entry.end()) return out;
  if (!it->is_array()) return R::Fail(std::string(list) + ": expected a list of names");
  for (const Json& n : *it) {
    if (!n.is_string()) return R::Fail(std::string(list) + ": expected a list of names");
    out.push_back(n.get<std::string>());
  }
  return out;
}

Result<Binding> FromJson(const Json& entry) {
  using R = Result<Binding>;
  if (!entry.is_object()) return R::Fail("expected {\"keys\": [...], \"buttons\": [...], \"axes\": [...]}");
  // Unknown fields are refused first, so a misspelt "key" is reported instead of quietly leaving
  // the action without keys.
  for (const auto& [field, value] : entry.items()) {
    if (field != "keys" && field != "buttons" && field != "axes") return R::Fail(field + ": unknown list");
  }
  auto keys = StringList(entry, "keys");
  if (!keys) return R::Fail(keys.error());
  auto buttons = StringList(entry, "buttons");
  if (!buttons) return R::Fail(buttons.error());
  auto axes = StringList(entry, "axes");
  if (!axes) return R::Fail(axes.error());
  // An entry replaces a binding whole: {"keys": ["P"]} gives no buttons or axes, and nothing is
  // merged in from the defaults.
  return FromNames(keys.value(), buttons.value(), axes.value());
}

std::string AxisText(const AxisHalf& h) {
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(h.axis));
  return name ? std::string(h.negative ? "-" : "+") + name : std::string{};
}

// Both tables are indexed by the action's number. `defaults` is what Reset copies back; `current`
// is what Get hands to the input code.
struct BindingsState {
  std::array<Binding, kActionCount> defaults, current;
};

size_t I(Action a) { return static_cast<size_t>(a); }

BindingsState BuiltInState() {
  BindingsState s;
  for (Action a : AllActions()) s.defaults[I(a)] = s.current[I(a)] = BuiltInBinding(a);
  return s;
}

// Built on first use, so a lookup before Load already finds the built-in controls.
BindingsState& B() {
  static BindingsState s = BuiltInState();
  return s;
}

// The data file's default for each action it names well; the built-in one for the rest.
void ReadDefaults(const std::filesystem::path& file, std::array<Binding, kActionCount>& out) {
  const std::string where = file.string();
  auto text = files::ReadAll(file);
  if (!text) {
    log::Error(text.error() + "; the built-in controls stay");
    return;
  }
  Json j = Json::parse(text.value(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("actions") || !j["actions"].is_object()) {
    log::Error(where + ": expected {\"actions\": {name: binding}}; the built-in controls stay");
    return;
  }
  const Json& actions = j["actions"];
  // This pass only reports names that match no action. The loop below goes by action, so each one
  // is either replaced or logged as keeping its built-in binding.
  for (const auto& [name, entry] : actions.items()) {
    if (!ActionFromName(name)) log::Error(where + ": actions." + name + ": unknown action, left out");
  }
  for (Action a : AllActions()) {
    std::string name(ActionName(a));
    auto it = actions.find(name);
    if (it == actions.end()) {
      log::Error(where + ": actions." + name + ": missing; its built-in binding stays");
      continue;
    }
    auto b = FromJson(*it);
    if (!b) {
      log::Error(where + ": actions." + name + "." + b.error() + "; its built-in binding stays");
      continue;
    }
    out[I(a)] = b.take();
  }
}

// The player's binding for `a`, or the default when there is none or it cannot be read.
Binding PlayerBinding(Action a, const Binding& fallback) {
  std::string key = InputBindings::PrefKey(a);
  if (!Prefs::HasKey(key)) return fallback;
  auto b = ParseBinding(Prefs::GetString(key));
  if (b) return b.take();
  log::Error("preference " + key + ": " + b.error() + "; the default binding is used");
  return fallback;
}

}  // namespace

Result<Binding> ParseBinding(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return Result<Binding>::Fail("not valid JSON");
  return FromJson(j);
}

// Codes without an SDL name are dropped, so they do not survive a save and reload. A list with no
// names is left out altogether.
std::string BindingText(const Binding& b) {
  // Starting from an object makes an empty binding "{}", which FromJson reads back as empty; a
  // null value would be refused. An action the player has cleared thus stays cleared after Load.
  Json j = Json::object();
  for (int sc : b.keys) {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    if (name && *name) j["keys"].push_back(name);
  }
  for (int button : b.buttons) {
    if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button))) {
      j["buttons"].push_back(name);
    }
  }
  for (const AxisHalf& h : b.axes) {
    if (std::string name = AxisText(h); !name.empty()) j["axes"].push_back(name);
  }
  return j.dump();
}

std::string InputBindings::PrefKey(Action a) { return "input." + std::string(ActionName(a)); }

void InputBindings::Load(const std::filesystem::path& defaultsFile) {
  // The new state is built apart and put in place whole, so readers never see half-loaded
  // bindings. The defaults must be read before the player's bindings, which fall back on them.
  BindingsState s = BuiltInState();
  ReadDefaults(defaultsFile, s.defaults);
  for (Action a : AllActions()) s.current[I(a)] = PlayerBinding(a, s.defaults[I(a)]);
  B() = std::move(s);
  Input::Announce();
}

void InputBindings::UseBuiltIn() {
  B() = BuiltInState();
  Input::Announce();
}

const Binding& InputBindings::Get(Action a) { return B().current.at(I(a)); }
const Binding& InputBindings::Default(Action a) { return B().defaults.at(I(a)); }
Binding InputBindings::BuiltIn(Action a) { return BuiltInBinding(a); }
// True whenever a preference exists, even one equal to the default or one that could not be read
// and gave way to it.
bool InputBindings::IsCustom(Action a) { return Prefs::HasKey(PrefKey(a)); }

void InputBindings::Set(Action a, const Binding& b) {
  // Table and preference are both updated before Announce, since its callbacks may read either.
  B().current.at(I(a)) = b;
  Prefs::SetString(PrefKey(a), BindingText(b));
  Input::Announce();
}

void InputBindings::Reset(Action a) {
  B().current.at(I(a)) = B().defaults.at(I(a));
  Prefs::DeleteKey(PrefKey(a));
  Input::Announce();
}

void InputBindings::ResetAll() {
  // Each Reset announces on its own, so a watch called midway can still see later actions with
  // their old bindings.
  for (Action a : AllActions()) Reset(a);
}

}  // namespace zx
