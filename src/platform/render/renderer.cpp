#include "platform/render/renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/billboard.h"
#include "platform/render/camera.h"
#include "platform/render/dynamic_batch.h"
#include "platform/render/gl_math.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/quality.h"
#include "platform/render/shaders.h"
#include "platform/render/skid_marks.h"
#include "platform/render/static_batch.h"
#include "platform/scene/world.h"

namespace zx {

namespace {

// Casters this far towards the sun beyond the view slice still throw shadows into it.
constexpr float kCasterReach = 120.0f;
// Opaque indices handed to the rasteriser at a time.
constexpr uint32_t kFlushIndices = 12000;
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

// What must agree for small moving meshes to share one draw.
struct LookKey {
  const Mesh* mesh;
  int submesh;
  const Texture* texture;
  std::array<float, 7> values;  // colour, tiling, gloss
  bool unlit, receiveShadows;
  auto operator<=>(const LookKey&) const = default;
};

struct BatchMember {
  const MeshData::SubMesh* sub;
  glm::mat4 model;
  const Material* material;
  float distance;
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

Scene Gather(World& world) {
  Scene s;
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled() || !r->GetMesh()) continue;
    (r->isStatic ? s.statics : s.dynamic).push_back(r);
  }
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (l->Enabled()) {
      s.light = l;
      break;
    }
  }
  if (auto* rs = world.FindObjectOfType<RenderSettings>()) {
    s.settings.skyTop = rs->skyTop;
    s.settings.skyHorizon = rs->skyHorizon;
    s.settings.skyBelow = rs->skyBelow;
    s.settings.sunSize = rs->sunSize;
    s.settings.ambientSky = rs->ambientSky;
    s.settings.ambientGround = rs->ambientGround;
    s.settings.ambientIntensity = rs->ambientIntensity;
    s.settings.fog = rs->fog;
    s.settings.fogColor = rs->fogColor;
    s.settings.fogStart = rs->fogStart;
    s.settings.fogEnd = rs->fogEnd;
    s.hasSettings = true;
  }
  for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
    if (p->Enabled() && p->ParticleCount() > 0) s.particles.push_back(p);
  }
  for (SkidMarks* m : world.FindObjectsOfType<SkidMarks>()) {
    if (m->Enabled() && m->MarkCount() > 0) s.skids.push_back(m);
  }
  for (Billboard* b : world.FindObjectsOfType<Billboard>()) {
    if (b->Enabled()) s.billboards.push_back(b);
  }
  return s;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

struct ShadowWindow {
  glm::mat4 lightVP{1};
  float nearZ = 0, farZ = 1, texel = 0;
  std::array<float, 8> key{};
};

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

bool InMask(int mask, int layer) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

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

DrawUniforms LookUp(GlProgram& p) {
  DrawUniforms u;
  u.model = p.Uniform("uModel"), u.normalMat = p.Uniform("uNormalMat"), u.color = p.Uniform("uColor");
  u.tiling = p.Uniform("uTiling"), u.gloss = p.Uniform("uGloss");
  return u;
}

// Surface variants: bit 1 four shadow taps, 2 see-through, 4 glossy, 8 unlit, 16 no shadow
// lookups, 32 textured. Unlit ones take no lighting, so they carry neither gloss nor shadows.
constexpr size_t kSoftTaps = 1, kSeeThrough = 2, kGlossy = 4, kUnlit = 8, kNoShadows = 16, kTextured = 32;
constexpr size_t kVariants = 64;

size_t Canonical(size_t v) {
  if (v & kUnlit) v = (v & (kSeeThrough | kTextured)) | kUnlit | kNoShadows;
  if (v & kNoShadows) v &= ~kSoftTaps;
  return v;
}

}  // namespace

struct Renderer::Impl {
  std::array<GlProgram, kVariants> surfaces;
  std::array<DrawUniforms, kVariants> surfaceDraws{};
  // The frame's uniforms go to a variant the first time it is used in a pass.
  std::array<uint64_t, kVariants> surfaceStamps{};
  uint64_t passStamp = 0;
  const Scene* passScene = nullptr;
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
  MovingWindow movingWindow;
  GLuint movingTex = 0;  // the map this frame's surfaces read
  struct Mover {
    MeshRenderer* renderer;
    const Mesh* mesh;
    glm::mat4 model;
  };
  std::vector<Mover> movers;
  int shadowSize = 0;
  ShadowCacheKey staticKey;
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
  Target EnsureSceneTarget(int width, int height, int samples);
  void CopyToScreen(const Target& scene, int width, int height, bool multisampled);
  void DrawCamera(const Camera& cam, const Scene& scene, const Target& target);
  void RenderShadowMap(const Camera& cam, const Scene& scene, float aspect);
  void UseSurface(bool seeThrough, const Scene& scene);
  void SelectSurface(bool glossy, bool unlit, bool shadowed, bool textured);
  void SetDrawUniforms(const glm::mat4& model, const Color& color, Vector2 tiling, float gloss);
  DrawUniforms& CurrentDraw() { return surfaceDraws[static_cast<size_t>(current - surfaces.data())]; }
  void SetFrameUniforms(const Scene& scene);
  void DrawSky(const Camera& cam, const Scene& scene, float aspect);
  float SkyFlatBelow(float tanX, float tanY, const Vector3& sun, float sunStrength) const;
  void CollectMeshes(const Camera& cam, const Scene& scene, const Frustum& frustum, std::vector<MeshDraw>& opaque,
                     std::vector<MeshDraw>& clear);
  void DrawMesh(const MeshDraw& d);
  // The bounds' diagonal on screen; endless for orthographic cameras and bounds round the camera.
  float PixelsAcross(const Bounds& b) const;
  std::vector<StaticRun> VisibleRuns(const StaticBatch& b, const Frustum& frustum) const;
  // This pass's stretches of static batches, for the multi-draws.
  std::vector<GLsizei> runCounts;
  std::vector<const void*> runOffsets;
  // Whether any of the bounds is nearer than where shadows have faded out.
  bool InShadowReach(const Bounds& b) const;
  void BuildStream(const Scene& scene, const Camera& cam, std::vector<GpuVertex>& verts, std::vector<StreamDraw>& marks,
                   std::vector<StreamDraw>& sprites);
  void DrawStream(const StreamDraw& d);
  void SetBlend(BlendMode mode);
  void BindTexture(const Texture* t);
  void Count(GLsizei submitted) {
    ++*drawCalls;
    *vertices += submitted;
  }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

int Renderer::StaticShadowRenders() const { return impl_ ? impl_->staticShadowRenders : 0; }

int Renderer::StaticBatchCount() const { return impl_ ? static_cast<int>(impl_->batcher.Batches().size()) : 0; }

Status Renderer::Init() {
  if (epoxy_gl_version() < 33) {
    return Status::Fail("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10));
  }
  static SDL_GLContext lastContext = nullptr;
  if (SDL_GL_GetCurrentContext() != lastContext) {
    lastContext = SDL_GL_GetCurrentContext();
    NewGlContextGeneration();
  }
  auto impl = std::make_unique<Impl>();
  impl->drawCalls = &drawCalls_;
  impl->vertices = &verticesSubmitted_;
  if (Status s = impl->Init(); !s) return s;
  impl_ = std::move(impl);
  return Status::Ok();
}

void Renderer::PrepareOverlays(World& world, int width, int height) {
  for (Layer& layer : overlays_) {
    if (layer.prepare) layer.prepare(world, width, height);
  }
}

void Renderer::Render(World& world, int width, int height) {
  drawCalls_ = 0;
  verticesSubmitted_ = 0;
  if (impl_) {
    impl_->Frame(world, width, height, [&] { PrepareOverlays(world, width, height); });
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PrepareOverlays(world, width, height);
  }
  for (Layer& layer : overlays_) layer.draw(world, width, height);
  // Hand the frame to the rasteriser now, so it draws while the caller does other work.
  glFlush();
}

Renderer::Impl::~Impl() {
  if (!SDL_GL_GetCurrentContext()) return;
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &streamVao);
  glDeleteBuffers(1, &streamVbo);
  for (auto& [size, m] : movingMaps) {
    glDeleteFramebuffers(1, &m.fbo);
    glDeleteTextures(1, &m.tex);
  }
  glDeleteFramebuffers(1, &staticFbo);
  glDeleteTextures(1, &staticTex);
  glDeleteFramebuffers(1, &sceneFbo);
  glDeleteRenderbuffers(1, &sceneColor);
  glDeleteTextures(1, &sceneTexture);
  glDeleteRenderbuffers(1, &sceneDepth);
}

Status Renderer::Impl::Init() {
  for (size_t i = 0; i < surfaces.size(); ++i) {
    if (Canonical(i) != i) continue;
    std::string defines = std::string(i & kUnlit ? "#define UNLIT 1\n" : "") + (i & kGlossy ? "#define GLOSSY 1\n" : "") +
                          (i & kSeeThrough ? "#define SEE_THROUGH 1\n" : "") + (i & kSoftTaps ? "#define SOFT_SHADOWS 1\n" : "") +
                          (i & kNoShadows ? "#define NO_SHADOWS 1\n" : "") + (i & kTextured ? "#define TEXTURED 1\n" : "") +
                          (i & (kUnlit | kGlossy | kSeeThrough) ? "" : "#define VERTEX_LIGHT 1\n");
    Status s = surfaces[i].Build("surface", shaders::kSurfaceVertex, shaders::kSurfaceFragment, defines.c_str());
    if (!s) return s;
  }
  if (Status s = depth.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment); !s) return s;
  if (Status s = sky.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment); !s) return s;
  if (Status s = upscale.Build("upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment); !s) return s;
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &streamVao);
  glGenBuffers(1, &streamVbo);
  glBindVertexArray(streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  SetGpuVertexLayout();
  glBindVertexArray(0);
  for (size_t i = 0; i < surfaces.size(); ++i) {
    if (Canonical(i) != i) continue;
    surfaces[i].Use();
    glUniform1i(surfaces[i].Uniform("uTex"), 0);
    glUniform1i(surfaces[i].Uniform("uShadowMap"), 1);
    glUniform1i(surfaces[i].Uniform("uMovingShadowMap"), 2);
    surfaceDraws[i] = LookUp(surfaces[i]);
  }
  glUseProgram(0);
  return Status::Ok();
}

namespace {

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

namespace {

bool FillsTheScreen(const Camera& cam) {
  bool whole = cam.viewX <= 0.0f && cam.viewY <= 0.0f && cam.viewX + cam.viewW >= 1.0f && cam.viewY + cam.viewH >= 1.0f;
  return whole && (cam.clearFlags == CameraClear::SolidColor || cam.clearFlags == CameraClear::Skybox);
}

}  // namespace

Target Renderer::Impl::EnsureSceneTarget(int width, int height, int samples) {
  if (sceneW != width || sceneH != height || sceneSamples != samples) {
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
      glGenTextures(1, &sceneTexture);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    // Multisampled pictures are resolved by a blit; the others are sampled by the upscale quad.
    if (samples > 1) {
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    } else {
      AllocateColorTarget(sceneTexture, width, height);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
    }
    sceneW = width, sceneH = height, sceneSamples = samples;
  }
  return {sceneFbo, width, height};
}

void Renderer::Impl::Frame(World& world, int width, int height, const std::function<void()>& beforeCopy) {
  Scene scene = Gather(world);
  batcher.Update(scene.statics);
  const QualityPreset& q = QualitySettings::Current();

  auto cameras = world.FindObjectsOfType<Camera>();
  std::erase_if(cameras, [](Camera* c) { return !c->Enabled(); });
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture)) return a->targetTexture != nullptr;
    return a->depth < b->depth;
  });

  // The 3D picture always has a target of its own, as the window has no depth buffer. MSAA
  // presets draw at full size: a multisampled target cannot be resolved into another size.
  float scale = q.msaa > 1 ? 1.0f : mathf::Clamp(q.resolutionScale, 0.25f, 1.0f);
  Target screen = EnsureSceneTarget(std::max(1, static_cast<int>(static_cast<float>(width) * scale)),
                                    std::max(1, static_cast<int>(static_cast<float>(height) * scale)), q.msaa);
  glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
  glViewport(0, 0, screen.width, screen.height);
  // A camera that fills the screen with its colour or its sky clears it itself; clearing here
  // too would cost the rasteriser a pass of its own, as the shadow maps come in between.
  auto onScreen = std::find_if(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture; });
  if (onScreen == cameras.end() || !FillsTheScreen(**onScreen)) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  for (Camera* cam : cameras) {
    if (cam->targetTexture) {
      const RenderTexture& rt = *cam->targetTexture;
      DrawCamera(*cam, scene, {rt.Framebuffer(), rt.Width(), rt.Height()});
    } else {
      DrawCamera(*cam, scene, screen);
    }
  }
  // The copy and the overlay wait for the picture: work that needs no GL goes in first.
  glFlush();
  beforeCopy();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  CopyToScreen(screen, width, height, q.msaa > 1);
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

// A full-screen quad rather than a blit: the software rasteriser's blit costs it a sixth more.
void Renderer::Impl::CopyToScreen(const Target& scene, int width, int height, bool multisampled) {
  if (multisampled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  upscale.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTexture);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Impl::DrawCamera(const Camera& cam, const Scene& scene, const Target& target) {
  int x = static_cast<int>(cam.viewX * static_cast<float>(target.width));
  int y = static_cast<int>(cam.viewY * static_cast<float>(target.height));
  int w = std::max(1, static_cast<int>(cam.viewW * static_cast<float>(target.width)));
  int h = std::max(1, static_cast<int>(cam.viewH * static_cast<float>(target.height)));
  float aspect = static_cast<float>(w) / static_cast<float>(h);

  const Transform& t = cam.transform();
  camPos = t.Position();
  Quaternion rot = t.Rotation();
  camRight = rot * Vector3::Right();
  camUp = rot * Vector3::Up();
  camForward = rot * Vector3::Forward();
  glm::mat4 proj = cam.orthographic
                       ? glm::ortho(-cam.orthographicSize * aspect, cam.orthographicSize * aspect, -cam.orthographicSize,
                                    cam.orthographicSize, cam.nearClipPlane, cam.farClipPlane)
                       : glm::perspective(glm::radians(cam.fieldOfView), aspect, cam.nearClipPlane, cam.farClipPlane);
  viewProj = proj * ViewMatrix(camPos, rot);
  pixelsPerMetre = cam.orthographic ? 0.0f : static_cast<float>(h) * 0.5f / std::tan(glm::radians(cam.fieldOfView) * 0.5f);

  RenderShadowMap(cam, scene, aspect);

  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClear::SolidColor) {
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClear::Skybox) {
    Color below = scene.settings.skyBelow;
    glClearColor(below.r, below.g, below.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClear::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  Frustum frustum = Frustum::FromMatrix(viewProj);
  std::vector<MeshDraw> opaque, seeThrough;
  CollectMeshes(cam, scene, frustum, opaque, seeThrough);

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
  if (cam.clearFlags == CameraClear::Skybox) {
    DrawSky(cam, scene, aspect);
  }

  std::vector<GpuVertex> verts;
  std::vector<StreamDraw> marks, sprites;
  BuildStream(scene, cam, verts, marks, sprites);
  if (!verts.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    auto bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex));
    if (bytes > streamCapacity) streamCapacity = std::max<GLsizeiptr>(bytes, 64 * 1024);
    glBufferData(GL_ARRAY_BUFFER, streamCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
  }

  // Marks lie on the ground: drawn before other see-through things, pulled towards the camera.
  UseSurface(true, scene);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  for (const StreamDraw& d : marks) DrawStream(d);
  glDisable(GL_POLYGON_OFFSET_FILL);

  std::sort(seeThrough.begin(), seeThrough.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
  for (const MeshDraw& d : seeThrough) DrawMesh(d);
  std::sort(sprites.begin(), sprites.end(),
            [](const StreamDraw& a, const StreamDraw& b) { return a.distance > b.distance; });
  for (const StreamDraw& d : sprites) DrawStream(d);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

namespace {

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

void Renderer::Impl::CollectMeshes(const Camera& cam, const Scene& scene, const Frustum& frustum,
                                   std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& clear) {
  auto add = [&](const Mesh& mesh, const glm::mat4& model, const Material& m, uint32_t first, uint32_t count,
                 bool receive, const Bounds& b) {
    MeshDraw d{&mesh, model, &m, first, count, receive && InShadowReach(b), Distance(b.Center(), camPos)};
    (m.blend == BlendMode::Opaque ? opaque : clear).push_back(d);
  };
  runCounts.clear();
  runOffsets.clear();
  for (const StaticBatch& b : batcher.Batches()) {
    if (!InMask(cam.cullingMask, b.layer) || !frustum.Intersects(b.bounds)) continue;
    std::vector<StaticRun> runs = VisibleRuns(b, frustum);
    // Stretches in the shadows' reach and past it take different programs: two calls at most.
    for (bool shadowed : {true, false}) {
      MeshDraw d{b.mesh.get(), glm::mat4(1.0f), &b.material, 0, 0, shadowed, std::numeric_limits<float>::infinity()};
      d.runsBegin = static_cast<uint32_t>(runCounts.size());
      for (const StaticRun& r : runs) {
        if ((b.receiveShadows && InShadowReach(r.bounds)) != shadowed) continue;
        if (d.count == 0) d.first = r.first;
        d.count += r.count;
        d.distance = std::min(d.distance, Distance(r.bounds.Center(), camPos));
        runCounts.push_back(static_cast<GLsizei>(r.count));
        runOffsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
      }
      d.runs = static_cast<uint32_t>(runCounts.size()) - d.runsBegin;
      if (d.runs) (b.material.blend == BlendMode::Opaque ? opaque : clear).push_back(d);
    }
  }
  std::map<LookKey, std::vector<BatchMember>> groups;
  for (MeshRenderer* r : scene.dynamic) {
    if (!InMask(cam.cullingMask, r->gameObject().layer)) continue;
    glm::mat4 model = ModelMatrix(r->transform());
    Bounds b = TransformBounds(r->GetMesh()->LocalBounds(), model);
    if (!frustum.Intersects(b)) continue;
    float pixels = PixelsAcross(b);
    if (pixels < kMinPixels) continue;
    const Mesh& mesh = r->GetMesh()->ForPixels(pixels);
    bool small = mesh.Data().VertexCount() <= DynamicBatch::kMaxVertices;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      const auto& sub = mesh.Data().submeshes[static_cast<size_t>(s)];
      if (!sub.count) continue;
      const Material& m = r->MaterialFor(s);
      if (!small || m.blend != BlendMode::Opaque) {
        add(mesh, model, m, sub.first, sub.count, r->receiveShadows, b);
        continue;
      }
      LookKey key{&mesh, s, m.mainTexture.get(), {m.color.r, m.color.g, m.color.b, m.color.a, m.tiling.x, m.tiling.y, m.gloss},
                  m.unlit, r->receiveShadows && InShadowReach(b)};
      groups[key].push_back({&sub, model, &m, Distance(b.Center(), camPos)});
    }
  }
  mainBatch.Clear();
  for (const auto& [key, members] : groups) {
    if (members.size() == 1) {
      const BatchMember& one = members[0];
      opaque.push_back({key.mesh, one.model, one.material, one.sub->first, one.sub->count, key.receiveShadows, one.distance});
      continue;
    }
    uint32_t start = mainBatch.IndexCount();
    float nearest = members[0].distance;
    for (const BatchMember& m : members) {
      mainBatch.Add(key.mesh->Data(), *m.sub, m.model);
      nearest = std::min(nearest, m.distance);
    }
    DynamicBatch::Range range = mainBatch.Since(start);
    opaque.push_back({nullptr, glm::mat4(1.0f), members[0].material, range.first, range.count, key.receiveShadows, nearest,
                      &mainBatch});
  }
  mainBatch.UploadAndBind();
}

// Each visible piece at the detail its size on screen asks for; neighbouring choices in the
// index list are one draw.
std::vector<StaticRun> Renderer::Impl::VisibleRuns(const StaticBatch& b, const Frustum& frustum) const {
  std::vector<StaticRun> picked;
  for (const StaticBatch::Piece& p : b.pieces) {
    if (!frustum.Intersects(p.bounds)) continue;
    float pixels = PixelsAcross(p.bounds);
    if (pixels < kMinPixels) continue;
    const StaticBatch::Detail& d = p.ForPixels(pixels);
    if (d.count) picked.push_back({d.first, d.count, p.bounds});
  }
  std::sort(picked.begin(), picked.end(), [](const StaticRun& x, const StaticRun& y) { return x.first < y.first; });
  std::vector<StaticRun> runs;
  for (const StaticRun& r : picked) {
    if (!runs.empty() && runs.back().first + runs.back().count == r.first) {
      runs.back().count += r.count;
      runs.back().bounds.Encapsulate(r.bounds);
      continue;
    }
    runs.push_back(r);
  }
  return runs;
}

bool Renderer::Impl::InShadowReach(const Bounds& b) const {
  if (!shadowsOn) return false;
  Vector3 nearest{std::clamp(camPos.x, b.min.x, b.max.x), std::clamp(camPos.y, b.min.y, b.max.y),
                  std::clamp(camPos.z, b.min.z, b.max.z)};
  return Distance(nearest, camPos) < shadowReach;
}

float Renderer::Impl::PixelsAcross(const Bounds& b) const {
  float d = Distance(b.Center(), camPos);
  float size = (b.max - b.min).Magnitude();
  if (pixelsPerMetre <= 0 || d <= size) return std::numeric_limits<float>::infinity();
  return size * pixelsPerMetre / d;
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

void Renderer::Impl::BuildStream(const Scene& scene, const Camera& cam, std::vector<GpuVertex>& verts,
                                 std::vector<StreamDraw>& marks, std::vector<StreamDraw>& sprites) {
  Vector3 facing = -camForward;
  auto quad = [&](const Vector3& c, float halfW, float halfH, const Color& col) {
    Vector3 r = camRight * halfW, u = camUp * halfH;
    GpuVertex a = MakeGpuVertex(c - r - u, facing, {0, 0}, col), b = MakeGpuVertex(c - r + u, facing, {0, 1}, col);
    GpuVertex d = MakeGpuVertex(c + r + u, facing, {1, 1}, col), e = MakeGpuVertex(c + r - u, facing, {1, 0}, col);
    verts.insert(verts.end(), {a, b, d, a, d, e});
  };
  for (const SkidMarks* s : scene.skids) {
    if (!InMask(cam.cullingMask, s->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    const auto& all = s->Marks();
    for (const SkidMarks::Mark& m : all) {
      if (m.lastIndex < 0 || m.intensity <= 0.0f) continue;
      const SkidMarks::Mark& p = all[static_cast<size_t>(m.lastIndex)];
      Color c0 = s->color, c1 = s->color;
      c0.a *= p.intensity;
      c1.a *= m.intensity;
      GpuVertex a = MakeGpuVertex(p.left, p.normal, {0, 0}, c0), b = MakeGpuVertex(p.right, p.normal, {1, 0}, c0);
      GpuVertex d = MakeGpuVertex(m.left, m.normal, {0, 1}, c1), e = MakeGpuVertex(m.right, m.normal, {1, 1}, c1);
      verts.insert(verts.end(), {a, b, e, a, e, d});
    }
    auto count = static_cast<GLsizei>(verts.size()) - first;
    if (count) marks.push_back({first, count, nullptr, BlendMode::Alpha, 0});
  }
  for (const Billboard* b : scene.billboards) {
    if (!InMask(cam.cullingMask, b->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    Vector3 scale = b->transform().LossyScale();
    Vector3 c = b->transform().Position();
    quad(c, b->size.x * 0.5f * std::abs(scale.x), b->size.y * 0.5f * std::abs(scale.y), b->color);
    sprites.push_back({first, 6, b->texture.texture.get(), b->blend, Distance(c, camPos)});
  }
  for (const ParticleSystem* p : scene.particles) {
    if (!InMask(cam.cullingMask, p->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    for (const Particle& pt : p->Particles()) {
      float f = pt.age / pt.lifetime;
      float size = pt.size * mathf::LerpUnclamped(1.0f, p->endSize / std::max(p->startSize, 1e-4f), f) * 0.5f;
      quad(p->ToWorld(pt.position), size, size, p->ColorAt(f));
    }
    sprites.push_back({first, static_cast<GLsizei>(verts.size()) - first, p->texture.texture.get(), p->blend,
                       Distance(p->transform().Position(), camPos)});
  }
}

void Renderer::Impl::DrawStream(const StreamDraw& d) {
  SelectSurface(false, true, false, d.texture != nullptr);
  SetDrawUniforms(glm::mat4(1.0f), Color::White(), {1, 1}, 0);
  SetBlend(d.blend);
  BindTexture(d.texture);
  glBindVertexArray(streamVao);
  glDrawArrays(GL_TRIANGLES, d.first, d.count);
  Count(d.count);
}

}  // namespace zx
