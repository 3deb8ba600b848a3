/*
 * Circles the menu's car, or glides straight towards or away from it. Glide records a start, an
 * end and a start time; Update works out the position from them and goes back to circling when the
 * time is up. Monster requests made during a glide leave a flag, which Update replays.
 * MenuCarStand spawns the player's car in Awake and hands it to the camera as target, which Start
 * then looks at.
 */
#include "cameras/main_menu_camera.h"

#include "cameras/car_camera.h"
#include "core/settings.h"
#include "platform/math/mathf.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/level_run.h"

namespace zx {

void MainMenuCamera::Describe(TypeBuilder<MainMenuCamera>& t) {
  t.Field("target", &MainMenuCamera::target)
      .Field("timeTakenDuringLerp", &MainMenuCamera::timeTakenDuringLerp)
      .Field("d1", &MainMenuCamera::d1)
      .Field("d2", &MainMenuCamera::d2)
      .Field("d3", &MainMenuCamera::d3)
      .Message("StartLerping", &MainMenuCamera::StartLerping)
      .Message("StartLerpingBack", &MainMenuCamera::StartLerpingBack)
      .Message("StartMonsterLerping", &MainMenuCamera::StartMonsterLerping)
      .Message("StartMonsterLerpingBack", &MainMenuCamera::StartMonsterLerpingBack)
      .Message("StartAsMonsterSoLerpBackABit", &MainMenuCamera::StartAsMonsterSoLerpBackABit);
}

void MainMenuCamera::Start() {
  if (Settings* settings = run::GameSettings()) settings->SetShadowDistance();
  if (GameObject* car = target.Get()) transform().LookAt(car->transform().Position());
}

float MainMenuCamera::WideDistance() const { return run::SelectedCar() == CarType::ECarChevyVan ? d2 : d3; }

// Along the current line of sight, `distance` from the car.
Vector3 MainMenuCamera::EndPointAt(float distance) const {
  const GameObject* car = target.Get();
  // With no car the end point is the current position, so a glide stays in place.
  if (!car) return transform().Position();
  Vector3 at = car->transform().Position();
  Vector3 away = transform().Position() - at;
  // A camera sitting on the car has no line of sight, and the zero direction then puts the end
  // point at the car itself.
  Vector3 dir = away.Magnitude() < 1e-5f ? Vector3::Zero() : away.Normalized();
  return at + dir * distance;
}

// Starts from wherever the camera is now, so calling it during a glide replaces that glide without
// a jump.
void MainMenuCamera::Glide(float distance) {
  _startPosition = transform().Position();
  _endPosition = EndPointAt(distance);
  _timeStartedLerping = Time::Now();
  _isLerping = true;
}

void MainMenuCamera::StartLerping(bool startAsMonsterBusGarage) {
  if (startAsMonsterBusGarage) {
    _endPosition = EndPointAt(d3);
    return;
  }
  Glide(d1);
}

void MainMenuCamera::StartLerpingBack() { Glide(d1); }

void MainMenuCamera::StartMonsterLerping() {
  if (_isLerping) {
    if (!shouldCall_StartMonsterLerpingBack_later) shouldCall_StartMonsterLerping_later = true;
    return;
  }
  shouldCall_StartMonsterLerpingBack_later = false;
  Glide(d1);
}

void MainMenuCamera::StartMonsterLerpingBack() {
  if (_isLerping) {
    if (!shouldCall_StartMonsterLerping_later) shouldCall_StartMonsterLerpingBack_later = true;
    return;
  }
  shouldCall_StartMonsterLerping_later = false;
  Glide(WideDistance());
}

void MainMenuCamera::StartAsMonsterSoLerpBackABit() { Glide(WideDistance()); }

void MainMenuCamera::Update() {
  if (_isLerping) {
    // A duration of zero or less ends the glide on its first update; with 0.5 s, the camera is a
    // quarter of the way after 0.125 s.
    float t = timeTakenDuringLerp > 0 ? mathf::Clamp01((Time::Now() - _timeStartedLerping) / timeTakenDuringLerp) : 1.0f;
    transform().SetPosition(_startPosition + (_endPosition - _startPosition) * t);
    if (t >= 1) _isLerping = false;
  } else if (GameObject* car = target.Get()) {
    // At -10 degrees per second a full round takes 36 seconds.
    transform().RotateAround(car->transform().Position(), Vector3::Up(), kOrbitDegreesPerSecond * Time::DeltaTime());
  }
  // A request that waited for the glide runs now (and waits again while one still runs).
  if (shouldCall_StartMonsterLerping_later) {
    // Cleared before the call, because the call sets the flag again if a glide is still running;
    // clearing it afterwards would lose the request.
    shouldCall_StartMonsterLerping_later = false;
    StartMonsterLerping();
  }
  if (shouldCall_StartMonsterLerpingBack_later) {
    shouldCall_StartMonsterLerpingBack_later = false;
    StartMonsterLerpingBack();
  }
}

// MenuCarStand

void MenuCarStand::Describe(TypeBuilder<MenuCarStand>& t) {
  t.Field("menuCamera", &MenuCarStand::menuCamera).Field("raise", &MenuCarStand::raise);
}

void MenuCarStand::Awake() {
  GameObject* car = SpawnPlayerCar(gameObject().world(), raise, false);
  // Without a placeholder or a usable template the camera keeps the target it had.
  if (!car) return;
  car_ = car;
  if (MainMenuCamera* camera = menuCamera.Get()) camera->target = car;
}

}  // namespace zx
