#pragma once

#include "platform/scene/component.h"

namespace zx {

// The menu until the real one exists: Play goes to the level waiting for the player, else to
// the catalogue's current level, through the loading scene.
class PlaceholderMenu : public Behaviour {
  ZX_COMPONENT(PlaceholderMenu, Behaviour)
 public:
  static void Describe(TypeBuilder<PlaceholderMenu>& t);
  void Start() override;
  void PlayCurrentLevel();
};

}  // namespace zx
