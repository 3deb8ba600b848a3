#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class Text;

// The part shop's suspension chooser: ten suspensions, each a child whose children are the
// selection shine (0), the picture (1), the frame (2), the name (3), the price container (4,
// its first child the price) and the lock overlay (5). A bought one is equipped on a press;
// another opens the description panel, from which it is bought with notes.
class SuspensionPanel : public Behaviour {
  ZX_COMPONENT(SuspensionPanel, Behaviour)
 public:
  std::string purchasePartHint = "HINT: You can purchase this part half price after reaching Arena ";
  std::string descString =
      "Better suspension absorbs shock from impacts better and makes driving smoother in the rough terrain.";
  Ref<Text> descText;
  Ref<Text> buyButtonText;
  Ref<GameObject> descPanel;
  std::vector<std::string> sprites;
  Ref<Image> descImage;
  int lastIndex = 0;
  // Says why a purchase could not be paid.
  Ref<Text> messageText;

  static void Describe(TypeBuilder<SuspensionPanel>& t);
  void Start() override;
  void OnEnable() override;

  void UpdateItems();
  void ButtonPressed(int index);
  void TryToBuy();
  void AddToBackStack();
  // The notes price of a suspension, doubled while it is locked.
  int PriceOf(int index) const;

 private:
  GameObject* Part(int index, int child) const;
};

}  // namespace zx
