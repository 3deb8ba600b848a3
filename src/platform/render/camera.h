#pragma once

#include <memory>

#include "platform/math/color.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

namespace zx {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
ZX_ENUM_NAMES(zx::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing")

// A shared render target named in a file: {"name": "PartCloseUp", "size": [512, 512]}.
template <>
struct FieldCodec<std::shared_ptr<RenderTexture>> {
  static Status Read(std::shared_ptr<RenderTexture>& v, const Json& j, FieldContext& ctx);
  static Json Write(const std::shared_ptr<RenderTexture>& v);
};

// A view into the world along the object's forward axis. The camera with the lowest depth
// draws first; the one tagged "MainCamera" is the main camera. Skybox clears to the scene's
// sky gradient.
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
  // Layers drawn, one bit per layer.
  int cullingMask = -1;
  // When set, the camera draws into this texture instead of the screen, before the screen
  // cameras.
  std::shared_ptr<RenderTexture> targetTexture;

  static Camera* Main();
  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace zx
