// The sun's shadow maps: static casters' depth kept while its window holds, moving casters
// drawn each frame into a map fitted round them.

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_passes.h"

namespace zx {

using namespace detail;

namespace {

// Casters this far towards the sun beyond the view slice still throw shadows into it.
constexpr float kCasterReach = 120.0f;

struct ShadowWindow {
  glm::mat4 lightVP{1};
  float nearZ = 0, farZ = 1, texel = 0;
  std::array<float, 8> key{};
};

// Grows [lo, hi] (static map coordinates) by where `b`'s shadow can fall: its outline seen
// from the light.
void ExtendFootprint(const glm::mat4& lightVP, const Bounds& b, glm::vec2& lo, glm::vec2& hi) {
  for (int i = 0; i < 8; ++i) {
    glm::vec4 c(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1.0f);
    glm::vec2 uv = glm::vec2(lightVP * c) * 0.5f + 0.5f;
    lo = glm::min(lo, uv);
    hi = glm::max(hi, uv);
  }
}

constexpr int kSmallestMovingMap = 128;

// A square over the casters' footprint whose side is a power-of-two share of the static window,
// placed on a grid of its own texels so shadows do not crawl as their casters move. Its map has
// texels half the static ones where it can: every texel is a pixel the depth pass draws.
MovingWindow FitMovingWindow(glm::vec2 lo, glm::vec2 hi, int staticSize) {
  constexpr float kSmallestSide = 1.0f / 64.0f;
  constexpr float kMarginTexels = 2.0f;
  lo = glm::clamp(lo, 0.0f, 1.0f);
  hi = glm::clamp(hi, lo, glm::vec2(1.0f));
  float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  float room = 1.0f - 2.0f * (kMarginTexels + 1.0f) / static_cast<float>(kSmallestMovingMap);
  float side = 1.0f;
  while (side * 0.5f >= kSmallestSide && side * 0.5f * room >= extent) side *= 0.5f;
  if (side >= 1.0f) return {1.0f, glm::vec2(0.0f), staticSize};
  int size = std::clamp(static_cast<int>(static_cast<float>(staticSize) * side * 2.0f), kSmallestMovingMap, staticSize);
  float texel = side / static_cast<float>(size);
  glm::vec2 origin = (glm::floor(lo / texel) - kMarginTexels) * texel;
  return {1.0f / side, -origin / side, size};
}

// The static map is filtered between texels; the moving map covers only the moving casters
// at a finer texel, so a nearest lookup is as smooth and much cheaper on a software
// rasteriser, and outside its window it reads as lit.
enum class DepthTarget { Filtered, NearestLitOutside };

void MakeDepthTarget(GLuint& tex, GLuint& fbo, int size, DepthTarget kind) {
  if (!tex) {
    glGenTextures(1, &tex);
    glGenFramebuffers(1, &fbo);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  GLint filter = kind == DepthTarget::Filtered ? GL_LINEAR : GL_NEAREST;
  GLint wrap = kind == DepthTarget::Filtered ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
  const float farthest[4] = {1, 1, 1, 1};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

// The light's window over the view slice has a fixed size per camera and a centre snapped to
// a coarse grid, so the static casters' depth stays valid until the camera travels a grid step.
ShadowWindow FitShadowWindow(const Vector3& toLight, const Vector3 corners[8], int mapSize) {
  Vector3 lightUp = std::abs(toLight.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  glm::mat4 lightView = glm::lookAt(glm::vec3(0), ToGlm(-toLight), ToGlm(lightUp));
  Vector3 centre;
  for (int i = 0; i < 8; ++i) centre += corners[i] * 0.125f;
  float radius = 0;
  for (int i = 0; i < 8; ++i) radius = std::max(radius, Distance(corners[i], centre));
  radius = std::ceil(radius);
  float step = std::max(1.0f, std::ceil(radius * 0.25f));
  float half = radius + step;
  glm::vec3 c = glm::vec3(lightView * glm::vec4(ToGlm(centre), 1.0f));
  c = glm::round(c / step) * step;
  ShadowWindow w;
  w.nearZ = -(c.z + half) - kCasterReach;
  w.farZ = -(c.z - half);
  w.lightVP = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, w.nearZ, w.farZ) * lightView;
  w.texel = 2.0f * half / static_cast<float>(mapSize);
  w.key = {c.x, c.y, c.z, half, toLight.x, toLight.y, toLight.z, static_cast<float>(mapSize)};
  return w;
}

}  // namespace

Renderer::Impl::DepthMap& Renderer::Impl::MovingMap(int size) {
  DepthMap& m = movingMaps[size];
  if (!m.tex) MakeDepthTarget(m.tex, m.fbo, size, DepthTarget::NearestLitOutside);
  return m;
}

void Renderer::Impl::EnsureShadowMap(int size) {
  if (shadowSize == size) return;
  MakeDepthTarget(staticTex, staticFbo, size, DepthTarget::Filtered);
  shadowSize = size;
  staticKey = {};
}

void Renderer::Impl::RenderShadowMap(const Camera& cam, const Scene& scene, float aspect) {
  const QualityPreset& q = QualitySettings::Current();
  float distance = std::min({QualitySettings::ShadowDistance(), q.maxShadowDistance, cam.farClipPlane});
  shadowsOn = scene.light && scene.light->shadows != LightShadows::None && q.shadowMapSize > 0 &&
              distance > cam.nearClipPlane && !cam.orthographic;
  shadowReach = std::min(QualitySettings::ShadowDistance(), q.maxShadowDistance);
  if (!shadowsOn) return;
  // Never render into a map while it is bound for sampling.
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  EnsureShadowMap(q.shadowMapSize);

  Vector3 toLight = -(scene.light->transform().Forward()).Normalized();
  float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f), tanX = tanY * aspect;
  Vector3 corners[8];
  int n = 0;
  for (float d : {cam.nearClipPlane, distance}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) corners[n++] = camPos + camForward * d + camRight * (sx * tanX * d) + camUp * (sy * tanY * d);
    }
  }
  ShadowWindow window = FitShadowWindow(toLight, corners, q.shadowMapSize);
  lightVP = window.lightVP;
  shadowTexel = 1.0f / static_cast<float>(q.shadowMapSize);
  normalBias = scene.light->shadowNormalBias * window.texel;
  depthBias = scene.light->shadowBias / (window.farZ - window.nearZ);

  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth.Use();
  GLint mvp = depth.Uniform("uLightMVP");
  Frustum lightFrustum = Frustum::FromMatrix(lightVP);
  auto drawCaster = [&](const glm::mat4& vp, const Mesh& mesh, const glm::mat4& model, uint32_t first, uint32_t count) {
    glm::mat4 m = vp * model;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
    mesh.Bind();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    Count(static_cast<GLsizei>(count));
  };

  ShadowCacheKey key{window.key, batcher.Generation(), cam.cullingMask};
  if (!(key == staticKey)) {
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const StaticBatch& b : batcher.Casters()) {
      if (InMask(cam.cullingMask, b.layer) && lightFrustum.Intersects(b.bounds)) {
        drawCaster(lightVP, *b.mesh, glm::mat4(1.0f), 0, static_cast<uint32_t>(b.mesh->Data().indices.size()));
      }
    }
    staticKey = key;
    ++staticShadowRenders;
  }

  // Moving casters get a map of their own over a window fitted to them, cleared each frame,
  // that surfaces read beside the static one. Small casters share one merged draw: depth
  // needs no material.
  movers.clear();
  glm::vec2 lo(1.0f), hi(0.0f);
  for (MeshRenderer* r : scene.dynamic) {
    if (!r->castShadows || !InMask(cam.cullingMask, r->gameObject().layer)) continue;
    glm::mat4 model = ModelMatrix(r->transform());
    Bounds b = TransformBounds(r->GetMesh()->LocalBounds(), model);
    if (!lightFrustum.Intersects(b)) continue;
    float pixels = PixelsAcross(b);
    if (pixels < kMinPixels) continue;
    movers.push_back({r, &r->GetMesh()->ForPixels(pixels), model});
    ExtendFootprint(lightVP, b, lo, hi);
  }
  movingWindow = movers.empty() ? MovingWindow{1.0f, glm::vec2(0.0f), kSmallestMovingMap} : FitMovingWindow(lo, hi, shadowSize);
  DepthMap& map = MovingMap(movingWindow.mapSize);
  movingTex = map.tex;
  // An empty map stays empty: it is cleared once, not every frame.
  if (!map.empty || !movers.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, movingWindow.mapSize, movingWindow.mapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    map.empty = movers.empty();
  }
  if (movers.empty()) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    return;
  }
  glm::mat4 movingVP = movingWindow.FromStatic() * lightVP;
  shadowBatch.Clear();
  for (const Mover& m : movers) {
    const Mesh& mesh = *m.mesh;
    bool small = mesh.Data().VertexCount() <= DynamicBatch::kMaxVertices;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      if (m.renderer->MaterialFor(s).blend != BlendMode::Opaque) continue;
      const auto& sub = mesh.Data().submeshes[static_cast<size_t>(s)];
      if (small) {
        shadowBatch.Add(mesh.Data(), sub, m.model);
      } else {
        drawCaster(movingVP, mesh, m.model, sub.first, sub.count);
      }
    }
  }
  if (shadowBatch.IndexCount() > 0) {
    shadowBatch.UploadAndBind();
    glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(movingVP));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowBatch.IndexCount()), GL_UNSIGNED_INT, nullptr);
    Count(static_cast<GLsizei>(shadowBatch.IndexCount()));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace zx
