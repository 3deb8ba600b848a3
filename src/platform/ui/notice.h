#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace zx {

class GameObject;
class Text;

// One line of text on a navy band across the top of the screen, drawn above every canvas for a
// few seconds of real time (it keeps counting while the game is paused) and kept through scene
// loads. Presses go through it to what is below. A newer line replaces the one shown.
class Notice : public Behaviour {
  ZX_COMPONENT(Notice, Behaviour)
 public:
  static constexpr float kSeconds = 6;
  static constexpr int kSortOrder = 1000;

  // Shows `message` in `world`, making the band on first use.
  static Notice& Show(World& world, const std::string& message, float seconds = kSeconds);
  // The band of `world`, when one was made.
  static Notice* Find(const World& world);

  // The line on screen; empty while nothing is shown.
  std::string Message() const;
  bool Showing() const;
  void Hide();

  void Update() override;
  void OnDestroy() override;

 private:
  static Notice& Make(World& world);
  float left_ = 0;
  Ref<GameObject> panel_;
  Ref<Text> text_;
};

}  // namespace zx
