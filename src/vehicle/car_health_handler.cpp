/*
 * Turns collisions, triggers and messages into the end of a run, and restores the car when it
 * continues from a checkpoint. Crashes meet in carHealth: a hit sets it to 0, then Update counts
 * up timeSinceDeath and shows the failed screen after more than one second. Player and police cars
 * run the same code and share the fail reason and result screens, so amIPoliceCar decides what a
 * car may change. The flags exploded, calledFailedCanvas and reachedGoal keep effects from
 * repeating. Start has to run first, because it caches the body, the car and the pose that
 * startFromCheckPoint uses.
 */
#include "vehicle/car_health_handler.h"

#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "playerdata/player_data_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/drive_model.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// |z of the rotation quaternion| in the units the roof tests were tuned in.
float RoofMeasure(const Quaternion& q) { return std::fabs(q.z * 57.29578f); }

// The object hit, or the body it belongs to: a tag on a train or a barrel counts for all its parts.
bool OtherTagged(const Collision& collision, std::string_view tag) {
  if (collision.gameObject && collision.gameObject->CompareTag(tag)) return true;
  return collision.rigidbody && collision.rigidbody->gameObject().CompareTag(tag);
}

bool ShowingSuccess() { return LevelResultScreens::current && LevelResultScreens::current->SucceededCanvasVisible(); }
bool ShowingFailure() { return LevelResultScreens::current && LevelResultScreens::current->FailedCanvasVisible(); }

}  // namespace

void CarHealthHandler::Describe(TypeBuilder<CarHealthHandler>& t) {
  // The Message entries give two methods a string name, the form in which SendMessage addresses
  // its target in Checkpoint.
  t.Field("carHealth", &CarHealthHandler::carHealth)
      .Field("amIPoliceCar", &CarHealthHandler::amIPoliceCar)
      .Field("explosion", &CarHealthHandler::explosion)
      .Field("carFire", &CarHealthHandler::carFire)
      .Field("nitroEmitter", &CarHealthHandler::nitroEmitter)
      .Field("bikeRider", &CarHealthHandler::bikeRider)
      .Field("tolerance", &CarHealthHandler::tolerance)
      .Field("timelimit", &CarHealthHandler::timelimit)
      .Field("keepMoving", &CarHealthHandler::keepMoving)
      .Message("SpikesHit", &CarHealthHandler::SpikesHit)
      .Message("startFromCheckPoint", &CarHealthHandler::startFromCheckPoint);
}

void CarHealthHandler::Start() {
  body_ = GetComponent<Rigidbody>();
  car_ = GetComponent<CarController>();
  checkpointreached = false;
  if (GameData::data) GameData::data->checkpointReached = false;
  checkpointPosition = transform().Position();
  checkpointRotation = transform().Rotation();
  originalCarPosition = checkpointPosition;
  // Saved before a crash can set the constraints to None; startFromCheckPoint puts them back.
  if (body_) defaulconstraints = body_->constraints;
  // The fail reason is shared, so a police car that starts later must not clear it.
  if (!amIPoliceCar) run::SetFailreason(FailReason::ENone);
  ShowFire(false);
  timeSinceDeath = 0;
  calledFailedCanvas = false;
  reachedGoal = false;
  if (GameEngine* engine = run::Engine(); engine && !amIPoliceCar) {
    engine->singleRunCoins = 0;
    // Counts the objects tagged at this moment; coins spawned later do not raise the total.
    engine->singleRunCoinsAmountToCollect =
        static_cast<int32_t>(gameObject().world().FindAllWithTag("dollar").size());
  }
  if (GameObject* flame = nitroEmitter.Get()) flame->SetActive(false);
  previousPosition = transform().Position();
}

void CarHealthHandler::ShowFire(bool shown) {
  if (GameObject* fire = carFire.Get()) fire->SetActive(shown);
}

// With attached set, the explosion becomes a child of the car and travels with it; otherwise it
// stays where the car blew up. The fire is lit even when no explosion object is assigned.
void CarHealthHandler::Explode(bool attached) {
  GameObject* made = nullptr;
  if (GameObject* e = explosion.Get()) {
    made = gameObject().world().Instantiate(*e, transform().Position(), transform().Rotation());
  }
  if (made && attached) made->transform().SetParent(&transform());
  ShowFire(true);
}

// Sets no fail reason itself: callers choose one, and for the player's car Update falls back to
// EHealth.
void CarHealthHandler::Wreck(bool attached) {
  Explode(attached);
  carHealth = 0;
  RemoveTheRider();
}

void CarHealthHandler::RemoveTheRider() {
  if (car_) car_->RemoveBikeDriver();
}

// The exploded flag makes repeated calls harmless, which ArenaIdleCheck relies on because it can
// get here on many frames in a row. The rider is left to the caller.
void CarHealthHandler::ExplodeGhostCar() {
  if (exploded) return;
  exploded = true;
  Explode(false);
  carHealth = 0;
}

// Wrecks a player's car that lingers in an arena. previousPosition moves only once the car is at
// least tolerance away from it, so creeping or circling within that radius still counts as
// standing still. With the defaults, staying within 1 unit for more than 10 seconds ends the run.
void CarHealthHandler::ArenaIdleCheck(float dt) {
  if (!run::InArena() || !run::RaceStarted() || amIPoliceCar) return;
  if (Distance(transform().Position(), previousPosition) < tolerance) {
    timeInPreviousPosition += dt;
    if (timeInPreviousPosition <= timelimit) return;
    if (GameObject* warning = keepMoving.Get()) gameObject().world().Destroy(warning);
    // Set here as well, since ExplodeGhostCar returns before touching the health if the car has
    // already exploded.
    carHealth = 0;
    ExplodeGhostCar();
    RemoveTheRider();
    return;
  }
  if (GameObject* warning = keepMoving.Get()) gameObject().world().Destroy(warning);
  timeInPreviousPosition = 0;
  previousPosition = transform().Position();
}

void CarHealthHandler::BurnNitro(float dt) {
  GameEngine* engine = run::Engine();
  PlayerDataManager* player = run::Player();
  // The flame follows the same condition as the tank, so it goes out on the frame the nitro
  // reaches 0 or the button is released.
  bool burning = engine && player && engine->pressingNitroButton && player->nitroLevel > 0;
  if (burning) player->nitroLevel = drive::BurnNitro(player->nitroLevel, dt);
  if (GameObject* flame = nitroEmitter.Get()) flame->SetActive(burning);
}

bool CarHealthHandler::StuckOnRoof() const {
  float z = RoofMeasure(transform().Rotation());
  // A z component of 0.707 measures about 40.5 and falls inside the window. The speed test keeps a
  // car that is still rolling or sliding on its roof in play.
  return z > 35.0f && z < 43.0f && body_ && body_->Velocity().Magnitude() < 1.0f;
}

void CarHealthHandler::Update() {
  float dt = Time::DeltaTime();
  ArenaIdleCheck(dt);
  if (run::InMenuScene() || amIPoliceCar) return;
  BurnNitro(dt);
  // Lying on the roof counts as down without changing carHealth, so the car can still be driven
  // off if it rights itself in time.
  bool down = carHealth <= 0 || StuckOnRoof();
  if (!down || reachedGoal) return;
  timeSinceDeath += dt;
  // The one-second delay leaves the wreck visible before the screen covers it; calledFailedCanvas
  // then limits the steps below to one pass.
  if (timeSinceDeath <= 1.0f || calledFailedCanvas) return;
  // A more specific reason set by a collision or trigger is kept.
  if (run::Failreason() == FailReason::ENone) run::SetFailreason(FailReason::EHealth);
  if (GameEngine* engine = run::Engine()) engine->raceStarted = false;
  if (LevelResultScreens::current && !ShowingFailure()) LevelResultScreens::current->ToggleFailedCanvas();
  calledFailedCanvas = true;
}

void CarHealthHandler::OnCollisionEnter(const Collision& collision) {
  for (const ContactPoint& c : collision.contacts) {
    // One head contact is enough, hence the break: several contacts in the same collision must not
    // create several explosions.
    if (c.thisCollider && c.thisCollider->CompareTag("head")) {
      Wreck(true);
      break;
    }
  }
  if (amIPoliceCar) {
    PoliceCollision(collision);
    return;
  }
  PlayerCollision(collision);
}

void CarHealthHandler::PoliceCollision(const Collision& collision) {
  if (!OtherTagged(collision, "train") && !OtherTagged(collision, "explodingbarrel")) return;
  // Freeing the constraints lets the hit throw the car about in directions it is normally held in.
  if (body_) body_->constraints = RigidbodyConstraints::None;
  if (carHealth > 0) Wreck(true);
}

// Works in two stages: the contacts decide whether a living car crashes, then the code below the
// loop gives a dead car its explosion. The second stage also serves cars that were dead on entry,
// such as after a head hit.
void CarHealthHandler::PlayerCollision(const Collision& collision) {
  if (carHealth > 0 && !reachedGoal) {
    bool crash = false, explosionCrash = false;
    GameObject* other = collision.gameObject;
    for (const ContactPoint& c : collision.contacts) {
      bool roofHit = c.thisCollider && c.thisCollider->CompareTag("carmainframe");
      float z = RoofMeasure(transform().Rotation());
      // Narrower than the window in StuckOnRoof, because a crash here is immediate and has no
      // speed test or delay. A measure of 36 would pass there but not here.
      bool roofAngle = z > 37.0f && z < 41.0f;
      bool bigWheelWouldTouch = car_ && car_->WouldBiggerWheelBeOnGround();
      if (roofHit && roofAngle && !bigWheelWouldTouch && other && !OtherTagged(collision, "ramp")) {
        if (body_) body_->constraints = RigidbodyConstraints::None;
        crash = true;
      }
      if (!other) continue;
      if (OtherTagged(collision, "explodingbarrel")) {
        // Disabling the barrel's collider keeps the spent barrel from being hit again.
        if (collision.collider) collision.collider->SetEnabled(false);
        crash = explosionCrash = true;
      } else if (OtherTagged(collision, "train")) {
        if (body_) body_->constraints = RigidbodyConstraints::None;
        crash = true;
      } else if (OtherTagged(collision, "outofbounds")) {
        crash = true;
      }
    }
    if (crash) {
      carHealth = 0;
      RemoveTheRider();
      // explosionCrash stays set once a contact has raised it, so the barrel decides the reason
      // whatever order the contacts come in.
      run::SetFailreason(explosionCrash ? FailReason::EHitExplosion : FailReason::EHitTrain);
    }
  }
  if (carHealth > 0) return;
  carHealth = 0;
  // A wreck keeps colliding as it tumbles; the flag limits it to one explosion here until
  // startFromCheckPoint clears it.
  if (!exploded) {
    exploded = true;
    RemoveTheRider();
    Explode(true);
  }
  if (run::Failreason() == FailReason::ENone) run::SetFailreason(FailReason::EHealth);
}

void CarHealthHandler::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (amIPoliceCar) {
    if (o.CompareTag("finishline") && carHealth > 0) PoliceFinish(o);
    return;
  }
  // The reason is written even if the car was already dead, so leaving the course replaces an
  // earlier cause. After the goal is reached this branch is skipped.
  if (o.CompareTag("outofbounds") && !reachedGoal) {
    if (carHealth > 0) Wreck(false);
    run::SetFailreason(FailReason::EOutOfBounds);
  } else if (o.CompareTag("finishline") && carHealth > 0) {
    FinishLine(o);
  } else if (o.CompareTag("checkpoint") && carHealth > 0) {
    Checkpoint(o);
  }
}

void CarHealthHandler::FinishLine(GameObject& line) {
  // Removing the tag stops the car's other colliders from triggering the same line again.
  line.tag = "Untagged";
  if (reachedGoal || !run::IsLive()) return;
  // Set before the one-second wait in WinSequence, because Update and the contact loop in
  // PlayerCollision test it and must not fail a run that is already won.
  reachedGoal = true;
  if (GameEngine* engine = run::Engine()) engine->recordWinnerTime();
  StartRoutine(WinSequence());
}

Routine CarHealthHandler::WinSequence() {
  co_await WaitSeconds{1};
  if (LevelResultScreens::current) LevelResultScreens::current->ShowGameSucceeded();
}

void CarHealthHandler::Checkpoint(GameObject& point) {
  Vector3 at = point.transform().Position();
  // A checkpoint within 0.00001 units of the stored one is the same one entered again: the sound
  // plays but the text does not. Testing checkpointreached first lets a checkpoint at the starting
  // position count as new.
  bool repeat = checkpointreached && (at - checkpointPosition).SqrMagnitude() < 1e-10f;
  checkpointreached = true;
  checkpointPosition = at;
  if (GameData::data) GameData::data->checkpointReached = true;
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(5);
  if (repeat) return;
  for (GameObject* text : gameObject().world().FindAllWithTag("checkpointtext")) text->SendMessage("ShowCheckPointText");
}

// A police car crossing the line first costs the player the run, except in online races and arenas
// or once a result is showing.
void CarHealthHandler::PoliceFinish(GameObject& line) {
  GameEngine* engine = run::Engine();
  if ((engine && (engine->IsItOnlineRacingLevel() || engine->IsItArenaLevel())) || ShowingSuccess()) return;
  line.tag = "Untagged";
  CarHealthHandler* player = nullptr;
  if (GameObject* car = gameObject().world().FindWithTag("car")) player = car->GetComponent<CarHealthHandler>();
  if (ShowingFailure() || (player && player->calledFailedCanvas)) return;
  if (engine) engine->ResetButtons();
  if (GameData::data) GameData::data->checkpointReached = false;
  if (LevelResultScreens::current) LevelResultScreens::current->ToggleFailedCanvas();
  // Both cars are marked, so neither the player's Update nor a later call on this car toggles the
  // screen again.
  calledFailedCanvas = true;
  if (player) player->calledFailedCanvas = true;
}

void CarHealthHandler::HandlePoliceCarFinished() {
  if (ShowingSuccess() || ShowingFailure() || calledFailedCanvas) return;
  if (LevelResultScreens::current) LevelResultScreens::current->ToggleFailedCanvas();
  calledFailedCanvas = true;
}

void CarHealthHandler::SpikesHit() {
  if (carHealth <= 0) return;
  Wreck(false);
  if (!amIPoliceCar) run::SetFailreason(FailReason::EOutOfBounds);
}

// Undoes a wreck: fire, health, explosion flag, reason, pose, constraints, motion and rider.
// Position comes from the last checkpoint, or from Start if none was reached, while the rotation
// is the one saved in Start.
void CarHealthHandler::startFromCheckPoint() {
  GameEngine* engine = run::Engine();
  if (engine) engine->ResetButtons();
  ShowFire(false);
  carHealth = 1;
  exploded = false;
  run::SetFailreason(FailReason::ENone);
  // Keeps the car in its original driving plane: a checkpoint at (120, 8, 3) and a start at z = 0
  // give (120, 8, 0).
  transform().SetPosition(Vector3(checkpointPosition.x, checkpointPosition.y, originalCarPosition.z));
  transform().SetRotation(checkpointRotation);
  if (body_) {
    body_->constraints = defaulconstraints;
    // Without this the speed and spin of the crash would carry over into the new attempt.
    body_->SetVelocity(Vector3::Zero());
    body_->SetAngularVelocity(Vector3::Zero());
  }
  calledFailedCanvas = false;
  if (engine) engine->raceStarted = true;
  if (car_) car_->PutDriverBack();
}

void UnFreezeDetector::OnTriggerEnter(Collider& other) {
  // Matches a part of the tag, so "carmainframe" wakes the prop as well as "car".
  if (other.gameObject().tag.find("car") == std::string::npos) return;
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::None;
}

}  // namespace zx
