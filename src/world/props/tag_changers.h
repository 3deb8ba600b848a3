#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

namespace props {
// The tag a changing volume takes when the car arrives ("changetocablecarforward" becomes
// "cablecarforward", "containerchangetoup" becomes "containerup"); empty for any other.
std::string ChangedTag(const std::string& tag);
}  // namespace props

// A volume that starts the machines standing in it when the car arrives: it takes its new
// tag and jumps away and back, so each of them sees it arrive afresh.
class ChangingTag : public Behaviour {
  ZX_COMPONENT(ChangingTag, Behaviour)
 public:
  bool hasChangedToUp = false;
  float timeToMove = 0;

  static constexpr float kJump = 100;      // m along its own up axis
  static constexpr float kAwayFor = 0.1f;  // s

  static void Describe(TypeBuilder<ChangingTag>& t);
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
};

// The same retagging on an arm that swings from the pose `from` to `to` instead of jumping,
// sweeping through the machines, and settles back after a while.
class modelRotate : public Behaviour {
  ZX_COMPONENT(modelRotate, Behaviour)
 public:
  Ref<GameObject> from;
  Ref<GameObject> to;
  float speed = 0.8f;
  float timeCount = 0;
  bool hasChangedToRotate = false;

  static constexpr float kSwingFor = 3;  // s until it settles back at `from`

  static void Describe(TypeBuilder<modelRotate>& t);
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace zx
