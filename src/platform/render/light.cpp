/*
 * Registers the fields of Light and RenderSettings under the names used in scene files, and hands
 * the scene's shadow distance to the global quality settings.
 */
#include "platform/render/light.h"

#include "platform/render/quality.h"

namespace zx {

// Each string is the key tied to a member, so renaming one changes the file format even when the
// member keeps its name.
void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias)
      .Field("shadowNormalBias", &Light::shadowNormalBias);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Field("skyTop", &RenderSettings::skyTop)
      .Field("skyHorizon", &RenderSettings::skyHorizon)
      .Field("skyBelow", &RenderSettings::skyBelow)
      .Field("sunSize", &RenderSettings::sunSize)
      .Field("ambientSky", &RenderSettings::ambientSky)
      .Field("ambientGround", &RenderSettings::ambientGround)
      .Field("ambientIntensity", &RenderSettings::ambientIntensity)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("shadowDistance", &RenderSettings::shadowDistance);
}

void RenderSettings::Awake() {
  // Zero is passed on as well; only a negative distance keeps the current setting.
  if (shadowDistance >= 0.0f) QualitySettings::SetShadowDistance(shadowDistance);
}

}  // namespace zx
