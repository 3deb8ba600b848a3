#pragma once

#include <vector>

#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace zx {

class MeshRenderer;

// The car body's paint: the texture of the selected car's paint job on one material slot of
// the body. Until the race has run 0.1 s it follows the paint job, so the garage shows a paint
// job on preview at once; a recorded opponent keeps the one it started with. The bus has no
// paint jobs and keeps its own.
//   {"type": "CarPaintHandler", "carTexture": [{"name": "car_skin", "car": 0, "skin": 0}, ...]}
class CarPaintHandler : public Behaviour {
  ZX_COMPONENT(CarPaintHandler, Behaviour)
 public:
  std::vector<TextureSource> carTexture;  // one per paint job
  int whichTextureToChange = 4;           // the body's material slot
  bool doNotChangeTheSetPaint = false;
  bool useGhostOpponentImprovements = false;
  int paintSetting = 0;

  static void Describe(TypeBuilder<CarPaintHandler>& t);
  void Start() override;
  void Update() override;

 private:
  void Apply();

  MeshRenderer* renderer_ = nullptr;
  int slot_ = 0;
};

}  // namespace zx
