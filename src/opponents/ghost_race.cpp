/*
 * Holds the on/off preference for the ghost and puts a car into the world that replays a recorded
 * drive. The car comes from the opponent prefab, is placed on the drive's first point and then
 * gets the drive through its controller, which is set to automatic gas and marked as an opponent.
 * The see-through look is a separate component that changes the renderers when it starts.
 */
#include "opponents/ghost_race.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/transform.h"
#include "vehicle/car_controller.h"

namespace zx {

namespace {

constexpr const char* kGhostPrefab = "cars/opponent";

}  // namespace

bool RaceYourBestOn() { return Prefs::GetInt(kRaceYourBestKey, 0) == 1; }

void SetRaceYourBest(bool on) { Prefs::SetInt(kRaceYourBestKey, on ? 1 : 0); }

Result<GameObject*> SpawnGhost(World& world, const Drive& drive, float playerLane) {
  using R = Result<GameObject*>;
  if (drive.size() < 2) return R::Fail("a ghost needs a drive of two points or more");
  auto made = InstantiatePrefab(world, kGhostPrefab);
  if (!made) return R::Fail("ghost: " + made.error());
  GameObject* ghost = made.value();
  ghost->name = "Ghost";
  ghost->tag = "ghostcar";
  const driveData& start = drive.front();
  // The recorded angle is in degrees in the x-y plane: 0 faces along +x, 90 straight up.
  float heading = start.a * mathf::kDeg2Rad;
  ghost->transform().SetPosition({start.x, start.y, playerLane + kGhostLane});
  ghost->transform().SetRotation(Quaternion::LookRotation({std::cos(heading), std::sin(heading), 0}, Vector3::Up()));
  if (auto* controller = ghost->GetComponent<CarController>()) {
    controller->automaticGasControl = true;
    controller->isRaceCarOpponent = true;
    controller->mDriveData = drive;
  }
  return ghost;
}

void GhostLook::Describe(TypeBuilder<GhostLook>& t) { t.Field("alpha", &GhostLook::alpha); }

void GhostLook::Start() {
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
    std::vector<Material> materials = r->materials;
    for (Material& m : materials) {
      m.blend = BlendMode::Alpha;
      // Multiplies instead of setting, so a part with alpha 0.5 ends at 0.2 under the default 0.4
      // and stays clearer than the body.
      m.color.a *= alpha;
    }
    r->SetMaterials(std::move(materials));
    r->castShadows = false;
  }
}

}  // namespace zx
