#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Text;

// A level button of the map-style level list: its name, and a lock overlay while the level
// is closed.
class LevelButtonScript : public Behaviour {
  ZX_COMPONENT(LevelButtonScript, Behaviour)
 public:
  int32_t levelNumber = 1;  // counted from 1
  Theme levelTheme = Theme::EArizona;
  Ref<Text> levelname;
  Ref<GameObject> lockObj;  // made at start
  bool amILocked = false;

  // The lock overlay when the hub's miscellaneous templates name none.
  static constexpr const char* kDefaultLock = "ui/LevelLock";
  static constexpr float kLockScale = 0.5f;

  static void Describe(TypeBuilder<LevelButtonScript>& t);
  void Start() override;
  // A wasteland button past the theme's level count goes away.
  void NumberOfApocalypticLevels(int count);

  // The name the button shows for a level of its theme when it is open.
  static std::string NameFor(Theme theme, int32_t levelNumber);

 private:
  void MakeLock();
};

// A path piece between two map-style level buttons; fades out with the button it leads to.
class LevelConnectionImage : public Behaviour {
  ZX_COMPONENT(LevelConnectionImage, Behaviour)
 public:
  int32_t levelNumber = 1;

  static void Describe(TypeBuilder<LevelConnectionImage>& t);
  void NumberOfApocalypticLevels(int count);
};

}  // namespace zx
