#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/time/routine.h"

namespace zx {

class AsyncOperation;
class Slider;
class Text;
class Image;

// The loading scene: shows a hint and the progress while it loads the scene the level run
// asked for, and sends a brand-new player straight into the first level.
class LoadingScreen : public Behaviour {
  ZX_COMPONENT(LoadingScreen, Behaviour)
 public:
  Ref<Slider> progressSlider;
  Ref<Text> loadingLevelText;
  Ref<Text> hintText;
  std::vector<Ref<Image>> rotatingImage;
  std::vector<std::string> hintStrings{
      "You'll get to see a cool explosion when you crash! You'll also fail.",
      "The size and shape of your car can make a difference!",
      "Every engine has it's limits. Sometimes you'll need a completely new engine to work with!",
      "You get 3 stars from single levels by collecting every coin.",
      "Nitro helps you only if your wheels are touching the ground, Don't waste it while flying!",
  };
  Ref<Image> ArizonaBG;
  std::shared_ptr<AsyncOperation> asyncLoading;
  int32_t loadTheLevel = 1;
  bool isrunning = false;
  bool startdone = false;

  static constexpr const char* kFirstLaunchKey = "FirstTimeLaunch";

  static void Describe(TypeBuilder<LoadingScreen>& t);
  void Start() override;
  void Update() override;

 private:
  void FirstLaunch();
  Routine LoadSequence();
};

// Shows the one layout of a theme scene that the current level uses.
class LevelLoader : public Behaviour {
  ZX_COMPONENT(LevelLoader, Behaviour)
 public:
  // Layout names ("arizona/level03"), in level order; when the scene names none, those the
  // level catalogue gives for this scene.
  std::vector<std::string> LevelPrefabs;
  int32_t num = 10;

  // Builds a layout by name; set by the course library. Without it layouts are prefabs.
  using LayoutBuilder = GameObject* (*)(World& world, const std::string& layout);
  static LayoutBuilder buildLayout;

  static void Describe(TypeBuilder<LevelLoader>& t);
  void Awake() override;

  // The layout index the current level shows in a scene of this build index.
  static int32_t LayoutIndex(int32_t currentLevel, int32_t sceneIndex);
  GameObject* Shown() const { return shown_.Get(); }

 private:
  Ref<GameObject> shown_;
};

}  // namespace zx
