#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// Switches a level canvas between its theme chooser and the level panel of one theme.
class SelectLevelUIHandler : public Behaviour {
  ZX_COMPONENT(SelectLevelUIHandler, Behaviour)
 public:
  std::vector<Ref<GameObject>> themeLevelsPanel;  // one per theme
  Ref<GameObject> selectThemeCanvas;

  static void Describe(TypeBuilder<SelectLevelUIHandler>& t);
  void Start() override;

  // Shows the level panel of one theme in place of the chooser.
  void ShowThemeLevels(int theme);
  void Back();
  void ReturnToMainMenu();

 private:
  void HideLevelPanels();
};

}  // namespace zx
