#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Canvas;
class InputField;
class Text;

// "Leave the game?": shown and hidden by the back key when no panel is open, and by its own
// buttons; Yes ends the program.
class ExitScript : public Behaviour {
  ZX_COMPONENT(ExitScript, Behaviour)
 public:
  // Cleared by screens that open over the menu and set again when they close; the back key
  // toggles the dialog either way.
  bool exitPossible = true;
  Ref<Canvas> canvas;

  static constexpr float kEnableDelay = 0.1f;

  static void Describe(TypeBuilder<ExitScript>& t);
  void Start() override;

  void ToggleCanvas();
  void exitYesPressed();
  void exitNoPressed();
  void EnableExitDialog();
  bool Shown() const;

 private:
  Routine EnableSoon();
};

// The information panel: opened from the menu, closed by its button or the back key.
class InfoScreen : public Behaviour {
  ZX_COMPONENT(InfoScreen, Behaviour)
 public:
  Ref<GameObject> canvas;
  Ref<GameObject> exitCanvas;
  Ref<ExitScript> exitHandler;

  static void Describe(TypeBuilder<InfoScreen>& t);
  void Start() override;

  void ToggleCanvas();
  void AddToBackStack();
  void exitPressed();
};

// The dialog where the player changes the name shown above the car.
class InputNameHandler : public Behaviour {
  ZX_COMPONENT(InputNameHandler, Behaviour)
 public:
  Ref<GameObject> theNameDialog;
  Ref<InputField> mainInputField;
  Ref<Text> displayname;
  // Says why a name was not taken.
  Ref<Text> hintText;

  static constexpr const char* kNoLetters = "Your name must have at least one letter!";

  static void Describe(TypeBuilder<InputNameHandler>& t);
  void Start() override;

  void LaunchNameDialog();
  void DismissNameDialog();
  // Takes the field's text (or `newName` without a field); a name of nothing but spaces keeps
  // the old one and the dialog stays open.
  void SetNewName(std::string newName);
};

// The name label over the player's car; a ghost car's label keeps its own text.
class SetPlayername : public Behaviour {
  ZX_COMPONENT(SetPlayername, Behaviour)
 public:
  Ref<Text> theTextMesh;

  static constexpr float kLabelScale = 0.3f;

  static void Describe(TypeBuilder<SetPlayername>& t);
  void Start() override;
  // Shows the player's current name, unless this is a ghost car's label.
  void Refresh();

 private:
  bool OnGhostCar() const;
};

}  // namespace zx
