/*
 * Moves the simpler props: a rising bridge leaf, doors, a shuttling forklift, a swinging hammer
 * and a cone that is knocked away. For the bridge and the sliding door a trigger only sets a flag,
 * and Update does the motion frame by frame while the flag stands. The swing doors and the cone
 * act at once in their callbacks. The forklift and the hammer need no trigger; the forklift
 * alternates between Drive and Turn by way of turn180.
 */
#include "world/props/moving_props.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/types.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "world/props/prop_util.h"

namespace zx {

// BasculeBridgeHandler

void BasculeBridgeHandler::Describe(TypeBuilder<BasculeBridgeHandler>& t) {
  t.Field("riseSpeed", &BasculeBridgeHandler::riseSpeed).Field("riseUp", &BasculeBridgeHandler::riseUp);
}

void BasculeBridgeHandler::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("carmainframe")) riseUp = true;
}

void BasculeBridgeHandler::Update() {
  if (!riseUp) return;
  Transform& t = transform();
  float side = t.localScale.x;
  Quaternion q = t.Rotation();
  // The product lets one limit serve both leaves: a mirrored one has side -1 and falls to z =
  // -0.349, giving +0.349. From level, at 0.05 per second, the top takes about 7 s.
  if (side * q.z >= kTopZ) return;
  // Only z grows; the rotation is kept a unit one so the leaf turns without stretching.
  t.SetRotation(Quaternion{0, 0, q.z + side * riseSpeed * Time::DeltaTime(), q.w}.Normalized());
}

// SlidingDoor

void SlidingDoor::Describe(TypeBuilder<SlidingDoor>& t) {
  t.Field("SlideRight", &SlidingDoor::SlideRight)
      .Field("amountToSlide", &SlidingDoor::amountToSlide)
      .Field("slideDelta", &SlidingDoor::slideDelta)
      .Field("isSliding", &SlidingDoor::isSliding);
}

void SlidingDoor::Awake() { startZ = transform().Position().z; }

void SlidingDoor::OnTriggerEnter(Collider& other) {
  // Any tag containing "car" will do, so "policecar" and "carfront" open the door too.
  if (other.gameObject().tag.find("car") != std::string::npos) isSliding = true;
}

void SlidingDoor::Update() {
  if (!isSliding) return;
  Vector3 p = transform().Position();
  // Right means towards -z. With the defaults, 5 / 0.1 makes about 50 frames; the last step may
  // pass the mark, as the check comes before the move.
  bool more = SlideRight ? p.z > startZ - amountToSlide : p.z <= startZ + amountToSlide;
  if (!more) {
    isSliding = false;
    return;
  }
  p.z += SlideRight ? -slideDelta : slideDelta;
  transform().SetPosition(p);
}

// DoorOpen

void DoorOpen::Describe(TypeBuilder<DoorOpen>& t) {
  t.Field("doorOpenL", &DoorOpen::doorOpenL).Field("doorOpenR", &DoorOpen::doorOpenR);
}

void DoorOpen::OnTriggerEnter(Collider&) {
  for (const Ref<Animator>& door : {doorOpenL, doorOpenR}) {
    if (door) door->Play("Door Open");
  }
}

// ForkliftMove

namespace {

constexpr float kFramesPerSecond = 60;  // speedX is a step per 1/60 s
constexpr float kSnapDegrees = 5;

}  // namespace

void ForkliftMove::Describe(TypeBuilder<ForkliftMove>& t) {
  t.Field("moveForward", &ForkliftMove::moveForward)
      .Field("speedX", &ForkliftMove::speedX)
      .Field("runningPosX", &ForkliftMove::runningPosX)
      .Field("turn180", &ForkliftMove::turn180)
      .Field("smooth", &ForkliftMove::smooth)
      .Field("directionRight", &ForkliftMove::directionRight);
}

void ForkliftMove::Awake() { origPos = transform().localPosition; }

void ForkliftMove::Update() {
  float dt = Time::DeltaTime();
  if (turn180) Turn(dt);
  else Drive(dt);
}

void ForkliftMove::Drive(float dt) {
  // At the default 0.1 this is 6 m/s whatever the frame rate.
  float step = speedX * kFramesPerSecond * dt;
  runningPosX += directionRight ? step : -step;
  bool end = directionRight ? runningPosX >= moveForward : runningPosX <= 0;
  if (end) {
    // Set exactly to the end, so that overshoot does not carry over into the next leg.
    runningPosX = directionRight ? moveForward : 0;
    turn180 = true;
    targetAngles = transform().LocalEulerAngles() + Vector3(0, 180, 0);
  }
  transform().localPosition = origPos + Vector3(0, 0, runningPosX);
}

// Angles turn the short way round, so the wrap at 360 degrees does not spin it back.
void ForkliftMove::Turn(float dt) {
  Vector3 now = transform().LocalEulerAngles();
  // Each frame closes a share of the angle that remains: at smooth 2 and 1/60 s, one thirtieth.
  // Such steps shrink the gap without closing it, which is why the last 5 degrees are snapped; the
  // clamp keeps a long frame from overshooting.
  float f = mathf::Clamp01(smooth * dt);
  auto toward = [f](float a, float b) { return a + mathf::DeltaAngle(a, b) * f; };
  Vector3 next{toward(now.x, targetAngles.x), toward(now.y, targetAngles.y), toward(now.z, targetAngles.z)};
  if (std::fabs(mathf::DeltaAngle(next.y, targetAngles.y)) < kSnapDegrees) {
    next = targetAngles;
    turn180 = false;
    directionRight = !directionRight;
  }
  transform().SetLocalEulerAngles(next);
}

// hammermove

void hammermove::Describe(TypeBuilder<hammermove>& t) {
  t.Field("maxAngle", &hammermove::maxAngle)
      .Field("runningTime", &hammermove::runningTime)
      .Field("theHammer", &hammermove::theHammer);
}

void hammermove::Awake() {
  if (!theHammer) theHammer = &gameObject();
}

void hammermove::Update() {
  runningTime += Time::DeltaTime();
  // The sine of seconds gives a full swing every 2 pi, about 6.3 s, with the first peak at 1.57 s.
  // A runningTime set in the scene shifts the phase.
  angle = maxAngle * std::sin(runningTime);
  if (!theHammer) return;
  Transform& t = theHammer->transform();
  Vector3 e = t.LocalEulerAngles();
  t.SetLocalEulerAngles({e.x, e.y, angle});
}

// ConeHitHandler

void ConeHitHandler::Describe(TypeBuilder<ConeHitHandler>& t) {
  t.Field("amIhit", &ConeHitHandler::amIhit)
      .Field("sizeOfSprite", &ConeHitHandler::sizeOfSprite)
      .Field("screenScaler", &ConeHitHandler::screenScaler);
}

void ConeHitHandler::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider || !props::Tagged(*collision.collider, "car") || collision.contacts.empty()) return;
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) return;
  Vector3 away = body->WorldCenterOfMass() - collision.contacts.front().point;
  // A contact at the centre of mass gives no direction, so the kick is zero there instead of a
  // division by almost nothing.
  Vector3 dir = away.Magnitude() < 0.00001f ? Vector3::Zero() : away.Normalized();
  body->AddForce(dir * kKick);
  amIhit = true;
}

}  // namespace zx
