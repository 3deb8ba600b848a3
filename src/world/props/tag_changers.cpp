/*
 * Turns a waiting volume into a live machine marker when a part of the player's car touches it.
 * Both components get the new tag from ChangedTag, set it on their own object and then move,
 * ChangingTag by a jump and modelRotate by a swing, so that machines meet the volume under its new
 * tag.
 */
#include "world/props/tag_changers.h"

#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/time/time.h"
#include "world/props/prop_util.h"

namespace zx {

std::string props::ChangedTag(const std::string& tag) {
  if (tag == "changetocablecarforward") return "cablecarforward";
  if (tag == "containerchangetoup") return "containerup";
  return {};
}

namespace {

// Has to list the same tags that ChangedTag returns, or a volume would jump away and not come
// back.
bool Changed(const GameObject& o) { return o.CompareTag("cablecarforward") || o.CompareTag("containerup"); }

}  // namespace

// ChangingTag

void ChangingTag::Describe(TypeBuilder<ChangingTag>& t) {
  t.Field("hasChangedToUp", &ChangingTag::hasChangedToUp).Field("timeToMove", &ChangingTag::timeToMove);
}

void ChangingTag::OnTriggerEnter(Collider& other) {
  std::string next = props::ChangedTag(gameObject().tag);
  // The new tag has no successor in ChangedTag, so this test also lets the change happen only
  // once.
  if (next.empty() || !props::IsPlayerCarPart(other)) return;
  gameObject().tag = next;
  transform().Translate(Vector3::Up() * kJump);
  hasChangedToUp = true;
  timeToMove = 0;
}

void ChangingTag::FixedUpdate() {
  if (!Changed(gameObject())) return;
  timeToMove += Time::DeltaTime();
  if (timeToMove <= kAwayFor || !hasChangedToUp) return;
  transform().Translate(Vector3::Down() * kJump);
  hasChangedToUp = false;
}

// modelRotate

void modelRotate::Describe(TypeBuilder<modelRotate>& t) {
  t.Field("from", &modelRotate::from)
      .Field("to", &modelRotate::to)
      .Field("speed", &modelRotate::speed)
      .Field("timeCount", &modelRotate::timeCount)
      .Field("hasChangedToRotate", &modelRotate::hasChangedToRotate);
}

void modelRotate::OnTriggerEnter(Collider& other) {
  std::string next = props::ChangedTag(gameObject().tag);
  if (next.empty() || !props::IsPlayerCarPart(other)) return;
  gameObject().tag = next;
  hasChangedToRotate = true;
  timeCount = 0;
}

void modelRotate::Update() {
  if (!hasChangedToRotate || !from || !to) return;
  const Transform& a = from->transform();
  if (timeCount >= kSwingFor) {
    transform().SetPosition(a.Position());
    transform().SetRotation(a.Rotation());
    hasChangedToRotate = false;
    return;
  }
  // At speed 0.8 the swing reaches `to` after 1.25 s and holds there until the 3 s are up.
  transform().SetRotation(Lerp(a.Rotation(), to->transform().Rotation(), mathf::Clamp01(timeCount * speed)));
  timeCount += Time::DeltaTime();
}

}  // namespace zx
