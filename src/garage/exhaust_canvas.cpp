/*
 * Draws the exhaust gauge by turning part levels into power, and power into a fraction of the bar.
 * Update runs on each frame: it measures the layout first, then places the pipe's marker,
 * stretches the three band images around the engine's reach, and sets the engine picture and the
 * caption. The positions and anchors stored by FirstLayout are the frame of reference for later
 * drawing, so they have to be taken before anything moves.
 */
#include "garage/exhaust_canvas.h"

#include <algorithm>

#include "garage/garage_shop_rules.h"
#include "garage/part_rules.h"
#include "garage/upgrade_panel.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kBarBottom = 300, kBarSpan = 500;

// Clamps a part number to the ten table entries, so a bad selection reads the first or last one.
size_t Part(int part) { return static_cast<size_t>(std::clamp(part, 0, 9)); }

// The power of a part by the gauge's tables, with the level as it is stored.
float Power(int part, int level) {
  return ExhaustCanvas::CarEnginePowerMin[Part(part)] + ExhaustCanvas::CarEngineStep[Part(part)] * static_cast<float>(level);
}

}  // namespace

void ExhaustCanvas::Describe(TypeBuilder<ExhaustCanvas>& t) {
  t.Field("top", &ExhaustCanvas::top)
      .Field("middle", &ExhaustCanvas::middle)
      .Field("bottom", &ExhaustCanvas::bottom)
      .Field("images", &ExhaustCanvas::images)
      .Field("exhaustCurrentValueTexts", &ExhaustCanvas::exhaustCurrentValueTexts)
      .Field("newParent", &ExhaustCanvas::newParent)
      .Field("carUpgradeScript", &ExhaustCanvas::carUpgradeScript)
      .Field("engineImage", &ExhaustCanvas::engineImage)
      .Field("engineSprites", &ExhaustCanvas::engineSprites)
      .Field("topText", &ExhaustCanvas::topText)
      .Field("bottomText", &ExhaustCanvas::bottomText)
      .Field("middleText", &ExhaustCanvas::middleText);
}

void ExhaustCanvas::Start() {
  GameObject* parent = newParent.Get();
  if (!parent) return;
  for (const Ref<GameObject>& text : exhaustCurrentValueTexts) {
    if (text) text->transform().SetParent(&parent->transform(), true);
  }
}

// Pipe 4 at level 20 has 440 + 7 * 20 = 580, and (580 - 300) / 500 puts the marker at 0.56.
float ExhaustCanvas::PipeHeight(int exhaust, int level) {
  return std::clamp((Power(exhaust, level) - kBarBottom) / kBarSpan, 0.0f, 1.0f);
}

// Engine 4 at level 10 has 510, which is 0.42 on the bar. Its range of 70 is 0.14, so the band
// runs from 0.28 to 0.56. The ends are clamped separately, so a band near the edge of the bar gets
// shorter.
Vector2 ExhaustCanvas::EngineBand(int engine, int level) {
  float b = (Power(engine, level) - kBarBottom) / kBarSpan;
  float r = effectRange[Part(engine)] / kBarSpan;
  return {std::clamp(b - r, 0.0f, 1.0f), std::clamp(b + r, 0.0f, 1.0f)};
}

void ExhaustCanvas::FirstLayout() {
  originalTopPosition = top->AnchoredPosition();
  // The labels move outward by their own height from where they stand, so a second run would push
  // them further.
  topText->SetAnchoredPosition(topText->AnchoredPosition() + Vector2(0, topText->Size().y));
  bottomText->SetAnchoredPosition(bottomText->AnchoredPosition() - Vector2(0, bottomText->Size().y));
  originalBottomPosition = bottom->AnchoredPosition();
  if (images.size() >= 3 && images[0] && images[2]) {
    x1 = images[0]->anchorMax.x;
    y1_ = images[0]->anchorMax.y;
    x0 = images[2]->anchorMin.x;
    y0_ = images[2]->anchorMin.y;
  }
}

std::string ExhaustCanvas::Caption() const {
  const CarUpgradeDetailsPanel* details = carUpgradeScript.Get();
  PlayerDataManager* p = run::Player();
  if (!details || !p) return "";
  int x = p->selectedExhaust;
  int status = p->UpgradeStatus(garage::kExhaust, x);
  // A negative status means the pipe is not owned; the caption then quotes its value at level 0.
  int level = std::max(status, 0);
  int value = static_cast<int>(CarEnginePowerMin[Part(x)]) + static_cast<int>(CarEngineStep[Part(x)] * static_cast<float>(level));
  return details->GiveExhaustCurrentValue(value, status >= 0, status >= garage::MAX_LEVEL);
}

void ExhaustCanvas::Update() {
  if (!top || !middle || !bottom || !topText || !bottomText) return;
  PlayerDataManager* p = run::Player();
  if (!p) return;
  if (originalTopPosition.x * originalTopPosition.x + originalTopPosition.y * originalTopPosition.y < 1e-10f) FirstLayout();
  int x = p->selectedExhaust, e = p->selectedEngine;
  int lx = p->UpgradeStatus(garage::kExhaust, x), le = p->UpgradeStatus(garage::kEngine, e);
  float a = PipeHeight(x, lx);
  middle->SetAnchoredPosition(originalBottomPosition + (originalTopPosition - originalBottomPosition) * a);
  Vector2 band = EngineBand(e, le);
  auto Y = [&](float f) { return y0_ + f * (y1_ - y0_); };
  // Neighbouring spans share an edge, so the three images cover the bar without a gap. With a band
  // of 0.28 to 0.56 the top image takes 0.56 to 1 and the bottom one 0 to 0.28.
  float spans[3][2] = {{Y(band.y), y1_}, {Y(band.x), Y(band.y)}, {y0_, Y(band.x)}};
  for (size_t i = 0; i < 3 && i < images.size(); ++i) {
    RectTransform* rect = images[i].Get();
    if (!rect) continue;
    rect->anchorMin = {x0, spans[i][0]};
    rect->anchorMax = {x1, spans[i][1]};
  }
  if (Image* image = engineImage.Get(); image && Part(e) < engineSprites.size()) {
    const std::string& sprite = engineSprites[Part(e)];
    if (image->sprite != sprite) image->sprite = sprite;
  }
  if (Text* caption = middleText.Get()) caption->text = Caption();
}

}  // namespace zx
