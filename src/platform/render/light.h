#pragma once

#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace zx {

enum class LightShadows { None, Hard, Soft };
ZX_ENUM_NAMES(zx::LightShadows, "None", "Hard", "Soft")

// The sun: a directional light shining along its object's forward axis. The first enabled one
// lights the world.
class Light : public Component {
  ZX_COMPONENT(Light, Component)
 public:
  Color color = Color::Hex(0xfff1dc);
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.75f;  // 1: shadowed ground gets ambient light only
  float shadowBias = 0.05f;       // metres along the light
  float shadowNormalBias = 0.4f;  // in shadow-map texels along the surface normal

  static void Describe(TypeBuilder<Light>& t);
};

// The scene's sky, ambient light and fog. One per scene; without one the defaults apply.
//   {"type": "RenderSettings", "skyTop": "#3d7cc9", "skyHorizon": "#f6d7a7", "fog": true,
//    "fogStart": 60, "fogEnd": 400, "shadowDistance": 80}
class RenderSettings : public Component {
  ZX_COMPONENT(RenderSettings, Component)
 public:
  Color skyTop = Color::Hex(0x3d7cc9);
  Color skyHorizon = Color::Hex(0xf6d7a7);
  Color skyBelow = Color::Hex(0xd9b38c);  // under the horizon, where no ground covers it
  float sunSize = 1.0f;                    // 0 hides the sun disc
  Color ambientSky = Color::Hex(0x8fa9c8);
  Color ambientGround = Color::Hex(0x8a6a4a);
  float ambientIntensity = 1.0f;
  bool fog = true;
  Color fogColor = Color::Hex(0xecd3ae);
  float fogStart = 60.0f;
  float fogEnd = 450.0f;
  float shadowDistance = 100.0f;  // applied to QualitySettings when the scene loads; < 0 leaves it

  static void Describe(TypeBuilder<RenderSettings>& t);
  void Awake() override;
};

}  // namespace zx
