// The frame: scene targets, the cameras in order and each camera's passes, and the copy to
// the window.

#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/quality.h"
#include "platform/render/render_passes.h"
#include "platform/render/shaders.h"
#include "platform/scene/world.h"

namespace zx {

using namespace detail;

namespace {

// Resolves the per-draw uniform locations once, after linking, so that drawing never searches by
// name. A uniform missing from a variant, such as uGloss without GLOSSY, yields a location that GL
// ignores when it is set.
DrawUniforms LookUp(GlProgram& p) {
  DrawUniforms u;
  u.model = p.Uniform("uModel"), u.normalMat = p.Uniform("uNormalMat"), u.color = p.Uniform("uColor");
  u.tiling = p.Uniform("uTiling"), u.gloss = p.Uniform("uGloss");
  return u;
}

// True only if the camera's own clear covers each pixel of its target. Frame relies on this to
// leave out its black clear: a view with viewX 0 and viewW 0.5 ends at 0.5, short of 1, so the
// rest would keep old pixels. DepthOnly fails too, since it leaves colour untouched.
bool FillsTheScreen(const Camera& cam) {
  bool whole = cam.viewX <= 0.0f && cam.viewY <= 0.0f && cam.viewX + cam.viewW >= 1.0f && cam.viewY + cam.viewH >= 1.0f;
  return whole && (cam.clearFlags == CameraClear::SolidColor || cam.clearFlags == CameraClear::Skybox);
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

int Renderer::StaticShadowRenders() const { return impl_ ? impl_->staticShadowRenders : 0; }

int Renderer::StaticBatchCount() const { return impl_ ? static_cast<int>(impl_->batcher.Batches().size()) : 0; }

// Builds the GL side into a local Impl and stores it only on success. After a failed first call
// impl_ stays null, and Render falls back to a black window with the overlays on top. Needs a
// current GL context.
Status Renderer::Init() {
  // The version is coded as ten times the major number plus the minor, so 32 is reported as "3.2".
  if (epoxy_gl_version() < 33) {
    return Status::Fail("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10));
  }
  // Static, so shared by all renderers: a second Init in the same context keeps the generation,
  // and only a change of context starts a new one.
  static SDL_GLContext lastContext = nullptr;
  if (SDL_GL_GetCurrentContext() != lastContext) {
    lastContext = SDL_GL_GetCurrentContext();
    NewGlContextGeneration();
  }
  auto impl = std::make_unique<Impl>();
  // The Impl counts straight into this object's members, so the Renderer must keep its address as
  // long as the Impl lives; copying is deleted.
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

// Resets the counters, draws the 3D picture and then the overlays in the order they were added.
// Both branches run each prepare step before any overlay's draw.
void Renderer::Render(World& world, int width, int height) {
  drawCalls_ = 0;
  verticesSubmitted_ = 0;
  if (impl_) {
    // Frame calls the lambda between submitting the cameras and copying the picture to the window.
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

// Deleting GL objects needs a current context; without one the names are simply dropped.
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

// Compiles the programs, creates the vertex arrays and sets the uniforms that never change. The
// first failing build ends it with that program's status.
Status Renderer::Impl::Init() {
  for (size_t i = 0; i < surfaces.size(); ++i) {
    // Several flag combinations can share one program; only the index that Canonical maps to
    // itself is built, and the other slots stay unbuilt. The loop further down must skip the same
    // ones.
    if (Canonical(i) != i) continue;
    // Turns the index's bits into shader defines: kGlossy with kTextured gives GLOSSY and
    // TEXTURED. VERTEX_LIGHT appears only when unlit, glossy and see-through are all off.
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
  // The buffer must be bound before the layout is set, as the vertex array records which buffer
  // each attribute reads.
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  SetGpuVertexLayout();
  glBindVertexArray(0);
  for (size_t i = 0; i < surfaces.size(); ++i) {
    if (Canonical(i) != i) continue;
    surfaces[i].Use();
    // Sampler units are fixed and kept by the program, so setting them once is enough: 0 for the
    // material, 1 for the static shadow map, 2 for the moving one. The shadow pass unbinds units 1
    // and 2 to match.
    glUniform1i(surfaces[i].Uniform("uTex"), 0);
    glUniform1i(surfaces[i].Uniform("uShadowMap"), 1);
    glUniform1i(surfaces[i].Uniform("uMovingShadowMap"), 2);
    surfaceDraws[i] = LookUp(surfaces[i]);
  }
  glUseProgram(0);
  return Status::Ok();
}

// Returns the off-screen target for the 3D picture, reallocating its storage only when size or
// sample count changes. The GL names are made once and reused.
Target Renderer::Impl::EnsureSceneTarget(int width, int height, int samples) {
  if (sceneW != width || sceneH != height || sceneSamples != samples) {
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
      glGenTextures(1, &sceneTexture);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    // Depth and colour must have equal sample counts or the framebuffer is incomplete; 0 samples
    // here means plain storage, matching the texture path.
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

// Draws one frame: gathers the scene, updates the static batches, runs the cameras and copies the
// result to framebuffer 0. The batches come first because each camera's shadow pass reads their
// casters and generation.
void Renderer::Impl::Frame(World& world, int width, int height, const std::function<void()>& beforeCopy) {
  Scene scene = Gather(world);
  batcher.Update(scene.statics);
  const QualityPreset& q = QualitySettings::Current();

  auto cameras = world.FindObjectsOfType<Camera>();
  std::erase_if(cameras, [](Camera* c) { return !c->Enabled(); });
  // Cameras with a texture go first, so that screen cameras can show this frame's texture. The
  // sort is stable: equal depths keep the order in which they were found.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture)) return a->targetTexture != nullptr;
    return a->depth < b->depth;
  });

  // The 3D picture always has a target of its own, as the window has no depth buffer. MSAA
  // presets draw at full size: a multisampled target cannot be resolved into another size.
  float scale = q.msaa > 1 ? 1.0f : mathf::Clamp(q.resolutionScale, 0.25f, 1.0f);
  // A 1920 wide window at scale 0.5 gets a 960 wide picture; a scale of 0.1 is raised to 0.25,
  // giving 480. The floor of 1 keeps the storage valid for a window of size zero.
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

  // The passes leave their own state behind. Depth test, blending or culling could alter the quad,
  // and a scissor would cut even the blit; the overlays also start from this state.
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
    // Resolving samples needs equal source and destination sizes, which holds because Frame uses
    // scale 1 for MSAA.
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds both targets again, as the read side still points at the scene.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  upscale.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTexture);
  glBindVertexArray(emptyVao);
  // The vertex shader makes the corners from gl_VertexID, so the vertex array has no attributes: 0
  // to 3 give (0,0), (1,0), (0,1) and (1,1).
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Unbound so the picture is not a texture source while the next frame renders into it.
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws one camera into its part of the target. The camera fields set first are shared with the
// shadow, culling and stream code, so they must be filled before any of those run.
void Renderer::Impl::DrawCamera(const Camera& cam, const Scene& scene, const Target& target) {
  int x = static_cast<int>(cam.viewX * static_cast<float>(target.width));
  int y = static_cast<int>(cam.viewY * static_cast<float>(target.height));
  // At least one pixel, so the aspect ratio never divides by zero.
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
  // Pixels covered by one metre at a distance of one metre: a height of 1080 and a 90 degree view
  // give 540. Zero marks an orthographic camera, which PixelsAcross then never culls by size.
  pixelsPerMetre = cam.orthographic ? 0.0f : static_cast<float>(h) * 0.5f / std::tan(glm::radians(cam.fieldOfView) * 0.5f);

  // Must precede the target's setup, because the shadow pass binds framebuffers and viewports of
  // its own and turns the scissor off.
  RenderShadowMap(cam, scene, aspect);

  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor, which keeps this camera's clear out of its
  // neighbours' views.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClear::SolidColor) {
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClear::Skybox) {
    // The sky is drawn only as a band from uBottom upwards; this clear supplies the colour beneath
    // it.
    Color below = scene.settings.skyBelow;
    glClearColor(below.r, below.g, below.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClear::DepthOnly) {
    // Keeps the colours of earlier cameras, so this one draws over them.
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  Frustum frustum = Frustum::FromMatrix(viewProj);
  std::vector<MeshDraw> opaque, seeThrough;
  CollectMeshes(cam, scene, frustum, opaque, seeThrough);

  // Opaque meshes first, then the sky, whose vertices lie on the far plane, and blended things
  // last, as they need the finished colours behind them.
  DrawOpaque(scene, opaque);
  if (cam.clearFlags == CameraClear::Skybox) {
    DrawSky(cam, scene, aspect);
  }
  DrawSeeThrough(cam, scene, seeThrough);
  // DrawSeeThrough leaves depth writes off, and a later depth clear would do nothing with them
  // off.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace zx
