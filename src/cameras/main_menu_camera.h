#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

// The menu's camera: circles slowly around the player's car and, when the menu asks, glides
// along its line of sight in to a close view or out to a wide one.
class MainMenuCamera : public Behaviour {
  ZX_COMPONENT(MainMenuCamera, Behaviour)
 public:
  Ref<GameObject> target;
  float timeTakenDuringLerp = 0.5f;
  float d1 = 10;  // close
  float d2 = 15;  // wide, for the van
  float d3 = 20;  // wide, for every other car

  bool _isLerping = false;
  Vector3 _startPosition;
  Vector3 _endPosition;
  float _timeStartedLerping = 0;
  bool shouldCall_StartMonsterLerping_later = false;
  bool shouldCall_StartMonsterLerpingBack_later = false;

  static constexpr float kOrbitDegreesPerSecond = -10;

  static void Describe(TypeBuilder<MainMenuCamera>& t);
  void Start() override;
  void Update() override;

  // In to the close view; for the tall cars only the wide end point is kept, no glide starts.
  void StartLerping(bool startAsMonsterBusGarage);
  void StartLerpingBack();
  // In, and back out to the tall cars' wide view; asked during a glide they wait for its end,
  // and a request while the opposite one waits is dropped.
  void StartMonsterLerping();
  void StartMonsterLerpingBack();
  // Out to the tall cars' wide view at once, whatever runs.
  void StartAsMonsterSoLerpBackABit();

 private:
  float WideDistance() const;
  Vector3 EndPointAt(float distance) const;
  void Glide(float distance);
};

// A stand in the menu that shows the player's selected car: it takes the place of the stand's
// placeholder tagged "car" and becomes the menu camera's target.
class MenuCarStand : public Behaviour {
  ZX_COMPONENT(MenuCarStand, Behaviour)
 public:
  Ref<MainMenuCamera> menuCamera;
  float raise = 0.3f;  // above the placeholder, so the car settles onto the stand

  static void Describe(TypeBuilder<MenuCarStand>& t);
  void Awake() override;
  GameObject* Car() const { return car_.Get(); }

 private:
  Ref<GameObject> car_;
};

}  // namespace zx
