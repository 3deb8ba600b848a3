#pragma once

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace zx {

// A sprite that always faces the camera, sized in metres times the object's scale
// (police lights, glows, sparkles). {"type": "Billboard", "size": [1, 1], "color": "#ff2020",
// "texture": "soft", "blend": "Additive"}
class Billboard : public Component {
  ZX_COMPONENT(Billboard, Component)
 public:
  Vector2 size{1, 1};
  Color color = Color::White();
  TextureSource texture{"soft", Json::object(), nullptr};
  BlendMode blend = BlendMode::Alpha;

  static void Describe(TypeBuilder<Billboard>& t);
  void Awake() override;
};

}  // namespace zx
