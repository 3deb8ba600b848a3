/*
 * Copies a course's colours and sun strength into the scene's render settings and light, once, on
 * waking. Later changes to the fields do not reach the scene.
 */
#include "world/course_sky.h"

#include "platform/render/light.h"
#include "platform/scene/world.h"

namespace zx {

void CourseSky::Describe(TypeBuilder<CourseSky>& t) {
  t.Field("skyTop", &CourseSky::skyTop)
      .Field("skyHorizon", &CourseSky::skyHorizon)
      .Field("fogColor", &CourseSky::fogColor)
      .Field("ambientSky", &CourseSky::ambientSky)
      .Field("sunColor", &CourseSky::sunColor)
      .Field("sunIntensity", &CourseSky::sunIntensity);
}

void CourseSky::Awake() {
  World& world = gameObject().world();
  if (auto* sky = world.FindObjectOfType<RenderSettings>()) {
    sky->skyTop = skyTop;
    sky->skyHorizon = skyHorizon;
    sky->fogColor = fogColor;
    sky->ambientSky = ambientSky;
  }
  // Looked up apart from the settings, so a scene lacking one still gets the other.
  if (auto* sun = world.FindObjectOfType<Light>()) {
    sun->color = sunColor;
    sun->intensity = sunIntensity;
  }
}

}  // namespace zx
