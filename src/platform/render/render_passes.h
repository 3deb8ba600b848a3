#pragma once

// Private to the renderer's .cpp files: the frame's draw records and the renderer's own state.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/dynamic_batch.h"
#include "platform/render/gl_math.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"
#include "platform/scene/game_object.h"

namespace zx {

class Billboard;
class MeshRenderer;
class ParticleSystem;
class SkidMarks;
class World;

namespace detail {

// A moving object under two pixels across is skipped: far coins along a course add draws and
// triangles and no picture.
constexpr float kMinPixels = 2.0f;

struct Target {
  GLuint fbo = 0;
  int width = 0, height = 0;
};

// One opaque or see-through draw of a mesh range, or of a range of a merged dynamic stream.
struct MeshDraw {
  const Mesh* mesh;
  glm::mat4 model;
  const Material* material;
  uint32_t first, count;
  bool receiveShadows;
  float distance;
  const DynamicBatch* batch = nullptr;
  // More than one: the stretches of a static batch at runCounts/runOffsets[runsBegin...], in one call.
  uint32_t runsBegin = 0, runs = 0;
};

// A stretch of a static batch's indices drawn as one.
struct StaticRun {
  uint32_t first, count;
  Bounds bounds;
};

// A range of the per-frame stream of camera-facing quads and marks.
struct StreamDraw {
  GLint first;
  GLsizei count;
  const Texture* texture;
  BlendMode blend;
  float distance;
};

struct Scene {
  std::vector<MeshRenderer*> dynamic;
  std::vector<MeshRenderer*> statics;
  const Light* light = nullptr;
  RenderSettings settings;
  bool hasSettings = false;
  std::vector<ParticleSystem*> particles;
  std::vector<SkidMarks*> skids;
  std::vector<Billboard*> billboards;
};

// The enabled renderers, lights, effects and sky settings of the world, found once a frame.
Scene Gather(World& world);

inline glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

struct ShadowCacheKey {
  std::array<float, 8> window{};
  uint64_t generation = ~uint64_t{0};
  int cullingMask = 0;
  bool operator==(const ShadowCacheKey&) const = default;
};

// Where the moving map lies in the static map's coordinates (0..1 across its window): a moving
// uv is static uv * scale + offset. Both share the light's depth range.
struct MovingWindow {
  float scale = 1;
  glm::vec2 offset{0.0f};
  int mapSize = 0;
  // Static light clip space to the moving map's.
  glm::mat4 FromStatic() const {
    glm::vec2 shift = glm::vec2(scale - 1.0f) + 2.0f * offset;
    return glm::translate(glm::mat4(1.0f), glm::vec3(shift, 0.0f)) * glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f));
  }
};

inline bool InMask(int mask, int layer) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

// Locations of the per-draw uniforms of a surface program, looked up once, and the values
// last given, so a run of draws with one look (static batches) sets nothing again.
struct DrawUniforms {
  GLint model = -1, normalMat = -1, color = -1, tiling = -1, gloss = -1;
  bool known = false;
  glm::mat4 lastModel;
  Color lastColor;
  Vector2 lastTiling;
  float lastGloss = 0;
};

// Surface variants: bit 1 four shadow taps, 2 see-through, 4 glossy, 8 unlit, 16 no shadow
// lookups, 32 textured. Unlit ones take no lighting, so they carry neither gloss nor shadows.
constexpr size_t kSoftTaps = 1, kSeeThrough = 2, kGlossy = 4, kUnlit = 8, kNoShadows = 16, kTextured = 32;
constexpr size_t kVariants = 64;

inline size_t Canonical(size_t v) {
  if (v & kUnlit) v = (v & (kSeeThrough | kTextured)) | kUnlit | kNoShadows;
  if (v & kNoShadows) v &= ~kSoftTaps;
  return v;
}

}  // namespace detail

struct Renderer::Impl {
  std::array<GlProgram, detail::kVariants> surfaces;
  std::array<detail::DrawUniforms, detail::kVariants> surfaceDraws{};
  // The frame's uniforms go to a variant the first time it is used in a pass.
  std::array<uint64_t, detail::kVariants> surfaceStamps{};
  uint64_t passStamp = 0;
  const detail::Scene* passScene = nullptr;
  size_t pass = 0;
  GlProgram depth, sky, upscale;
  GlProgram* current = &surfaces[0];
  GLuint emptyVao = 0, streamVao = 0, streamVbo = 0;
  GLsizeiptr streamCapacity = 0;
  // Static casters' depth, kept while its window holds; the per-frame map holds moving casters.
  GLuint staticFbo = 0, staticTex = 0;
  // Moving casters' maps by size; `empty` while one holds nothing since its last clear.
  struct DepthMap {
    GLuint tex = 0, fbo = 0;
    bool empty = false;
  };
  std::map<int, DepthMap> movingMaps;
  detail::MovingWindow movingWindow;
  GLuint movingTex = 0;  // the map this frame's surfaces read
  struct Mover {
    MeshRenderer* renderer;
    const Mesh* mesh;
    glm::mat4 model;
  };
  std::vector<Mover> movers;
  int shadowSize = 0;
  detail::ShadowCacheKey staticKey;
  int staticShadowRenders = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  GLuint sceneTexture = 0;  // the colour of a single-sampled scene target, read by the upscale
  int sceneW = 0, sceneH = 0, sceneSamples = 0;
  StaticBatcher batcher;
  DynamicBatch shadowBatch, mainBatch;
  int* drawCalls = nullptr;
  int64_t* vertices = nullptr;

  // Per camera.
  glm::mat4 viewProj{1}, lightVP{1};
  Vector3 camPos, camRight, camUp, camForward;
  // Screen pixels a metre covers one metre from a perspective camera (0 for orthographic ones).
  float pixelsPerMetre = 0;
  bool shadowsOn = false;
  float shadowReach = 0;  // shadows fade out towards this distance from the camera
  float shadowTexel = 0, normalBias = 0, depthBias = 0;

  ~Impl();
  Status Init();
  // `beforeCopy` runs once the 3D picture is handed to the rasteriser, before anything waits for it.
  void Frame(World& world, int width, int height, const std::function<void()>& beforeCopy);
  void EnsureShadowMap(int size);
  DepthMap& MovingMap(int size);
  detail::Target EnsureSceneTarget(int width, int height, int samples);
  void CopyToScreen(const detail::Target& scene, int width, int height, bool multisampled);
  void DrawCamera(const Camera& cam, const detail::Scene& scene, const detail::Target& target);
  void DrawOpaque(const detail::Scene& scene, std::vector<detail::MeshDraw>& opaque);
  void DrawSeeThrough(const Camera& cam, const detail::Scene& scene, std::vector<detail::MeshDraw>& seeThrough);
  void RenderShadowMap(const Camera& cam, const detail::Scene& scene, float aspect);
  void UseSurface(bool seeThrough, const detail::Scene& scene);
  void SelectSurface(bool glossy, bool unlit, bool shadowed, bool textured);
  void SetDrawUniforms(const glm::mat4& model, const Color& color, Vector2 tiling, float gloss);
  detail::DrawUniforms& CurrentDraw() { return surfaceDraws[static_cast<size_t>(current - surfaces.data())]; }
  void SetFrameUniforms(const detail::Scene& scene);
  void DrawSky(const Camera& cam, const detail::Scene& scene, float aspect);
  float SkyFlatBelow(float tanX, float tanY, const Vector3& sun, float sunStrength) const;
  void CollectMeshes(const Camera& cam, const detail::Scene& scene, const Frustum& frustum,
                     std::vector<detail::MeshDraw>& opaque, std::vector<detail::MeshDraw>& clear);
  void DrawMesh(const detail::MeshDraw& d);
  // The bounds' diagonal on screen; endless for orthographic cameras and bounds round the camera.
  float PixelsAcross(const Bounds& b) const;
  std::vector<detail::StaticRun> VisibleRuns(const StaticBatch& b, const Frustum& frustum) const;
  // This pass's stretches of static batches, for the multi-draws.
  std::vector<GLsizei> runCounts;
  std::vector<const void*> runOffsets;
  // Whether any of the bounds is nearer than where shadows have faded out.
  bool InShadowReach(const Bounds& b) const;
  void BuildStream(const detail::Scene& scene, const Camera& cam, std::vector<GpuVertex>& verts,
                   std::vector<detail::StreamDraw>& marks, std::vector<detail::StreamDraw>& sprites);
  void DrawStream(const detail::StreamDraw& d);
  void SetBlend(BlendMode mode);
  void BindTexture(const Texture* t);
  void Count(GLsizei submitted) {
    ++*drawCalls;
    *vertices += submitted;
  }
};

}  // namespace zx
