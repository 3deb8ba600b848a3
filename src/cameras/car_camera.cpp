/*
 * Puts the player's car into a level and films it from the side. SpawnPlayerCar swaps the
 * placeholder for the chosen car and tells police and coins about it; both race cameras call it
 * from Start. In each physics step they smooth the car's velocity, let ComputeFollow turn it into
 * a pose and move towards that pose, after a drive-in or a flight through way-points. Once
 * endCameraRun is set, CarCamera stops following and swings around the car from LateUpdate
 * instead.
 */
#include "cameras/car_camera.h"

#include <algorithm>
#include <cmath>

#include "content/car_model.h"
#include "core/analytics.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/res.h"
#include "levels/level_data_manager.h"
#include "opponents/track_data_manager.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/car_controller.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// The car templates in CarType order, for a hub whose scene names none.
const std::vector<std::string> kDefaultCars = {"cars/charger", "cars/mustang", "cars/corvette", "cars/camaro",
                                               "cars/monsterbus"};
constexpr float kAheadOfCar = 4;  // the camera aims this far in front of the car

// Selections up to 8 index the list directly and higher ones skip three entries, so 9 reads entry
// 12. An index past the end falls back to entry 0, as does a negative selection, which the cast
// turns into a huge number.
std::string CarTemplate(int selected) {
  size_t index = static_cast<size_t>(selected < 9 ? selected : selected + 3);
  const std::vector<std::string>* cars = &kDefaultCars;
  if (GameData::data && GameData::data->mResources && !GameData::data->mResources->cars.empty()) {
    cars = &GameData::data->mResources->cars;
  }
  if (index >= cars->size()) index = 0;
  return (*cars)[index];
}

// A selection outside the five bodies is clamped to the nearest end, so 7 gives the bus.
std::unique_ptr<Component> CarLook(int selected) {
  static const char* bodies[] = {"muscle", "pony", "sports", "coupe", "bus"};
  auto look = std::make_unique<content::CarModel>();
  look->body = bodies[static_cast<size_t>(std::clamp(selected, 0, 4))];
  return look;
}

// Ahead means world +x, the direction the follow maths takes the car to travel in.
Vector3 LookPoint(const Vector3& aim) { return {aim.x + kAheadOfCar, aim.y, aim.z}; }

void TellTheLevel(World& world, GameObject& car) {
  for (GameObject* police : world.FindAllWithTag("policecar")) {
    if (auto* c = police->GetComponent<CarController>()) c->SetPoliceTarget(&car);
  }
  for (GameObject* police : world.FindAllWithTag("policecarjava")) police->SendMessage("SetPoliceTarget", &car);
  // The message goes to the Coin_Dollar child, so a coin without that child is passed over.
  for (GameObject* coin : world.FindAllWithTag("dollar")) {
    if (Transform* child = coin->transform().Find("Coin_Dollar")) child->gameObject().SendMessage("SetCarTarget", &car);
  }
}

}  // namespace

// Speed is mapped to t, from 0 at rest to 1 once speed * speedAdjuster reaches 70, and t drives
// everything else. With the default rule and speed 70, t is 0.5: the view angle is 61.5, the
// look-back 7 and the offset factor 1, so the camera sits exactly at rule.offsets from the
// look-back point.
FollowPose ComputeFollow(const FollowRule& rule, const Vector3& car, float speed, const Vector3& smoothed,
                         const Vector3* wallHit) {
  FollowPose pose;
  float t = mathf::Clamp01(speed * rule.speedAdjuster / 70);
  pose.fieldOfView = rule.fovMin + (rule.fovMax - rule.fovMin) * t;
  Vector3 d = smoothed.Normalized();
  // With the sign of x dropped, a car rolling backwards still has the camera on its -x side, so
  // the view doesn't flip.
  d.x = std::fabs(d.x);
  pose.lookBack = rule.dist1 + (rule.dist2 - rule.dist1) * t;
  pose.aim = car + Vector3(0, rule.height, 0);
  Vector3 back = pose.aim - Vector3(d.x, 0, d.z) * pose.lookBack;
  if (wallHit) {
    // The hit point replaces the look-back point entirely, height included; the offsets are still
    // added to it.
    back = *wallHit;
  } else {
    back.y = pose.aim.y;
  }
  // The factor runs from 0.5 at rest to 1.5 at full t, so the camera moves out sideways and up as
  // the car gets faster.
  float m = t + 0.5f;
  pose.position = back + rule.offsets * m;
  return pose;
}

GameObject* SpawnPlayerCar(World& world, float raise, bool faceForward) {
  GameObject* placeholder = world.FindWithTag("car");
  if (!placeholder) return nullptr;
  // Switched off, not destroyed, and it stays off when the template then can't be instantiated.
  placeholder->SetActive(false);
  PlayerDataManager* player = run::Player();
  auto made = InstantiatePrefab(world, CarTemplate(player ? player->selectedCar : 0));
  if (!made) {
    log::Error("race camera: " + made.error());
    return nullptr;
  }
  GameObject* car = made.value();
  car->transform().SetPosition(placeholder->transform().Position() + Vector3(0, raise, 0));
  // A race gives the car a fixed yaw of 90 degrees, however the placeholder stands; the tutorial
  // and the menu pass false and keep the placeholder's rotation.
  car->transform().SetRotation(faceForward ? Quaternion::Euler(0, 90, 0) : placeholder->transform().Rotation());
  if (auto* body = car->GetComponent<Rigidbody>()) {
    float tire = run::TireValue();
    // The addition jumps at 0.71: a tyre value of 0.7 gives 1.35, while 0.8 gives 1.7.
    body->angularDrag = tire + (tire <= 0.71f ? 0.65f : 0.9f);
    if (faceForward) body->drag = 0.05f;
  }
  car->tag = "car";
  if (auto* controller = car->GetComponent<CarController>()) {
    controller->automaticGasControl = false;
    controller->isRaceCarOpponent = false;
  }
  // The race car's body and wheels sit where its look puts them; a template without a look
  // gets the body of its kind.
  if (auto* look = car->GetComponent<content::CarModel>()) {
    look->FitChassis();
  } else if (!car->GetComponentInChildren<MeshRenderer>()) {
    car->AddComponent(CarLook(player ? player->selectedCar : 0));
  }
  // Cars made before pick-ups existed carry no pick-up side; the level gives them one.
  if (const TypeInfo* pickUps = TypeRegistry::Find("CoinCollisionHandler");
      pickUps && !detail::FindComponentByType(car, *pickUps)) {
    // The type is looked up by name, so the camera code doesn't depend on its header, and nothing
    // is added when it isn't registered.
    car->AddComponent(pickUps->Create());
  }
  // Comes after the components are added, so receivers are handed a car that already has them.
  TellTheLevel(world, *car);
  if (GameEngine* engine = run::Engine(); engine && world.Scenes().ActiveIndex() > 1) {
    engine->lastOpenedLevelSceneNumber = world.Scenes().ActiveIndex();
  }
  return car;
}

// CarCamera

void CarCamera::Describe(TypeBuilder<CarCamera>& t) {
  t.Field("height", &CarCamera::height)
      .Field("velocityDamping", &CarCamera::velocityDamping)
      .Field("ignoreLayers", &CarCamera::ignoreLayers)
      .Field("startWithCameraDrive", &CarCamera::startWithCameraDrive)
      .Field("mfovMin", &CarCamera::mfovMin)
      .Field("mfovMax", &CarCamera::mfovMax)
      .Field("timeToMoveCameraY", &CarCamera::timeToMoveCameraY)
      .Field("dist1", &CarCamera::dist1)
      .Field("dist2", &CarCamera::dist2)
      .Field("speedAdjusterForCameraDistance", &CarCamera::speedAdjusterForCameraDistance)
      .Field("endCameraRun", &CarCamera::endCameraRun)
      .Field("endCameraPosition", &CarCamera::endCameraPosition)
      .Field("endRunTime", &CarCamera::endRunTime)
      .Field("timeleft", &CarCamera::timeleft)
      .Field("h", &CarCamera::h);
}

// San Francisco levels use view angles of 50 to 69 in place of the scene's values. The offsets
// come from positionKerroin, which Start fills in, so Start must have set it before a pose is
// computed.
FollowRule CarCamera::Rule() const {
  FollowRule r;
  r.height = height;
  r.fovMin = isItSanFrancisco ? 50 : mfovMin;
  r.fovMax = isItSanFrancisco ? 69 : mfovMax;
  r.dist1 = dist1;
  r.dist2 = dist2;
  r.speedAdjuster = speedAdjusterForCameraDistance;
  r.offsets = positionKerroin;
  return r;
}

// The order matters: the car must exist before the drive-in is measured from it, and the San
// Francisco check and offsets must be settled before Follow is called. When the tour takes over,
// the method leaves before spawning anything, because CameraMovement spawns the car itself.
void CarCamera::Start() {
  World& world = gameObject().world();
  // The tutorial level flies through the course first; its camera takes over.
  if (auto* tour = GetComponent<CameraMovement>(); tour && !tour->Enabled() && world.Find("FlyThrough")) {
    tour->SetEnabled(true);
    SetEnabled(false);
    return;
  }
  camera_ = GetComponent<Camera>();
  LogLevelStart();
  if (GameEngine* engine = run::Engine()) engine->disableCarControl = false;
  LoadTheRightCar();
  if (run::InArena() || run::InRacingLevel()) LoadRacingOpponentRaceCar();
  isItSanFrancisco = !world.FindAllWithTag("sanfranciscohouse").empty();
  positionKerroin = isItSanFrancisco ? Vector3(3, 3, -14) : Vector3(1, 3.5f, -14);
  // The field names layers to ignore but the raycast takes the layers to hit. The default ~0
  // ignores them all and leaves a mask of 0.
  wallMask_ = ~ignoreLayers;
  // A small forward speed gives the look-back a direction while the car still stands.
  currentVelocity = {0.05f, 0, 0};
  if (startWithCameraDrive) {
    Vector3 from;
    if (target) {
      from = target->transform().Position() + (isItSanFrancisco ? Vector3(20, 5, -15) : Vector3(40, 10, -20));
    } else {
      // Without a car the camera is parked near the last finish line found, or near the origin if
      // there is none, and no drive-in starts.
      auto lines = world.FindAllWithTag("finishline");
      from = (lines.empty() ? Vector3::Zero() : lines.back()->transform().Position()) + Vector3(40, 10, -20);
    }
    FollowPose rest = Follow();
    startDrivePos = from;
    // Each physics step covers a hundredth of the way to the resting pose. With default settings,
    // a car standing at x 0 outside San Francisco and no wall behind it, the gap in x is 40 - (-7)
    // = 47, so the drive ends after 98 steps, when less than 1 is left.
    startDriveStep = (from - rest.position) / 100;
    driveIn_ = target.Get() != nullptr;
    transform().SetPosition(from);
    transform().LookAt(LookPoint(rest.aim));
  }
  // The bus is seen from further off at the end: the default offset (5, 4, 3) becomes (7.5, 6,
  // 4.5).
  if (run::SelectedCar() == CarType::ECarMonsterBus) endCameraPosition = endCameraPosition * 1.5f;
}

void CarCamera::LoadRacingOpponentRaceCar() {
  TrackDataManager* tracks = GameData::data ? GameData::data->mTrackDataManager : nullptr;
  if (!tracks) return;
  for (GameObject* opponent : gameObject().world().FindAllWithTag("raceopponent")) {
    if (auto* controller = opponent->GetComponent<CarController>()) tracks->LoadRacingOpponentDrive(*controller);
  }
}

void CarCamera::LogLevelStart() {
  const LevelDataManager* levels = run::Levels();
  if (!levels) return;
  AnalyticsEvent e{"level_start", {{"level", levels->CurrentLevel}, {"car", static_cast<int>(run::SelectedCar())}},
                   {{"CurrentTheme ", std::string(EnumName(levels->CurrentTheme))}}};
  Analytics::Current().Send(e);
}

void CarCamera::LoadTheRightCar() {
  // When no car could be spawned, a target that was already set is kept.
  if (GameObject* car = SpawnPlayerCar(gameObject().world(), 1.25f, true)) target = car;
}

// Moves the smoothed velocity a share of the way to the real one. With a damping of 3 and a step
// of 0.02 s the share is 0.06, so a sudden turn or crash swings the camera gradually.
void CarCamera::SmoothVelocity(float dt) {
  if (!target) return;
  auto* body = target->GetComponent<Rigidbody>();
  Vector3 v = body ? body->Velocity() : Vector3::Zero();
  float f = mathf::Clamp01(velocityDamping * dt);
  prevVelocity = currentVelocity;
  currentVelocity.x = mathf::Lerp(currentVelocity.x, v.x, f);
  currentVelocity.z = mathf::Lerp(currentVelocity.z, v.z, f);
  currentVelocity.y = 0;
  // The floor keeps the direction usable when the car stops or reverses; a zero vector would leave
  // the look-back without one.
  currentVelocity.x = std::max(currentVelocity.x, 0.05f);
}

// Computes the pose twice when a wall is in the way: the first pass supplies the aim point and
// length for the ray, the second puts the hit point in place of the look-back point. Without a
// physics system the first pose stands.
FollowPose CarCamera::Follow() const {
  Vector3 car = target ? target->transform().Position() : transform().Position();
  auto* body = target ? target->GetComponent<Rigidbody>() : nullptr;
  float speed = body ? body->Velocity().Magnitude() : 0;
  FollowRule rule = Rule();
  FollowPose pose = ComputeFollow(rule, car, speed, currentVelocity, nullptr);
  Vector3 d = currentVelocity.Normalized();
  Vector3 back{-std::fabs(d.x), 0, -d.z};
  RaycastHit hit;
  auto* physics = gameObject().world().FindSystem<PhysicsWorld>();
  if (physics && back.SqrMagnitude() > 1e-6f &&
      physics->Raycast(pose.aim, back, hit, pose.lookBack, wallMask_, false, body)) {
    pose = ComputeFollow(rule, car, speed, currentVelocity, &hit.point);
  }
  return pose;
}

// Has two phases. During the drive-in the camera moves by the constant step from Start and takes
// only its aim from the pose; afterwards it takes on the pose itself.
void CarCamera::Place(float dt) {
  if (!target) return;
  FollowPose pose = Follow();
  if (camera_) camera_->fieldOfView = pose.fieldOfView;
  if (driveIn_) {
    startDrivePos -= startDriveStep;
    transform().SetPosition(startDrivePos);
    transform().LookAt(LookPoint(pose.aim));
    // Only x is compared, so the drive also ends early when the car pulls away and its follow
    // position catches up with the camera.
    if (startDrivePos.x - pose.position.x < 1) driveIn_ = false;
    return;
  }
  Vector3 now = transform().Position();
  // Height alone is eased, which softens jumps and bumps; x and z take the pose's values at once,
  // so the car keeps its place in the picture.
  float yNow = mathf::Lerp(now.y, pose.position.y, mathf::Clamp01(timeToMoveCameraY * dt));
  transform().SetPosition({pose.position.x, yNow, pose.position.z});
  transform().LookAt(LookPoint(pose.aim));
}

void CarCamera::FixedUpdate() {
  if (endCameraRun) return;
  float dt = Time::DeltaTime();
  // Must run before Place, which reads the smoothed velocity through Follow.
  SmoothVelocity(dt);
  Place(dt);
}

void CarCamera::LateUpdate() {
  if (endCameraRun) EndOrbit();
}

// Blends the camera's offset from the car into endCameraPosition along an arc. Both ends are
// relative to the car, so the swing travels with a car that still rolls.
void CarCamera::EndOrbit() {
  if (!target) return;
  Vector3 car = target->transform().Position();
  // A zero offset means the swing hasn't begun; the first call records where the camera stands
  // now.
  if (startCameraPosition == Vector3::Zero()) {
    startCameraPosition = transform().Position() - car;
    Vector3 mid = (startCameraPosition + endCameraPosition) / 2 - car;
    y = mid.Magnitude() < 1e-5f ? Vector3::Zero() : mid.Normalized();
  }
  // Unscaled time keeps the swing's length the same when game time is slowed.
  timeleft -= Time::UnscaledDeltaTime();
  // A NaN or infinite value would never count down or would spoil the position, so it ends the
  // swing at once.
  if (!std::isfinite(timeleft)) timeleft = -1;
  if (timeleft < 0) {
    timeleft = 0;
    done = true;
  }
  // With endRunTime 1 and timeleft 0.25, f is 0.75. A timeleft above endRunTime holds the starting
  // view until the surplus has run down.
  float f = mathf::Clamp01((endRunTime - timeleft) / endRunTime);
  // The last term is the bulge of the arc: it is zero at both ends and largest at f = 0.5, where
  // the default h of 25 adds 25 * 0.25 = 6.25 along y.
  transform().SetPosition(car + startCameraPosition * (1 - f) + endCameraPosition * f + y * h * f * (1 - f));
  transform().LookAt(car);
}

// CameraMovement

void CameraMovement::Describe(TypeBuilder<CameraMovement>& t) {
  t.Field("runThroughPositions", &CameraMovement::runThroughPositions)
      .Field("lookAtPositions", &CameraMovement::lookAtPositions)
      .Field("startFromPosition", &CameraMovement::startFromPosition)
      .Field("smooth", &CameraMovement::smooth)
      .Field("skipButton", &CameraMovement::skipButton)
      .Field("assistantObject", &CameraMovement::assistantObject)
      .Field("gameCanvas", &CameraMovement::gameCanvas)
      .Field("tutorialObject", &CameraMovement::tutorialObject)
      .Message("SkipCameraDrive", &CameraMovement::SkipCameraDrive);
}

void CameraMovement::Start() {
  World& world = gameObject().world();
  camera_ = GetComponent<Camera>();
  player = world.FindWithTag("car");
  // Way-points come with the course when the scene names none.
  if (runThroughPositions.empty()) {
    if (GameObject* tour = world.Find("FlyThrough")) {
      for (Transform* point : tour->transform().Children()) {
        runThroughPositions.push_back(&point->gameObject());
        Transform* look = point->Find("LookAt");
        // A way-point without a LookAt child stands in for itself, which keeps both lists equally
        // long and indexed alike.
        lookAtPositions.push_back(look ? &look->gameObject() : &point->gameObject());
      }
      if (!startFromPosition && !runThroughPositions.empty()) startFromPosition = runThroughPositions.front();
    }
  }
  if (startFromPosition) {
    transform().SetPosition(startFromPosition->transform().Position());
    transform().SetRotation(startFromPosition->transform().Rotation());
  }
  car_ = SpawnPlayerCar(world, 0.25f, false);
  // The player can't drive during the flight; BeginFollow hands the control back.
  if (GameEngine* engine = run::Engine()) engine->disableCarControl = true;
  smooth = 1;
  currentVelocity = {0.05f, 0, 0};
}

// Uses the default rule and makes no wall test, but widens the view sooner than the race camera:
// the angle reaches its full 72 at speed 70, while the look-back shortens until 140. At speed 35
// the angle is 63.5 and the look-back 7.25.
FollowPose CameraMovement::Follow() const {
  Vector3 car = car_ ? car_->transform().Position() : transform().Position();
  auto* body = car_ ? car_->GetComponent<Rigidbody>() : nullptr;
  float speed = body ? body->Velocity().Magnitude() : 0;
  FollowRule rule;
  FollowPose pose = ComputeFollow(rule, car, speed, currentVelocity, nullptr);
  float t = mathf::Clamp01(speed * 0.5f / 70);
  float m = t + 0.5f;
  pose.lookBack = 7.5f - t;
  Vector3 d = currentVelocity.Normalized();
  Vector3 back = pose.aim - Vector3(std::fabs(d.x), 0, d.z) * pose.lookBack;
  back.y = pose.aim.y;
  pose.position = back + Vector3(m, 3.5f * m, -14 * m);
  pose.fieldOfView = 55 + 17 * std::min(speed / 70, 1.0f);
  return pose;
}

void CameraMovement::FixedUpdate() {
  float dt = Time::DeltaTime();
  GameEngine* engine = run::Engine();
  if (firstFrame_) {
    firstFrame_ = false;
    if (assistantObject && assistantObject->SendMessage("LaunchAssistant") > 0) {
      if (skipButton) skipButton->SetActive(false);
      if (gameCanvas) gameCanvas->SetActive(false);
    }
  }
  if (gameCanvas && !gameCanvas->ActiveSelf() && engine && !engine->levelFinished && engine->secondsSinceRaceStart < 1) {
    gameCanvas->SetActive(true);
  }
  if (skipButton && !startCarFollow && !skipButton->ActiveSelf()) skipButton->SetActive(true);
  auto* body = car_ ? car_->GetComponent<Rigidbody>() : nullptr;
  Vector3 v = body ? body->Velocity() : Vector3::Zero();
  float f = mathf::Clamp01(3 * dt);
  currentVelocity.x = std::max(0.05f, mathf::Lerp(currentVelocity.x, v.x, f));
  currentVelocity.z = mathf::Lerp(currentVelocity.z, v.z, f);
  currentVelocity.y = 0;
  FollowPose pose = Follow();
  if (camera_) camera_->fieldOfView = pose.fieldOfView;
  if (startCarFollow) {
    transform().SetPosition(pose.position);
    transform().LookAt(LookPoint(pose.aim));
    return;
  }
  // Once the way-points are used up, or when there were none, the goal is the follow pose itself,
  // which moves with the car.
  bool last = currentTarget >= static_cast<int>(runThroughPositions.size());
  Vector3 goal = last ? pose.position : runThroughPositions[static_cast<size_t>(currentTarget)]->transform().Position();
  Vector3 here = transform().Position();
  float dist = Distance(here, goal);
  if (!last && dist < 1) {
    ++currentTarget;
    wasAtTheFirstPos = true;
    return;
  }
  if (last && dist < 1) {
    BeginFollow();
    return;
  }
  // The share of the remaining way shrinks with distance, so long legs don't start with a rush.
  // With smooth 1 and a step of 0.02 s it is about 0.02 close by, but 0.16 / (16 + 8) = 0.0067 at
  // a distance of 400.
  float step = mathf::Clamp01(smooth * 8 * dt / (dist * dist * 0.0001f + 8));
  transform().SetPosition(here + (goal - here) * step);
  // A missing or null look-at entry falls back to the point ahead of the car.
  Vector3 look = last ? LookPoint(pose.aim)
                      : (static_cast<size_t>(currentTarget) < lookAtPositions.size() && lookAtPositions[static_cast<size_t>(currentTarget)]
                             ? lookAtPositions[static_cast<size_t>(currentTarget)]->transform().Position()
                             : LookPoint(pose.aim));
  Quaternion want = Quaternion::LookRotation((look - transform().Position()).Normalized());
  transform().SetRotation(Slerp(transform().Rotation(), want, mathf::Clamp01(smooth * dt)));
}

void CameraMovement::SkipCameraDrive() { BeginFollow(); }

// Reached both by arriving at the car and by skipping. The flag is never cleared here, so
// whichever comes second does nothing and the tutorial message isn't sent twice.
void CameraMovement::BeginFollow() {
  if (startCarFollow) return;
  startCarFollow = true;
  if (skipButton) skipButton->SetActive(false);
  if (GameEngine* engine = run::Engine()) engine->disableCarControl = false;
  if (tutorialObject) tutorialObject->SendMessage("StartToShowInfo");
}

// FollowCamera

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
  t.Field("doFollow", &FollowCamera::doFollow).Field("theCam", &FollowCamera::theCam);
}

void FollowCamera::LateUpdate() {
  if (!doFollow) return;
  // With no camera assigned the tag is looked up every frame, so a camera that appears later is
  // still picked up.
  GameObject* cam = theCam ? theCam.Get() : gameObject().world().FindWithTag("MainCamera");
  if (!cam) return;
  Vector3 c = cam->transform().Position();
  transform().SetPosition({c.x, transform().Position().y, c.z});
}

}  // namespace zx
