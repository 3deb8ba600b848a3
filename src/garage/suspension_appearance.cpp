/*
 * Dresses the suspension by a wheel: picks one of three models and gives its renderer a spring and
 * a frame material. Start first replaces the frame materials from the resource list, then launches
 * a routine that refreshes every half second. Each refresh turns the suspension number into a look
 * through the garage rules and touches only what differs. The upgrade flag is shared by the
 * suspensions of the car, so it is cleared after a delay instead of at once.
 */
#include "garage/suspension_appearance.h"

#include <array>

#include "core/game_data.h"
#include "core/res.h"
#include "garage/part_rules.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

// A resource list entry names a material as a scene file writes one: "#rrggbb" or an object.
bool ReadMaterial(const std::string& text, Material& out) {
  // Parsing is told not to throw. A bare #ff0000 is not valid JSON and comes back discarded, so
  // the text itself is then taken as a JSON string; an object parses as it is.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) j = text;
  FieldContext ctx;
  ctx.where = "resource material '" + text + "'";
  // Read into a local first, so a failed read leaves the caller's material as it was.
  Material m;
  Status s = FieldCodec<Material>::Read(m, j, ctx);
  if (!s) {
    log::Error(s.error());
    return false;
  }
  out = m;
  return true;
}

}  // namespace

void ChangeSuspensionAppearance::Describe(TypeBuilder<ChangeSuspensionAppearance>& t) {
  t.Field("suspension0", &ChangeSuspensionAppearance::suspension0)
      .Field("suspension1", &ChangeSuspensionAppearance::suspension1)
      .Field("suspension2", &ChangeSuspensionAppearance::suspension2)
      .Field("springMaterial0", &ChangeSuspensionAppearance::springMaterial0)
      .Field("springMaterial1", &ChangeSuspensionAppearance::springMaterial1)
      .Field("springMaterial2", &ChangeSuspensionAppearance::springMaterial2)
      .Field("springMaterial3", &ChangeSuspensionAppearance::springMaterial3)
      .Field("smallDark", &ChangeSuspensionAppearance::smallDark)
      .Field("smallLight", &ChangeSuspensionAppearance::smallLight)
      .Field("midDark", &ChangeSuspensionAppearance::midDark)
      .Field("midLight", &ChangeSuspensionAppearance::midLight)
      .Field("heavyDark", &ChangeSuspensionAppearance::heavyDark)
      .Field("heavyLight", &ChangeSuspensionAppearance::heavyLight);
}

void ChangeSuspensionAppearance::Start() {
  // Must come before the routine, so that the first refresh already uses the replaced frames.
  TakeFramesFromResources();
  StartRoutine(Check());
}

void ChangeSuspensionAppearance::TakeFramesFromResources() {
  const Res* res = GameData::data ? GameData::data->mResources : nullptr;
  if (!res) return;
  const std::array<std::pair<size_t, Material*>, 6> frames{
      {{5, &smallDark}, {4, &smallLight}, {7, &midDark}, {6, &midLight}, {9, &heavyDark}, {8, &heavyLight}}};
  for (const auto& [index, frame] : frames) {
    // Each frame is replaced on its own: a list of 7 entries supplies indices 4 to 6, and the mid
    // dark and both heavy frames keep the materials they had.
    if (index < res->materials.size()) ReadMaterial(res->materials[index], *frame);
  }
}

void ChangeSuspensionAppearance::Refresh() {
  if (garage::UpgradeEffectPending(garage::kSuspension)) {
    garage::SpawnUpgradeEffect(gameObject().world(), transform().Position());
    // One clearing routine at a time is enough for this object; the flag may still be up at
    // another refresh.
    if (!clearPending_) {
      clearPending_ = true;
      StartRoutine(ClearUpgradeEffectLater());
    }
  }
  // The rules clamp the index, so model stays within 0 to 2 and spring within 0 to 3, which the
  // array lookups below rely on. Suspension 4 gives the mid model, springMaterial0 and midDark.
  garage::SuspensionLook look = garage::SuspensionLookFor(garage::SuspensionShown());
  const std::array<GameObject*, 3> models{suspension0.Get(), suspension1.Get(), suspension2.Get()};
  const std::array<const Material*, 4> springs{&springMaterial0, &springMaterial1, &springMaterial2, &springMaterial3};
  const std::array<std::pair<const Material*, const Material*>, 3> frames{
      {{&smallLight, &smallDark}, {&midLight, &midDark}, {&heavyLight, &heavyDark}}};
  for (size_t k = 0; k < models.size(); ++k) garage::Show(models[k], static_cast<int>(k) == look.model);
  GameObject* shown = models[static_cast<size_t>(look.model)];
  auto* renderer = shown ? shown->GetComponent<MeshRenderer>() : nullptr;
  if (!renderer) return;
  const auto& [light, dark] = frames[static_cast<size_t>(look.model)];
  const Material& spring = *springs[static_cast<size_t>(look.spring)];
  const Material& frame = look.darkFrame ? *dark : *light;
  // Slot 0 of the mesh is the spring and slot 1 the frame. Comparing first avoids setting the same
  // material twice a second.
  if (!(renderer->MaterialFor(0) == spring)) renderer->SetMaterial(0, spring);
  if (!(renderer->MaterialFor(1) == frame)) renderer->SetMaterial(1, frame);
}

// Every suspension of the car spawns the effect once before then.
Routine ChangeSuspensionAppearance::ClearUpgradeEffectLater() {
  // This wait has to stay shorter than the 0.5 s between refreshes, or this object would spawn the
  // effect a second time.
  co_await WaitSeconds{0.25f};
  garage::ClearUpgradeEffect(garage::kSuspension);
  clearPending_ = false;
}

Routine ChangeSuspensionAppearance::Check() {
  for (;;) {
    Refresh();
    co_await WaitSeconds{0.5f};
  }
}

}  // namespace zx
