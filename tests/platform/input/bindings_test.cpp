/*
 * Checks where an action's controls come from: a stored preference wins over the JSON file, and
 * the built-in table stands in where the file gives nothing usable. The tests write a file or use
 * the shipped one, call Load, then read the result with Get or push raw keys and axes into Input
 * to see which actions they hold. Preferences, bindings, input state and the log are reached
 * through static calls and outlive a test, so the fixture opens a separate preferences file and
 * resets Input before and after. The last test needs no file and exercises the text parser alone.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

using test::TempDir;

class BindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetQuiet(true);
    // The bindings themselves are not reset here, so a test that reads them has to call Load
    // first.
    Prefs::Open(dir.path() / "prefs.json");
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    // TearDown runs before the fixture's members are destroyed, so the preferences are closed
    // while dir still exists.
    Prefs::Close();
  }

  std::filesystem::path Shipped() const { return test::SourceDir() / "data" / "config" / "input.json"; }
  // The name is fixed, so a second call within a test writes to the same path as the first.
  std::filesystem::path Write(const std::string& text) {
    auto file = dir.path() / "input.json";
    test::WriteFile(file, text);
    return file;
  }
  // A parse failure is recorded but does not stop the test, so an empty Binding is returned and
  // value() is read only on success.
  static Binding Parsed(const std::string& text) {
    auto b = ParseBinding(text);
    EXPECT_TRUE(b.ok()) << text << ": " << b.error();
    return b ? b.value() : Binding{};
  }

  TempDir dir;
};

// The built-in table is what a broken file falls back to: it must say what the shipped file says.
TEST_F(BindingsTest, TheShippedFileLoadsCleanlyAndMatchesTheBuiltInControls) {
  // SetUp does not clear the log, so an error from an earlier test may still be there; comparing
  // before and after ignores it.
  std::string before = log::LastError();
  InputBindings::Load(Shipped());
  EXPECT_EQ(log::LastError(), before);
  for (Action a : AllActions()) {
    SCOPED_TRACE(std::string(ActionName(a)));
    EXPECT_EQ(InputBindings::Get(a), InputBindings::BuiltIn(a));
    const Binding& b = InputBindings::Get(a);
    // Two tables that agree on an empty entry would pass the check above, so each action must also
    // have at least one control.
    EXPECT_FALSE(b.keys.empty() && b.buttons.empty() && b.axes.empty());
  }
  EXPECT_EQ(InputBindings::Get(Action::Gas), Parsed(R"({"keys": ["Right", "Up"], "buttons": ["a", "dpright", "dpup"],
                                                        "axes": ["righttrigger", "+leftx"]})"));
}

TEST_F(BindingsTest, APlayersBindingInThePreferencesReplacesTheDataDefault) {
  Prefs::SetString("input.gas", R"({"keys": ["D"], "buttons": ["rightshoulder"]})");
  InputBindings::Load(Shipped());
  EXPECT_TRUE(InputBindings::IsCustom(Action::Gas));
  Input::SetScancode(SDL_SCANCODE_RIGHT, true);
  // The stored binding replaces the whole default and is not merged with it: Right was a Gas key
  // in the file and no longer holds Gas, though it still holds the action Right.
  EXPECT_FALSE(Input::GetAction(Action::Gas));
  Input::SetScancode(SDL_SCANCODE_D, true);
  EXPECT_TRUE(Input::GetAction(Action::Gas));
  EXPECT_TRUE(Input::GetAction(Action::Right));  // other actions keep the file's default
  // Default means the file's binding without the player's choice, so the preference does not show
  // in it.
  EXPECT_EQ(InputBindings::Default(Action::Gas), InputBindings::BuiltIn(Action::Gas));
}

TEST_F(BindingsTest, SetIsStoredAtOnceAndResetGoesBackToTheDefault) {
  InputBindings::Load(Shipped());
  Binding mine = Parsed(R"({"keys": ["Left Ctrl"], "axes": ["-righty"]})");
  InputBindings::Set(Action::Nitro, mine);
  EXPECT_EQ(InputBindings::Get(Action::Nitro), mine);

  Prefs::Open(dir.path() / "prefs.json");  // as the next start would
  // Loading anew shows that the binding comes back from the stored preference and not just from
  // the table that Set changed in memory.
  InputBindings::Load(Shipped());
  EXPECT_EQ(InputBindings::Get(Action::Nitro), mine);
  Input::SetGamepadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1.0f);
  EXPECT_TRUE(Input::GetAction(Action::Nitro));

  // The stick is still at -1 here, so Nitro can only let go because the binding under it changed.
  InputBindings::Reset(Action::Nitro);
  EXPECT_EQ(InputBindings::Get(Action::Nitro), InputBindings::Default(Action::Nitro));
  EXPECT_FALSE(Prefs::HasKey("input.nitro"));
  EXPECT_FALSE(Input::GetAction(Action::Nitro));

  // An empty Binding leaves the action without any control, which makes the return of the defaults
  // easy to see.
  InputBindings::Set(Action::Gas, {});
  InputBindings::Set(Action::Brake, {});
  InputBindings::ResetAll();
  EXPECT_EQ(InputBindings::Get(Action::Gas), InputBindings::Default(Action::Gas));
  EXPECT_FALSE(Prefs::HasKey("input.brake"));
}

TEST_F(BindingsTest, ABadEntryIsLoggedWithFileAndKeyAndItsActionKeepsTheBuiltInBinding) {
  struct Case {
    const char* what;
    std::string file;
    std::string logged;     // part of the one line naming the key
    Action builtIn;         // falls back
  };
  // A row pairs one fault with a valid brake entry, to show that the fault costs only its own
  // action. In the last row gas is simply absent, so an action the file does not mention also ends
  // up built in.
  const Case cases[] = {
      {"unknown key name", R"({"actions": {"gas": {"keys": ["Rihgt"]}, "brake": {"keys": ["B"]}}})",
       "actions.gas.keys: unknown key name \"Rihgt\"", Action::Gas},
      {"unknown button", R"({"actions": {"gas": {"buttons": ["trianglee"]}, "brake": {"keys": ["B"]}}})",
       "actions.gas.buttons: unknown gamepad button \"trianglee\"", Action::Gas},
      {"unknown axis", R"({"actions": {"gas": {"axes": ["+sideways"]}, "brake": {"keys": ["B"]}}})",
       "actions.gas.axes: unknown gamepad axis \"+sideways\"", Action::Gas},
      {"not a list", R"({"actions": {"gas": {"keys": "Right"}, "brake": {"keys": ["B"]}}})",
       "actions.gas.keys: expected a list of names", Action::Gas},
      {"unknown field", R"({"actions": {"gas": {"key": ["Right"]}, "brake": {"keys": ["B"]}}})",
       "actions.gas.key: unknown list", Action::Gas},
      {"unknown action", R"({"actions": {"jump": {"keys": ["J"]}, "brake": {"keys": ["B"]}}})",
       "actions.jump: unknown action", Action::Gas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    auto file = Write(c.file);
    InputBindings::Load(file);
    EXPECT_TRUE(log::RecentErrorContains(file.string() + ": " + c.logged)) << log::LastError();
    EXPECT_EQ(InputBindings::Get(c.builtIn), InputBindings::BuiltIn(c.builtIn));
    EXPECT_EQ(InputBindings::Get(Action::Brake), Parsed(R"({"keys": ["B"]})"));  // the good entry holds
  }
}

TEST_F(BindingsTest, AFileThatCannotBeReadLeavesEveryActionBuiltIn) {
  // The texts fail at different depths: JSON that is cut off, valid JSON of the wrong top-level
  // type, and an object without "actions".
  for (const std::string& text : {std::string("{\"actions\": [1, 2"), std::string("[]"), std::string("{}")}) {
    SCOPED_TRACE(text);
    auto file = Write(text);
    InputBindings::Load(file);
    EXPECT_TRUE(log::RecentErrorContains(file.string())) << log::LastError();
    for (Action a : AllActions()) EXPECT_EQ(InputBindings::Get(a), InputBindings::BuiltIn(a));
  }
  InputBindings::Load(dir.path() / "missing.json");
  EXPECT_TRUE(log::RecentErrorContains("missing.json"));
  EXPECT_EQ(InputBindings::Get(Action::Gas), InputBindings::BuiltIn(Action::Gas));
}

TEST_F(BindingsTest, AnUnreadablePreferenceIsLoggedAndKeptAndTheDefaultIsUsed) {
  Prefs::SetString("input.brake", R"({"keys": ["Nope"]})");
  InputBindings::Load(Shipped());
  // The message starts with the preference's key, where a fault in the file starts with the file's
  // path.
  EXPECT_TRUE(log::RecentErrorContains("preference input.brake: keys: unknown key name \"Nope\""));
  EXPECT_EQ(InputBindings::Get(Action::Brake), InputBindings::Default(Action::Brake));
  EXPECT_TRUE(Prefs::HasKey("input.brake"));
}

TEST_F(BindingsTest, TheTextFormReadsBackToTheSameBinding) {
  // Key names match whatever their case: "left shift" finds the key that SDL calls "Left Shift".
  Binding b = Parsed(R"({"keys": ["Keypad Enter", "left shift"], "buttons": ["dpup", "start"],
                         "axes": ["righttrigger", "-leftx", "+lefty"]})");
  EXPECT_EQ(b.keys, (std::vector<int>{SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LSHIFT}));
  // The flag is true for the negative half of an axis: "-leftx" gives true, while "+lefty" and the
  // unsigned "righttrigger" give false.
  EXPECT_EQ(b.axes, (std::vector<AxisHalf>{{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false},
                                           {SDL_CONTROLLER_AXIS_LEFTX, true},
                                           {SDL_CONTROLLER_AXIS_LEFTY, false}}));
  EXPECT_EQ(Parsed(BindingText(b)), b);
  // A binding with no controls has a text form too, and reads back as empty instead of as an
  // error.
  EXPECT_EQ(Parsed(BindingText({})), Binding{});
  // Among the rejected texts are a list at the top level, a sign with no axis name, a doubled
  // sign, and a number where a name belongs.
  for (const char* bad : {"", "[\"Right\"]", R"({"axes": ["+"]})", R"({"axes": ["++leftx"]})", R"({"keys": [3]})"}) {
    EXPECT_FALSE(ParseBinding(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace zx
