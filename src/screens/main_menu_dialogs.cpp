/*
 * Holds the menu's exit question, its information panel, the name dialog and the name label over a
 * car. Panels that open are put on the engine's back stack. The information panel also clears the
 * exit dialog's exitPossible flag while it is open and has it set again shortly after its button
 * closes it. A new name goes to the player data and to the preferences, and the labels in the
 * world are then told to read it again.
 */
#include "screens/main_menu_dialogs.h"

#include <algorithm>

#include "core/game_engine.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/application.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "screens/screen_util.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// Shared by reading and writing; changing it would orphan names already stored in the preferences.
constexpr const char* kNameKey = "PlayerName";

// Does nothing without an engine or a panel.
void PushOnBackStack(GameObject* panel) {
  if (GameEngine* engine = run::Engine(); engine && panel) engine->backStack.emplace_back(panel);
}

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

// Prefers the canvas wired in the scene and falls back on an object named "ExitCanvas". Returns
// null when neither leads to an ExitScript, so callers check before use.
ExitScript* FindExitDialog(GameObject& near, const Ref<GameObject>& exitCanvas) {
  GameObject* holder = exitCanvas.Get();
  if (!holder) holder = near.world().Find("ExitCanvas");
  return holder ? holder->GetComponent<ExitScript>() : nullptr;
}

// The player data wins; the preferences are read just when there is no player data manager.
std::string PlayerName() {
  PlayerDataManager* player = run::Player();
  return player ? player->PlayerName : Prefs::GetString(kNameKey);
}

// An empty string counts as blank, since all_of is true for an empty range. Anything other than a
// space or tab makes the name acceptable, so "7" passes.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

// ExitScript

void ExitScript::Describe(TypeBuilder<ExitScript>& t) {
  t.Field("exitPossible", &ExitScript::exitPossible)
      .Field("canvas", &ExitScript::canvas)
      .Message("ToggleCanvas", &ExitScript::ToggleCanvas)
      .Message("exitYesPressed", &ExitScript::exitYesPressed)
      .Message("exitNoPressed", &ExitScript::exitNoPressed)
      .Message("EnableExitDialog", &ExitScript::EnableExitDialog);
}

// Hides the dialog by disabling its Canvas component, so the object stays active and its routines
// can still run.
void ExitScript::Start() {
  if (!canvas) canvas = GetComponent<Canvas>();
  if (Canvas* c = canvas.Get()) c->SetEnabled(false);
  exitPossible = true;
}

// False as well when no canvas was found.
bool ExitScript::Shown() const { return canvas && canvas->Enabled(); }

void ExitScript::ToggleCanvas() {
  if (Canvas* c = canvas.Get()) c->SetEnabled(!c->Enabled());
}

void ExitScript::exitNoPressed() {
  ClickSound();
  ToggleCanvas();
}

// The loop ends after this frame, so the save and the data folder lock are let go cleanly.
void ExitScript::exitYesPressed() { RequestQuit(); }

void ExitScript::EnableExitDialog() { StartRoutine(EnableSoon()); }

// Holds the flag back for kEnableDelay, so the input that closed a panel is over before leaving
// becomes possible again.
Routine ExitScript::EnableSoon() {
  co_await WaitSeconds{kEnableDelay};
  exitPossible = true;
}

// InfoScreen

void InfoScreen::Describe(TypeBuilder<InfoScreen>& t) {
  t.Field("canvas", &InfoScreen::canvas)
      .Field("exitCanvas", &InfoScreen::exitCanvas)
      .Message("ToggleCanvas", &InfoScreen::ToggleCanvas)
      .Message("AddToBackStack", &InfoScreen::AddToBackStack)
      .Message("exitPressed", &InfoScreen::exitPressed);
}

void InfoScreen::Start() {
  screens::Show(canvas.Get(), false);
  exitHandler = FindExitDialog(gameObject(), exitCanvas);
}

// Flips the panel's active state. Opening clears exitPossible here, while the way back to true
// runs through exitPressed and its delay.
void InfoScreen::ToggleCanvas() {
  GameObject* panel = canvas.Get();
  if (!panel) return;
  bool shown = !panel->ActiveSelf();
  panel->SetActive(shown);
  AddToBackStack();
  if (ExitScript* exit = exitHandler.Get(); exit && shown) exit->exitPossible = false;
}

void InfoScreen::AddToBackStack() { PushOnBackStack(canvas.Get()); }

void InfoScreen::exitPressed() {
  ClickSound();
  ToggleCanvas();
  if (ExitScript* exit = exitHandler.Get()) exit->EnableExitDialog();
}

// InputNameHandler

void InputNameHandler::Describe(TypeBuilder<InputNameHandler>& t) {
  t.Field("theNameDialog", &InputNameHandler::theNameDialog)
      .Field("mainInputField", &InputNameHandler::mainInputField)
      .Field("displayname", &InputNameHandler::displayname)
      .Field("hintText", &InputNameHandler::hintText)
      .Message("LaunchNameDialog", &InputNameHandler::LaunchNameDialog)
      .Message("DismissNameDialog", &InputNameHandler::DismissNameDialog)
      .Message("SetNewName", &InputNameHandler::SetNewName);
}

// Closes the dialog and fills both the input field and the shown name, so the two agree from the
// start.
void InputNameHandler::Start() {
  screens::Show(theNameDialog.Get(), false);
  std::string name = PlayerName();
  if (InputField* field = mainInputField.Get()) field->text = name;
  if (Text* shown = displayname.Get()) shown->text = name;
}

void InputNameHandler::LaunchNameDialog() {
  GameObject* dialog = theNameDialog.Get();
  if (!dialog) return;
  ClickSound();
  // Removes the refusal left by an earlier blank name.
  if (Text* hint = hintText.Get()) hint->text.clear();
  dialog->SetActive(true);
  PushOnBackStack(dialog);
  if (InputField* field = mainInputField.Get()) {
    // Starts from the current name, dropping whatever was typed and abandoned last time.
    field->text = PlayerName();
    field->Focus();
  }
}

void InputNameHandler::DismissNameDialog() { screens::Show(theNameDialog.Get(), false); }

// With an input field present its text replaces the argument. A blank name returns before anything
// is stored, so the old name stays in the player data, the preferences and the labels.
void InputNameHandler::SetNewName(std::string newName) {
  if (InputField* field = mainInputField.Get()) newName = field->text;
  if (Blank(newName)) {
    if (Text* hint = hintText.Get()) hint->text = kNoLetters;
    return;
  }
  // Both stores are written before the labels refresh, because Refresh reads the name back through
  // PlayerName.
  if (PlayerDataManager* player = run::Player()) player->PlayerName = newName;
  Prefs::SetString(kNameKey, newName);
  if (Text* shown = displayname.Get()) shown->text = newName;
  for (SetPlayername* label : gameObject().world().FindObjectsOfType<SetPlayername>()) label->Refresh();
  ClickSound();
  DismissNameDialog();
}

// SetPlayername

void SetPlayername::Describe(TypeBuilder<SetPlayername>& t) { t.Field("theTextMesh", &SetPlayername::theTextMesh); }

// A ghost car's label returns before the scaling too, so it keeps its own size as well as its own
// text.
void SetPlayername::Start() {
  if (!theTextMesh) theTextMesh = GetComponent<Text>();
  if (OnGhostCar()) return;
  Refresh();
  transform().localScale = {kLabelScale, kLabelScale, kLabelScale};
}

// Looks exactly two levels up, from label to parent to car, so adding a level between them in the
// scene would hide the tag. A label with fewer ancestors counts as not on a ghost.
bool SetPlayername::OnGhostCar() const {
  const Transform* parent = transform().Parent();
  const Transform* car = parent ? parent->Parent() : nullptr;
  return car && car->gameObject().CompareTag("ghostcar");
}

// Checks for a ghost again because SetNewName calls this on the labels it finds in the world,
// ghost cars' included.
void SetPlayername::Refresh() {
  if (Text* label = theTextMesh.Get(); label && !OnGhostCar()) label->text = PlayerName();
}

}  // namespace zx
