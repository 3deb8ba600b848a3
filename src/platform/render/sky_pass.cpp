// The sky behind everything opaque, and how much of the screen's bottom it leaves flat.

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/render_passes.h"

namespace zx {

using namespace detail;

void Renderer::Impl::DrawSky(const Camera& cam, const Scene& scene, float aspect) {
  const RenderSettings& rs = scene.settings;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky.Use();
  float tanY = cam.orthographic ? 0.0f : std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  glUniform3f(sky.Uniform("uRight"), camRight.x, camRight.y, camRight.z);
  glUniform3f(sky.Uniform("uUp"), camUp.x, camUp.y, camUp.z);
  glUniform3f(sky.Uniform("uForward"), camForward.x, camForward.y, camForward.z);
  glUniform2f(sky.Uniform("uTan"), tanY * aspect, tanY);
  glUniform3fv(sky.Uniform("uTop"), 1, glm::value_ptr(Rgb(rs.skyTop)));
  glUniform3fv(sky.Uniform("uHorizon"), 1, glm::value_ptr(Rgb(rs.skyHorizon)));
  glUniform3fv(sky.Uniform("uBelow"), 1, glm::value_ptr(Rgb(rs.skyBelow)));
  Vector3 sun = scene.light ? -(scene.light->transform().Forward()).Normalized() : Vector3::Up();
  glUniform3f(sky.Uniform("uSunDir"), sun.x, sun.y, sun.z);
  Color sc = scene.light ? scene.light->color : Color::Black();
  glUniform3fv(sky.Uniform("uSunColor"), 1, glm::value_ptr(Rgb(sc)));
  glUniform1f(sky.Uniform("uSunSize"), rs.sunSize);
  glUniform1f(sky.Uniform("uBottom"), cam.orthographic ? -1.0f : SkyFlatBelow(tanY * aspect, tanY, sun, rs.sunSize * std::max({sc.r, sc.g, sc.b})));
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  Count(4);
}

// How far up the screen (from -1) the sky is only its under-horizon colour, as the sky program
// would draw it: looking 1/6 or more below the horizon and too far from the sun for its glow
// to reach a quarter of a colour step. Rows are tried from the bottom, each at 17 points.
float Renderer::Impl::SkyFlatBelow(float tanX, float tanY, const Vector3& sun, float sunStrength) const {
  constexpr int kRows = 64, kColumns = 17;
  constexpr float kGlowShare = 0.35f, kLeast = 0.25f / 255.0f;
  float farthestGlow = sunStrength > 0.0f ? std::pow(kLeast / (kGlowShare * sunStrength), 1.0f / 16.0f) : 2.0f;
  float flat = -1.0f;
  for (int row = 0; row <= kRows; ++row) {
    float y = -1.0f + 2.0f * static_cast<float>(row) / kRows;
    for (int col = 0; col < kColumns; ++col) {
      float x = -1.0f + 2.0f * static_cast<float>(col) / (kColumns - 1);
      Vector3 d = (camForward + camRight * (x * tanX) + camUp * (y * tanY)).Normalized();
      if (d.y > -1.0f / 6.0f || Dot(d, sun) > farthestGlow) return flat;
    }
    flat = y;
  }
  return flat;
}

}  // namespace zx
