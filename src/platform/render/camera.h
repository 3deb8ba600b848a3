#pragma once

#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace zx {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
ZX_ENUM_NAMES(zx::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing")

// A view into the world. The camera with the lowest depth draws first; the one tagged
// "MainCamera" is the main camera.
class Camera : public Component {
  ZX_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor = Color::Hex(0x314d79);
  // Normalised viewport rectangle (x, y, width, height).
  float viewX = 0, viewY = 0, viewW = 1, viewH = 1;
  bool orthographic = false;
  float orthographicSize = 5.0f;

  static Camera* Main();
  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace zx
