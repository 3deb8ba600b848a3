#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class MeshRenderer;
class Wheel;

// One wheel's tyre: the basic, mid or monster tyre with its spikes and chains by the tyre value
// (or the tyre part previewed in the garage), checked every 0.01 s while the run lasts. When
// the run fails the tyre comes off and rolls away; when the run goes on again it is back.
// The spikes are found by name among the children: small_tire_saw_blade, small_tire_spike, and
// below them midsized_wheel_heavy_spikes and one tagged tireSpikes (the mid studs), and one
// level further one tagged tireSpikes (the monster spikes).
class ChangeTireAppearance : public Behaviour {
  ZX_COMPONENT(ChangeTireAppearance, Behaviour)
 public:
  Ref<GameObject> BasicTire1;
  Ref<GameObject> AlternateTire1;  // the mid tyre
  Ref<GameObject> AlternateTire2;  // the monster tyre; its first child carries the material
  Material materialMidBasic;
  Material materialMidChains;
  Material materialMonsterBasic;
  Material materialMonsterChains;

  // Taken at start.
  MeshRenderer* thisRenderer = nullptr;
  Wheel* theWheelScript = nullptr;
  Ref<GameObject> spikesSmall;
  Ref<GameObject> spikesSmallHeavy;
  Ref<GameObject> spikesMid;
  Ref<GameObject> spikesMidHeavy;
  Ref<GameObject> spikesMonster;
  bool amIGhostCar = false;
  // While the tyre is off: the car's own model, hidden, and the loose copy rolling away.
  bool amIdead = false;
  Ref<GameObject> oldTire;
  Ref<GameObject> removeTire;

  static void Describe(TypeBuilder<ChangeTireAppearance>& t);
  void Start() override;
  void Update() override;
  // The tyre value this tyre shows.
  float TireValue() const;
  void Refresh();

 private:
  Routine Check();
  Routine ClearUpgradeEffectLater();
  void FindSpikes();
  void ShowBasic(float v);
  void ShowBig(GameObject* wanted, GameObject* other, MeshRenderer* carrier, const Material& m);
  void Detach();
  void Reattach();
  bool clearPending_ = false;
};

}  // namespace zx
