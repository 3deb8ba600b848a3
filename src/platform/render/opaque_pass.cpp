// The opaque pass and the surface programs every mesh draw goes through.

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/quality.h"
#include "platform/render/render_passes.h"

namespace zx {

using namespace detail;

namespace {

// Opaque indices handed to the rasteriser at a time.
constexpr uint32_t kFlushIndices = 12000;

}  // namespace

void Renderer::Impl::DrawOpaque(const Scene& scene, std::vector<MeshDraw>& opaque) {
  UseSurface(false, scene);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetBlend(BlendMode::Opaque);
  // Near to far, then the sky only where nothing was drawn: hidden pixels are never shaded.
  // What lies past the shadows' reach goes first: it does not read the moving casters' map, which
  // the rasteriser is still drawing, and the first draw that reads it would wait for that.
  std::sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.receiveShadows != b.receiveShadows) return !a.receiveShadows;
    return a.distance < b.distance;
  });
  // A software rasteriser only starts shading at a flush: handing over the nearest geometry early
  // lets it shade while the rest is still being set up.
  uint32_t sinceFlush = 0;
  for (const MeshDraw& d : opaque) {
    DrawMesh(d);
    sinceFlush += d.count;
    if (sinceFlush >= kFlushIndices) {
      glFlush();
      sinceFlush = 0;
    }
  }
}

void Renderer::Impl::DrawMesh(const MeshDraw& d) {
  const Material& m = *d.material;
  SelectSurface(m.gloss > 0.0f, m.unlit, d.receiveShadows, m.mainTexture != nullptr);
  SetDrawUniforms(d.model, m.color, m.tiling, m.gloss);
  glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.0f ? GL_CCW : GL_CW);
  if (m.blend != BlendMode::Opaque) SetBlend(m.blend);
  BindTexture(m.mainTexture.get());
  if (d.batch) {
    d.batch->Bind();
  } else {
    d.mesh->Bind();
  }
  if (d.runs > 1) {
    glMultiDrawElements(GL_TRIANGLES, &runCounts[d.runsBegin], GL_UNSIGNED_INT, &runOffsets[d.runsBegin],
                        static_cast<GLsizei>(d.runs));
  } else {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.first) * sizeof(uint32_t)));
  }
  Count(static_cast<GLsizei>(d.count));
}

void Renderer::Impl::UseSurface(bool seeThrough, const Scene& scene) {
  pass = (seeThrough ? kSeeThrough : 0u) | (QualitySettings::Current().softShadows ? kSoftTaps : 0u);
  ++passStamp;
  passScene = &scene;
  current = nullptr;
}

void Renderer::Impl::SelectSurface(bool glossy, bool unlit, bool shadowed, bool textured) {
  size_t i = Canonical(pass | (unlit ? kUnlit : 0u) | (glossy ? kGlossy : 0u) | (shadowed && shadowsOn ? 0u : kNoShadows) |
                       (textured ? kTextured : 0u));
  if (current == &surfaces[i]) return;
  surfaces[i].Use();
  current = &surfaces[i];
  if (surfaceStamps[i] == passStamp) return;
  surfaceStamps[i] = passStamp;
  SetFrameUniforms(*passScene);
}

void Renderer::Impl::SetDrawUniforms(const glm::mat4& model, const Color& color, Vector2 tiling, float gloss) {
  DrawUniforms& u = CurrentDraw();
  if (!u.known || u.lastModel != model) {
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    u.lastModel = model;
  }
  if (!u.known || u.lastColor != color) glUniform4f(u.color, color.r, color.g, color.b, color.a);
  if (!u.known || u.lastTiling != tiling) glUniform2f(u.tiling, tiling.x, tiling.y);
  if (!u.known || u.lastGloss != gloss) glUniform1f(u.gloss, gloss);
  u.lastColor = color, u.lastTiling = tiling, u.lastGloss = gloss;
  u.known = true;
}

void Renderer::Impl::SetFrameUniforms(const Scene& scene) {
  const RenderSettings& rs = scene.settings;
  GlProgram& surface = *current;
  glUniformMatrix4fv(surface.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(surface.Uniform("uLightVP"), 1, GL_FALSE, glm::value_ptr(lightVP));
  glUniform3f(surface.Uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
  Vector3 toLight = scene.light ? -(scene.light->transform().Forward()).Normalized() : Vector3{-0.4f, 0.8f, -0.4f};
  Color lc = scene.light ? scene.light->color * scene.light->intensity : Color::Black();
  glUniform3f(surface.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  glUniform3fv(surface.Uniform("uLightColor"), 1, glm::value_ptr(Rgb(lc)));
  glUniform3fv(surface.Uniform("uAmbSky"), 1, glm::value_ptr(Rgb(rs.ambientSky * rs.ambientIntensity)));
  glUniform3fv(surface.Uniform("uAmbGround"), 1, glm::value_ptr(Rgb(rs.ambientGround * rs.ambientIntensity)));
  glUniform3fv(surface.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(rs.fogColor)));
  float span = std::max(rs.fogEnd - rs.fogStart, 0.01f);
  glUniform3f(surface.Uniform("uFog"), rs.fogStart, 1.0f / span, rs.fog ? 1.0f : 0.0f);
  float strength = scene.light ? scene.light->shadowStrength : 0.0f;
  glUniform4f(surface.Uniform("uShadowParams"), depthBias, strength, shadowReach, shadowTexel);
  glUniform3f(surface.Uniform("uMovingWindow"), movingWindow.scale, movingWindow.offset.x, movingWindow.offset.y);
  glUniform1f(surface.Uniform("uNormalBias"), normalBias);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn ? staticTex : 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowsOn ? movingTex : 0);
  glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::SetBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, mode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

// Untextured surfaces take a variant without the fetch: they leave the binding as it is.
void Renderer::Impl::BindTexture(const Texture* t) {
  if (t) glBindTexture(GL_TEXTURE_2D, t->GlHandle());
}

}  // namespace zx
