#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

struct Collision;

// A barrel that goes off the first time the player's car touches it. The car side decides
// what the blast does to the car (a barrel tagged "explodingbarrel" wrecks it).
class ExplodingBarrel : public Behaviour {
  ZX_COMPONENT(ExplodingBarrel, Behaviour)
 public:
  Ref<GameObject> explodingEffect;
  bool amIhit = false;
  bool destroyTheObject = true;

  static void Describe(TypeBuilder<ExplodingBarrel>& t);
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void GoOff();
};

// A barrel that stops whatever car hits it dead and blasts it away, police cars included.
class ExplodeTheBarrel : public Behaviour {
  ZX_COMPONENT(ExplodeTheBarrel, Behaviour)
 public:
  Ref<GameObject> barrelExplosion;

  static constexpr float kBlastForce = 1000000;
  static constexpr float kBlastRadius = 5;

  static void Describe(TypeBuilder<ExplodeTheBarrel>& t);
  void OnCollisionEnter(const Collision& collision) override;
};

// A barrel held in place until the car bumps it loose; a rolling rock that reaches it sets it
// off and is thrown back by the blast.
class ExplodeTheBarrelUnfreeze : public Behaviour {
  ZX_COMPONENT(ExplodeTheBarrelUnfreeze, Behaviour)
 public:
  Ref<GameObject> barrelExplosion;

  static constexpr float kBlastForce = 3000000;
  static constexpr float kBlastRadius = 50;

  static void Describe(TypeBuilder<ExplodeTheBarrelUnfreeze>& t);
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace zx
