/*
 * Paints the car body with the texture of the player's current paint job. Start finds the
 * renderer, settles the material slot and paints once; Update then reads the paint job again on
 * later frames, until the race clock passes the settling time and the flag stops further work.
 * Apply does the painting from the renderer, slot and index that those two leave in the fields.
 */
#include "garage/car_paint_handler.h"

#include "core/game_engine.h"
#include "garage/part_rules.h"
#include "platform/render/mesh_renderer.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kPaintSettlesAfter = 0.1f;  // seconds of race

bool CarHasPaintJobs() { return run::SelectedCar() != CarType::ECarMonsterBus; }

int CurrentPaintJob() {
  PlayerDataManager* p = run::Player();
  return p ? p->GetCarSkin() : 0;
}

}  // namespace

void CarPaintHandler::Describe(TypeBuilder<CarPaintHandler>& t) {
  t.Field("carTexture", &CarPaintHandler::carTexture)
      .Field("whichTextureToChange", &CarPaintHandler::whichTextureToChange)
      .Field("doNotChangeTheSetPaint", &CarPaintHandler::doNotChangeTheSetPaint);
}

void CarPaintHandler::Start() {
  if (doNotChangeTheSetPaint) return;
  renderer_ = GetComponent<MeshRenderer>();
  useGhostOpponentImprovements = garage::OnGhostCar(gameObject());
  paintSetting = CurrentPaintJob();
  // A body with no material at that slot is painted on its first.
  slot_ = whichTextureToChange;
  if (!renderer_ || slot_ < 0 || slot_ >= static_cast<int>(renderer_->materials.size())) slot_ = 0;
  if (CarHasPaintJobs()) Apply();
}

void CarPaintHandler::Update() {
  if (doNotChangeTheSetPaint) return;
  GameEngine* engine = run::Engine();
  // With no engine there is no race clock to read, so the car goes on following the paint job.
  if (engine && engine->secondsSinceRaceStart > kPaintSettlesAfter) {
    doNotChangeTheSetPaint = true;
    return;
  }
  if (useGhostOpponentImprovements || !CarHasPaintJobs()) return;
  paintSetting = CurrentPaintJob();
  Apply();
}

void CarPaintHandler::Apply() {
  if (!renderer_ || paintSetting < 0 || paintSetting >= static_cast<int>(carTexture.size())) return;
  const TextureSource& paint = carTexture[static_cast<size_t>(paintSetting)];
  // Update calls this frame after frame, so a body that already wears the texture is left alone.
  if (!paint.texture || renderer_->MaterialFor(slot_).mainTexture == paint.texture) return;
  Material m = renderer_->MaterialFor(slot_);
  m.mainTexture = paint.texture;
  m.textureName = paint.name;
  m.textureParams = paint.params;
  renderer_->SetMaterial(slot_, m);
}

}  // namespace zx
