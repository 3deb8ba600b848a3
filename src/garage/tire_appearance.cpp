/*
 * Keeps one wheel's tyre in step with the tyre value and takes the tyre off when the run stops
 * being live. Start hides the alternate models, finds the spikes and starts Check, which calls
 * Refresh again and again; Refresh turns TireValue into a look and hands it to ShowBasic or
 * ShowBig. Update works beside that loop and calls Detach or Reattach, with amIdead remembering
 * which was done last. Both paths ask run::IsLive, so the look stands still while the loose copy
 * rolls.
 */
#include "garage/tire_appearance.h"

#include "garage/part_rules.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx {

namespace {

constexpr float kLooseTireMass = 10;
constexpr float kLooseTireSpeedShare = 0.75f;

GameObject* FirstChild(GameObject* o) {
  if (!o || o->transform().ChildCount() == 0) return nullptr;
  return &o->transform().Child(0)->gameObject();
}

MeshRenderer* RendererOf(GameObject* o) { return o ? o->GetComponent<MeshRenderer>() : nullptr; }

// Refresh comes by every 0.01 s, so the material is compared first and set only when it differs.
void SetMaterialIfChanged(MeshRenderer* r, const Material& m) {
  if (r && !(r->MaterialFor(0) == m)) r->SetMaterial(0, m);
}

void Disable(MeshRenderer* r) {
  if (r && r->Enabled()) r->SetEnabled(false);
}

}  // namespace

void ChangeTireAppearance::Describe(TypeBuilder<ChangeTireAppearance>& t) {
  t.Field("BasicTire1", &ChangeTireAppearance::BasicTire1)
      .Field("AlternateTire1", &ChangeTireAppearance::AlternateTire1)
      .Field("AlternateTire2", &ChangeTireAppearance::AlternateTire2)
      .Field("materialMidBasic", &ChangeTireAppearance::materialMidBasic)
      .Field("materialMidChains", &ChangeTireAppearance::materialMidChains)
      .Field("materialMonsterBasic", &ChangeTireAppearance::materialMonsterBasic)
      .Field("materialMonsterChains", &ChangeTireAppearance::materialMonsterChains);
}

void ChangeTireAppearance::Start() {
  thisRenderer = GetComponent<MeshRenderer>();
  garage::Show(AlternateTire1.Get(), false);
  garage::Show(AlternateTire2.Get(), false);
  // With a separate basic model the tyre's own renderer stays off and ShowBasic shows BasicTire1;
  // without one, the own renderer is the basic tyre.
  if (BasicTire1) {
    garage::Show(BasicTire1.Get(), true);
    Disable(thisRenderer);
  }
  // The tyre sits in the wheel model, which the wheel moves.
  Transform* parent = transform().Parent();
  theWheelScript = parent ? parent->gameObject().GetComponentInParent<Wheel>() : nullptr;
  FindSpikes();
  amIGhostCar = garage::OnGhostCar(gameObject());
  // Under the basic tyre the small spikes are hidden with it and go along into the copy that
  // Detach makes. This has to follow FindSpikes, which looks for them among the direct children.
  if (BasicTire1) {
    for (GameObject* spikes : {spikesSmall.Get(), spikesSmallHeavy.Get()}) {
      if (spikes) spikes->transform().SetParent(&BasicTire1->transform());
    }
  }
  StartRoutine(Check());
}

// Walks three levels of children. Where a name decides, the last match wins; where the tag
// decides, the first one does, because a filled reference is not replaced.
void ChangeTireAppearance::FindSpikes() {
  auto small = [&](GameObject& o) {
    if (o.name == "small_tire_saw_blade") spikesSmall = &o;
    if (o.name == "small_tire_spike") spikesSmallHeavy = &o;
  };
  for (Transform* child : transform().Children()) {
    small(child->gameObject());
    for (Transform* grandchild : child->Children()) {
      GameObject& g = grandchild->gameObject();
      // A copy of a tyre whose small spikes were already put on its basic tyre.
      if (BasicTire1 == &child->gameObject()) small(g);
      // The name is tested before the tag, so heavy spikes that also carry the tag are not taken
      // for the mid studs.
      if (g.name == "midsized_wheel_heavy_spikes") {
        spikesMidHeavy = &g;
      } else if (g.CompareTag("tireSpikes") && !spikesMid) {
        spikesMid = &g;
      }
      for (Transform* below : grandchild->Children()) {
        if (below->gameObject().CompareTag("tireSpikes") && !spikesMonster) spikesMonster = &below->gameObject();
      }
    }
  }
}

float ChangeTireAppearance::TireValue() const {
  if (auto part = garage::PreviewedPart(garage::kTires)) {
    PlayerDataManager* p = run::Player();
    float tires = p ? static_cast<float>(p->numberOfTires) : 10.0f;
    // Parts count from 0 and the value is a share of all tyres: part 4 with 10 tyres gives 5 / 10
    // = 0.5.
    return static_cast<float>(*part + 1) / tires;
  }
  // A wheel keeps its own tyre value only while it follows the tyre size classes.
  if (theWheelScript && theWheelScript->isThisChangingTire) return theWheelScript->tiresSetting;
  return run::TireValue();
}

void ChangeTireAppearance::Refresh() {
  if (garage::UpgradeEffectPending(garage::kTires)) {
    garage::SpawnUpgradeEffect(gameObject().world(), transform().Position());
    // Refresh runs many times before the effect is cleared; the flag keeps it to one clearing
    // routine per tyre at a time.
    if (!clearPending_) {
      clearPending_ = true;
      StartRoutine(ClearUpgradeEffectLater());
    }
  }
  float v = TireValue();
  garage::TireLook look = garage::TireLookFor(v);
  switch (look.model) {
    case garage::TireLook::Model::kBasic:
      ShowBasic(v);
      break;
    case garage::TireLook::Model::kMid:
      ShowBig(AlternateTire1.Get(), AlternateTire2.Get(), RendererOf(AlternateTire1.Get()),
              look.chains ? materialMidChains : materialMidBasic);
      garage::Show(spikesMid.Get(), look.spikes == garage::TireLook::Spikes::kMid);
      garage::Show(spikesMidHeavy.Get(), look.spikes == garage::TireLook::Spikes::kMidHeavy);
      break;
    case garage::TireLook::Model::kMonster:
      ShowBig(AlternateTire2.Get(), AlternateTire1.Get(), RendererOf(FirstChild(AlternateTire2.Get())),
              look.chains ? materialMonsterChains : materialMonsterBasic);
      garage::Show(spikesMonster.Get(), look.spikes == garage::TireLook::Spikes::kMonster);
      break;
  }
}

void ChangeTireAppearance::ShowBasic(float v) {
  // An enabled own renderer means that the basic tyre is already in view and the alternates are
  // hidden, as ShowBig turns it off before showing one. With BasicTire1 set the renderer is off,
  // so this block runs on each call.
  if (!thisRenderer || !thisRenderer->Enabled()) {
    if (BasicTire1) {
      garage::Show(BasicTire1.Get(), true);
    } else if (thisRenderer) {
      thisRenderer->SetEnabled(true);
    }
    garage::Show(AlternateTire1.Get(), false);
    garage::Show(AlternateTire2.Get(), false);
  }
  garage::TireLook look = garage::TireLookFor(v);
  garage::Show(spikesSmall.Get(), look.spikes == garage::TireLook::Spikes::kSmallSaw);
  garage::Show(spikesSmallHeavy.Get(), look.spikes == garage::TireLook::Spikes::kSmallHeavy);
}

// Puts one big tyre in place of the other models. The swap is skipped when wanted is already
// active, but the material is still checked, because the chains can change while the model stays.
void ChangeTireAppearance::ShowBig(GameObject* wanted, GameObject* other, MeshRenderer* carrier, const Material& m) {
  Disable(thisRenderer);
  garage::Show(BasicTire1.Get(), false);
  if (wanted && !wanted->ActiveSelf()) {
    garage::Show(wanted, true);
    garage::Show(other, false);
  }
  SetMaterialIfChanged(carrier, m);
}

// Every tyre of the car keeps spawning the effect until then.
Routine ChangeTireAppearance::ClearUpgradeEffectLater() {
  co_await WaitSeconds{0.25f};
  garage::ClearUpgradeEffect(garage::kTires);
  clearPending_ = false;
}

Routine ChangeTireAppearance::Check() {
  for (;;) {
    // Skipped while the run is not live, since Refresh could show the model again that Detach has
    // hidden.
    if (run::IsLive()) Refresh();
    co_await WaitSeconds{0.01f};
  }
}

void ChangeTireAppearance::Update() {
  bool failed = !run::IsLive();
  // Ghost cars keep their tyres. All three models must be set, because Detach uses them without a
  // check of its own.
  if (failed && !amIdead && !amIGhostCar && BasicTire1 && AlternateTire1 && AlternateTire2) {
    Detach();
  } else if (!failed && amIdead) {
    Reattach();
  }
}

void ChangeTireAppearance::Detach() {
  // For the monster tyre the first child is taken, as it carries the renderer. Its parent stays
  // active, so Reattach has just the child to show.
  GameObject* shown = AlternateTire1->ActiveSelf()   ? AlternateTire1.Get()
                      : AlternateTire2->ActiveSelf() ? FirstChild(AlternateTire2.Get())
                                                     : BasicTire1.Get();
  const MeshRenderer* renderer = RendererOf(shown);
  // amIdead is still false here, so Update tries again on its next call.
  if (!renderer || !renderer->GetMesh()) return;
  Transform& from = shown->transform();
  GameObject* loose = gameObject().world().Instantiate(*shown, from.Position(), from.Rotation());
  // Loose, it keeps the size it had on the car.
  loose->transform().localScale = from.LossyScale();
  // Debris: the camera's wall check and the wheels' rays look past it.
  loose->layer = kIgnoreRaycastLayer;
  amIdead = true;
  oldTire = shown;
  removeTire = loose;
  // Hidden after the copy is made, so that the copy comes from a model in view.
  garage::Show(shown, false);

  auto collider = std::make_unique<MeshCollider>();
  collider->convex = true;
  const MeshData& data = renderer->GetMesh()->Data();
  collider->mesh = CollisionMesh{data.positions, data.indices};
  if (const PhysicMaterial* rubber = PhysicMaterial::Find("Rubber")) collider->material = *rubber;
  loose->AddComponent(std::move(collider));
  auto body = std::make_unique<Rigidbody>();
  body->mass = kLooseTireMass;
  body->collisionDetectionMode = CollisionDetectionMode::Continuous;
  auto* looseBody = static_cast<Rigidbody*>(loose->AddComponent(std::move(body)));
  // The loose tyre starts with three quarters of the car's velocity: 20 becomes 15. With no body
  // on the car, none is set.
  if (auto* car = gameObject().GetComponentInParent<Rigidbody>()) looseBody->SetVelocity(car->Velocity() * kLooseTireSpeedShare);
}

// Undoes Detach through the two references it stored. The next Refresh brings model and spikes up
// to date if the tyre value has changed.
void ChangeTireAppearance::Reattach() {
  garage::Show(oldTire.Get(), true);
  if (GameObject* loose = removeTire.Get()) gameObject().world().Destroy(loose);
  oldTire = nullptr;
  removeTire = nullptr;
  amIdead = false;
}

}  // namespace zx
