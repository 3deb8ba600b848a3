#pragma once

#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Button;
class Text;
class Toggle;

// The desktop display rows of the settings screen: fullscreen or a window, the window size,
// vertical sync and the frame cap. Each press steps one setting on, which is stored and applied
// to the window at once; the labels show the settings in use.
class DisplayOptions : public Behaviour {
  ZX_COMPONENT(DisplayOptions, Behaviour)
 public:
  Ref<Text> modeText;
  Ref<Text> sizeText;
  Ref<Button> sizeButton;  // a fullscreen window has no size to choose
  Ref<Toggle> vsyncToggle;
  Ref<Text> frameCapText;

  static void Describe(TypeBuilder<DisplayOptions>& t);
  void OnEnable() override;
  void Update() override;

  void CycleDisplayMode();
  void CycleWindowSize();
  void HandleVSyncToggle();
  void CycleFrameCap();

  // The listed size after this one (the first listed size larger than an unlisted one),
  // wrapping round to the smallest.
  static std::array<int, 2> NextWindowSize(int width, int height);
  static int NextFrameCap(int framesPerSecond);
  static std::string SizeLabel(int width, int height);
  static std::string FrameCapLabel(int framesPerSecond);

 private:
  void Refresh();
};

}  // namespace zx
