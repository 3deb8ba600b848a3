/*
 * Switches underbody colliders by tyre index and moves a rider between lean poses. The underbody
 * polls the tyre index from a routine begun in Start, while the rider records its rest poses in
 * Start and eases towards a goal on each physics step. The rider's lists are matched by index, so
 * their order matters.
 */
#include "vehicle/car_parts.h"

#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// Switches every collider on the object, and ignores an unassigned reference.
void EnableCollider(const Ref<GameObject>& o, bool on) {
  GameObject* g = o.Get();
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) c->SetEnabled(on);
}

}  // namespace

void CarBottomScript::Describe(TypeBuilder<CarBottomScript>& t) {
  t.Field("collider1", &CarBottomScript::collider1)
      .Field("collider2", &CarBottomScript::collider2)
      .Field("collider3", &CarBottomScript::collider3);
}

void CarBottomScript::Start() {
  const auto& children = transform().Children();
  bool allSet = collider1 && collider2 && collider3;
  // If any reference is missing, three children replace all of them in child order; with only the
  // first one set, two children supply the rest.
  if (!allSet && children.size() == 3) {
    collider1 = &children[0]->gameObject();
    collider2 = &children[1]->gameObject();
    collider3 = &children[2]->gameObject();
  } else if (collider1 && !collider2 && !collider3 && children.size() == 2) {
    collider2 = &children[0]->gameObject();
    collider3 = &children[1]->gameObject();
  }
  StartRoutine(Follow());
}

void CarBottomScript::Refresh() {
  EnableCollider(collider1, true);
  int tyres = run::TyreIndex();
  // Index 2 leaves just the first collider on, 3 to 6 add the second, and 7 upwards swaps the
  // second for the third.
  EnableCollider(collider2, tyres >= 3 && tyres < 7);
  EnableCollider(collider3, tyres >= 7);
}

// Polling means a tyre change takes up to about half a second to reach the colliders.
Routine CarBottomScript::Follow() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{0.5f};
  }
}

void Rider::Describe(TypeBuilder<Rider>& t) {
  t.Field("parts", &Rider::parts)
      .Field("leanForwardPoses", &Rider::leanForwardPoses)
      .Field("leanBackPoses", &Rider::leanBackPoses)
      .Field("leanSpeed", &Rider::leanSpeed);
}

void Rider::Start() {
  for (const Ref<GameObject>& p : parts) {
    GameObject* g = p.Get();
    // A missing part still gets an empty pose, so that defaults_ keeps the same indices as parts.
    defaults_.push_back(g ? Pose{g->transform().localPosition, g->transform().localRotation} : Pose{});
  }
}

void Rider::FixedUpdate() {
  GameEngine* engine = run::Engine();
  const std::vector<Ref<GameObject>>* targets = nullptr;
  if (engine && engine->pressingFlipforwardButton) targets = &leanForwardPoses;
  else if (engine && engine->pressingFlipbackwardButton) targets = &leanBackPoses;
  float step = leanSpeed * Time::DeltaTime();
  for (size_t i = 0; i < parts.size() && i < defaults_.size(); ++i) {
    GameObject* part = parts[i].Get();
    if (!part) continue;
    // The rest pose is the goal unless a lean pose exists for this index, so releasing the buttons
    // brings the rider back.
    Pose goal = defaults_[i];
    if (targets && i < targets->size()) {
      if (GameObject* pose = (*targets)[i].Get()) goal = {pose->transform().localPosition, pose->transform().localRotation};
    }
    Transform& tr = part->transform();
    // Covers a fraction of the remaining distance: with leanSpeed 5 and a step of 0.02 s that is
    // 10%, fast at first and then slowing.
    tr.localPosition = Lerp(tr.localPosition, goal.position, mathf::Clamp01(step));
    tr.localRotation = Slerp(tr.localRotation, goal.rotation, step);
  }
}

void Rider::Update() {
  if (detached || !Input::GetActionDown(Action::DropRider)) return;
  detached = true;
  transform().SetParent(nullptr);
}

}  // namespace zx
