// Pictures rendered headless and checked by their pixels.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/billboard.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/skid_marks.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/paths.h"
#include "render_env.h"

namespace zx::test {
namespace {

// Ground, one box, a sun shining down and towards +x, a camera looking straight down: the
// box's shadow falls on the +x side of it.
struct ShadowStage {
  World world;
  Renderer renderer;
  MeshRenderer* box = nullptr;
  Camera* cam = nullptr;

  ShadowStage() {
    EXPECT_TRUE(renderer.Init());
    QualitySettings::Reset();
    QualitySettings::SetShadowDistance(60);
    GameObject* c = world.CreateObject("Camera");
    c->transform().localPosition = {0, 20, 0};
    c->transform().localRotation = Quaternion::Euler(90, 0, 0);
    cam = c->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::Hex(0x202020);
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().localRotation = Quaternion::Euler(50, 90, 0);
    auto* light = sun->AddComponent<Light>();
    light->shadowStrength = 1.0f;
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    auto* g = ground->AddComponent<MeshRenderer>();
    EXPECT_TRUE(g->SetMesh("box", {{"size", {60, 1, 60}}}));
    g->material().color = Color::Hex(0xd9a066);
    g->isStatic = true;
    GameObject* b = world.CreateObject("Box");
    b->transform().localPosition = {0, 1, 0};
    box = b->AddComponent<MeshRenderer>();
    EXPECT_TRUE(box->SetMesh("box", {{"size", {2, 2, 2}}}));
    box->material().color = Color::Hex(0x3060c0);
  }
  // Screen x grows with world x, screen y with world z, for this camera.
  float ShadowSideLuma(const PixelImage& img) { return Average(img, 177, 84, 189, 96).Luma(); }
  float LitSideLuma(const PixelImage& img) { return Average(img, 100, 84, 112, 96).Luma(); }
  // The ground between world x0 and x1 along z = 0, wherever the camera is.
  float GroundLuma(const PixelImage& img, float x0, float x1) {
    constexpr float kPixelsPerMetre = 90.0f / 7.279f;
    float camX = cam->transform().localPosition.x;
    auto px = [&](float x) { return static_cast<int>(160.0f + (x - camX) * kPixelsPerMetre); };
    return Average(img, px(x0), 84, px(x1), 96).Luma();
  }
};

TEST(Picture, TestSceneHasSkyGroundAndVariety) {
  World world;
  Renderer renderer;
  ASSERT_TRUE(renderer.Init());
  ASSERT_TRUE(world.Scenes().LoadNow("RenderTest"));
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60);
  PixelImage img = Shoot(world, renderer);
  EXPECT_FALSE(Uniform(img));
  Rgb sky = Average(img, 0, 0, kShotW, 8);
  Rgb ground = Average(img, 0, kShotH - 20, kShotW, kShotH);
  EXPECT_GT(sky.b, sky.r) << "the sky is blue at the top";
  EXPECT_GT(ground.r, ground.b) << "the sand is warm";
  EXPECT_GT(renderer.DrawCallsLastFrame(), 5);
}

// Far enough under the horizon the sky is one flat colour, which the camera's clear gives;
// the glow round a low sun still reaches down there.
TEST(Picture, TheSkyUnderTheHorizonIsFlatSaveForALowSunsGlow) {
  for (bool sunAhead : {false, true}) {
    SCOPED_TRACE(sunAhead ? "a low sun ahead" : "a high sun behind");
    World world;
    Renderer renderer;
    ASSERT_TRUE(renderer.Init());
    QualitySettings::Reset();
    GameObject* c = world.CreateObject("Camera");
    c->transform().localPosition = {0, 10, 0};
    auto* cam = c->AddComponent<Camera>();
    cam->fieldOfView = 60;  // the bottom row looks 30 degrees down
    cam->clearFlags = CameraClear::Skybox;
    auto* settings = world.CreateObject("Settings")->AddComponent<RenderSettings>();
    settings->skyBelow = Color::Hex(0x204080);
    GameObject* sun = world.CreateObject("Sun");
    Vector3 toSun = sunAhead ? Vector3{0, -0.35f, 1} : Vector3{0, 0.8f, -1};
    sun->transform().localRotation = Quaternion::LookRotation(-toSun.Normalized());
    sun->AddComponent<Light>();
    PixelImage img = Shoot(world, renderer);
    Rgb bottom = Average(img, kShotW / 2 - 4, kShotH - 6, kShotW / 2 + 4, kShotH - 1);
    Rgb top = Average(img, kShotW / 2 - 4, 0, kShotW / 2 + 4, 5);
    EXPECT_GT(top.b - top.r, 0.0f) << "the gradient above";
    if (sunAhead) {
      EXPECT_GT(bottom.r, 0x20 / 255.0f + 0.1f) << "the glow below the horizon";
    } else {
      EXPECT_NEAR(bottom.r, 0x20 / 255.0f, 1.5f / 255.0f);
      EXPECT_NEAR(bottom.g, 0x40 / 255.0f, 1.5f / 255.0f);
      EXPECT_NEAR(bottom.b, 0x80 / 255.0f, 1.5f / 255.0f);
    }
  }
}

TEST(Picture, BoxShadowIsDarkerThanLitGround) {
  ShadowStage s;
  PixelImage img = Shoot(s.world, s.renderer);
  EXPECT_LT(s.ShadowSideLuma(img), s.LitSideLuma(img) * 0.7f);
}

// Matte surfaces are lit per vertex, glossy ones per pixel: on flat faces, with a gloss too faint
// to show, the two must agree, sun, ambient, shadow, texture and fog alike.
TEST(Picture, MatteSurfacesLightAsFaintlyGlossyOnesDo) {
  ShadowStage s;
  GameObject* settings = s.world.CreateObject("Settings");
  auto* rs = settings->AddComponent<RenderSettings>();
  rs->fog = true;
  rs->fogStart = 15;
  rs->fogEnd = 30;
  GameObject* ground = s.world.Find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* r = ground->GetComponent<MeshRenderer>();
  r->isStatic = false;  // a static batch keeps the look it was built with
  Material& m = r->material();
  ASSERT_TRUE(m.SetTexture("chevron"));
  m.tiling = {0.1f, 0.15f};
  s.box->transform().localRotation = Quaternion::Euler(0, 20, 35);  // faces lit from the side, too
  PixelImage matte = Shoot(s.world, s.renderer);
  m.gloss = 1e-4f;
  s.box->material().gloss = 1e-4f;
  PixelImage glossy = Shoot(s.world, s.renderer);
  int worst = 0, differing = 0;
  for (size_t i = 0; i < matte.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    int d = std::abs(matte.rgba[i] - glossy.rgba[i]);
    worst = std::max(worst, d);
    if (d > 2) ++differing;
  }
  EXPECT_EQ(differing, 0) << "worst difference " << worst;
}

// Surfaces wholly past the shadows' reach are drawn without shadow lookups; one that reaches
// back under the camera still takes them there, though its middle lies far out.
TEST(Picture, ASurfaceReachingPastTheShadowsStillTakesThemNearby) {
  ShadowStage s;
  GameObject* strip = s.world.CreateObject("Strip");
  strip->transform().localPosition = {240, -0.4f, 0};
  auto* r = strip->AddComponent<MeshRenderer>();
  EXPECT_TRUE(r->SetMesh("box", {{"size", {500, 1, 60}}}));
  r->material().color = Color::Hex(0xd9a066);
  PixelImage img = Shoot(s.world, s.renderer);
  EXPECT_LT(s.ShadowSideLuma(img), s.LitSideLuma(img) * 0.7f);
}

// The static casters' depth is drawn once and kept; moving casters and a moving camera must
// still cast and receive shadows where they are now.
TEST(Picture, KeptStaticShadowsStayRightWhileThingsMove) {
  ShadowStage s;
  for (int i = 0; i < 3; ++i) Shoot(s.world, s.renderer);
  EXPECT_EQ(s.renderer.StaticShadowRenders(), 1) << "a still camera keeps the static depth";

  s.box->transform().localPosition = {-6, 1, 0};
  PixelImage moved = Shoot(s.world, s.renderer);
  EXPECT_LT(s.GroundLuma(moved, -4.8f, -3.9f), s.GroundLuma(moved, 1.4f, 2.3f) * 0.7f) << "the shadow went along";

  s.box->isStatic = true;
  PixelImage batched = Shoot(s.world, s.renderer);
  EXPECT_EQ(s.renderer.StaticShadowRenders(), 2) << "new static geometry redraws the depth";
  EXPECT_LT(s.GroundLuma(batched, -4.8f, -3.9f), s.GroundLuma(batched, 1.4f, 2.3f) * 0.7f);

  s.cam->transform().localPosition = {-14, 20, 0};
  PixelImage far = Shoot(s.world, s.renderer);
  EXPECT_GT(s.renderer.StaticShadowRenders(), 2) << "the camera left the kept window";
  EXPECT_LT(s.GroundLuma(far, -4.8f, -3.9f), s.GroundLuma(far, -10.0f, -9.0f) * 0.7f);
}

// The shadowed ground of a picture of the shadow stage: how much there is and where it lies.
struct ShadowPatch {
  int pixels = 0;
  float x = 0, y = 0;
};
ShadowPatch ShadowedGround(const PixelImage& img, float litLuma) {
  ShadowPatch p;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Rgb c = Average(img, x, y, x + 1, y + 1);
      if (c.r <= c.b || c.Luma() > litLuma * 0.7f) continue;  // the blue box, or lit
      ++p.pixels;
      p.x += static_cast<float>(x);
      p.y += static_cast<float>(y);
    }
  }
  if (p.pixels) p.x /= static_cast<float>(p.pixels), p.y /= static_cast<float>(p.pixels);
  return p;
}

// Moving casters go to a map of their own over a window fitted round them: a box must cast
// the same shadow there as it does once it is static.
TEST(Picture, AMovingCasterShadowsLikeTheSameCasterStatic) {
  for (Vector3 at : {Vector3{0, 1, 0}, Vector3{-6, 1, 3}, Vector3{4, 3, -2}}) {
    SCOPED_TRACE(at.x);
    ShadowStage s;
    QualitySettings::SetLevel(2);  // drawn at full size: the patches are compared pixel by pixel
    QualitySettings::SetShadowDistance(25);  // a small window: the static shadow is a fair yardstick
    s.box->transform().localPosition = at;
    PixelImage moving = Shoot(s.world, s.renderer);
    s.box->isStatic = true;
    PixelImage still = Shoot(s.world, s.renderer);
    float lit = s.LitSideLuma(still);
    ShadowPatch a = ShadowedGround(moving, lit), b = ShadowedGround(still, lit);
    ASSERT_GT(b.pixels, 100);
    EXPECT_NEAR(a.pixels, b.pixels, b.pixels * 0.1f);
    EXPECT_NEAR(a.x, b.x, 1.0f);
    EXPECT_NEAR(a.y, b.y, 1.0f);
  }
}

TEST(Picture, ShadowDistanceZeroTurnsShadowsOff) {
  ShadowStage s;
  QualitySettings::SetShadowDistance(0);
  PixelImage img = Shoot(s.world, s.renderer);
  EXPECT_NEAR(s.ShadowSideLuma(img), s.LitSideLuma(img), 0.02f);
}

TEST(Picture, EveryQualityPresetRenders) {
  ShadowStage s;
  for (int level = 0; level < QualitySettings::kPresetCount; ++level) {
    SCOPED_TRACE(level);
    QualitySettings::SetLevel(level);
    PixelImage img = Shoot(s.world, s.renderer);
    EXPECT_FALSE(Uniform(img));
    bool shadows = QualitySettings::Preset(level).shadowMapSize > 0;
    EXPECT_EQ(s.ShadowSideLuma(img) < s.LitSideLuma(img) * 0.8f, shadows);
  }
  QualitySettings::Reset();
}

TEST(Picture, RenderTextureCameraFillsItsTexture) {
  ShadowStage s;
  GameObject* o = s.world.CreateObject("CloseUp");
  o->transform().localPosition = {0, 1, -6};
  auto* cam = o->AddComponent<Camera>();
  cam->clearFlags = CameraClear::Skybox;
  cam->targetTexture = RenderTexture::Named("CloseUpTest", 64, 48);
  PixelImage screen = Shoot(s.world, s.renderer);
  std::vector<uint8_t> px = cam->targetTexture->ReadPixels();
  ASSERT_EQ(px.size(), 64u * 48u * 4u);
  Rgb centre = Average(px, 64, 28, 20, 36, 28);
  Rgb corner = Average(px, 64, 0, 0, 4, 4);
  EXPECT_GT(centre.b, centre.r) << "the blue box fills the middle";
  EXPECT_GT(corner.Luma(), 0.3f) << "the sky fills the top";
  EXPECT_EQ(RenderTexture::Find("CloseUpTest"), cam->targetTexture);
  EXPECT_FALSE(Uniform(screen)) << "the screen camera still draws";
}

TEST(Picture, ReplacingAMaterialChangesThePicture) {
  ShadowStage s;
  Rgb before = Average(Shoot(s.world, s.renderer), 150, 80, 170, 100);
  s.box->SetMaterial(0, Material::Colored(Color::Hex(0xe02020)));
  Rgb after = Average(Shoot(s.world, s.renderer), 150, 80, 170, 100);
  EXPECT_GT(before.b, before.r);
  EXPECT_GT(after.r, after.b);
}

TEST(Picture, SpritesAndSkidMarksShow) {
  ShadowStage s;
  s.box->SetEnabled(false);
  Rgb plain = Average(Shoot(s.world, s.renderer), 60, 80, 100, 100);
  GameObject* m = s.world.CreateObject("Marks");
  auto* marks = m->AddComponent<SkidMarks>();
  marks->markWidth = 1.5f;
  int last = -1;
  for (float x = -9; x < -3; x += 0.5f) last = marks->AddSkidMark({x, 0, 0}, Vector3::Up(), 1.0f, last);
  Rgb marked = Average(Shoot(s.world, s.renderer), 60, 86, 100, 94);
  EXPECT_LT(marked.Luma(), plain.Luma() * 0.6f);

  GameObject* glow = s.world.CreateObject("Glow");
  glow->transform().localPosition = {0, 5, 0};
  auto* sprite = glow->AddComponent<Billboard>();
  sprite->color = Color::Hex(0x20ff20);
  sprite->size = {3, 3};
  Rgb centre = Average(Shoot(s.world, s.renderer), 155, 85, 165, 95);
  EXPECT_GT(centre.g, centre.r + 0.2f);
}

TEST(Picture, CullingAndStaticBatchingKeepDrawCallsLow) {
  ShadowStage s;
  for (int i = 0; i < 40; ++i) {
    GameObject* o = s.world.CreateObject("Crate");
    o->transform().localPosition = {static_cast<float>(i % 8) + 1, 0.5f, static_cast<float>(i / 8) + 1};
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_TRUE(r->SetMesh("box", {{"size", {0.5, 0.5, 0.5}}}));
    r->isStatic = true;
  }
  Shoot(s.world, s.renderer);
  EXPECT_EQ(s.renderer.StaticBatchCount(), 1) << "the ground and 40 crates share one batch";
  EXPECT_EQ(s.renderer.DrawCallsLastFrame(), 4) << "batch and box, each in the shadow and the main pass";

  s.cam->transform().localRotation = Quaternion::Euler(-90, 0, 0);
  Shoot(s.world, s.renderer);
  EXPECT_LE(s.renderer.DrawCallsLastFrame(), 4) << "looking away: only the shadow pass draws";
}

// A static batch draws the stretches of its pieces in view: a crate out of sight costs nothing,
// and the crates either side of it in the batch still show.
TEST(Picture, StaticBatchesDrawOnlyThePiecesInView) {
  ShadowStage s;
  s.box->SetEnabled(false);
  s.world.Find("Ground")->GetComponent<MeshRenderer>()->castShadows = false;  // one look with the crates
  constexpr float kPixelsPerMetre = 90.0f / 7.279f;
  auto crate = [&](Vector3 at) {
    GameObject* o = s.world.CreateObject("Crate");
    o->transform().localPosition = at;
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_TRUE(r->SetMesh("box", {{"size", {1, 1, 1}}}));
    r->material().color = Color::Hex(0xe02020);
    r->isStatic = true;
    r->castShadows = false;
  };
  crate({1, 0.5f, 0});
  crate({7, 0.5f, 0});
  Shoot(s.world, s.renderer);
  int64_t vertices = s.renderer.VerticesLastFrame();
  int draws = s.renderer.DrawCallsLastFrame();

  crate({4, 0.5f, 80});
  PixelImage img = Shoot(s.world, s.renderer);
  EXPECT_EQ(s.renderer.StaticBatchCount(), 1);
  EXPECT_EQ(s.renderer.VerticesLastFrame(), vertices) << "the crate out of view is not drawn";
  EXPECT_EQ(s.renderer.DrawCallsLastFrame(), draws) << "the stretches either side of it go in one call";
  for (float x : {1.0f, 7.0f}) {
    SCOPED_TRACE(x);
    int px = 160 + static_cast<int>(x * kPixelsPerMetre);
    Rgb c = Average(img, px - 2, 88, px + 2, 92);
    EXPECT_GT(c.r, c.g + 0.25f) << "both crates in view still show";
  }
}

TEST(Picture, SmallMovingMeshesWithOneLookShareADraw) {
  ShadowStage s;
  s.box->SetEnabled(false);
  constexpr float kPixelsPerMetre = 90.0f / 7.279f;
  std::vector<float> xs{-8, -5, -2, 2, 5, 8};
  for (float x : xs) {
    GameObject* o = s.world.CreateObject("Crate");
    o->transform().localPosition = {x, 0.5f, -3};
    o->transform().localRotation = Quaternion::Euler(0, x * 10, 0);
    if (x == 5) o->transform().localScale = {-1, 1, 1};
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_TRUE(r->SetMesh("box", {{"size", {1.2, 1, 1.2}}}));
    r->material().color = Color::Hex(0xe02020);
  }
  PixelImage img = Shoot(s.world, s.renderer);
  EXPECT_EQ(s.renderer.DrawCallsLastFrame(), 4) << "ground and crates, each in the shadow and the main pass";
  for (float x : xs) {
    SCOPED_TRACE(x);
    int px = 160 + static_cast<int>(x * kPixelsPerMetre), py = 90 + static_cast<int>(3 * kPixelsPerMetre);
    Rgb c = Average(img, px - 2, py - 2, px + 2, py + 2);
    EXPECT_GT(c.r, c.g + 0.25f) << "each crate is where it is, the mirrored one too";
  }
}

// A box whose corners are red at full detail and green for its stand-in.
Result<MeshData> TwoToneBox(const Json& p) {
  auto box = MeshLibrary::Get("box", {{"size", p.value("size", Json::array({1, 1, 1}))}});
  if (!box) return Result<MeshData>::Fail(box.error());
  MeshData d = box.value()->Data();
  d.colors.assign(d.positions.size(), p.value("detail", 0) == 0 ? Color::Hex(0xe02020) : Color::Hex(0x20e020));
  return d;
}

// Moving meshes pick their stand-in each frame, level geometry per piece of its batch.
TEST(Picture, MeshesSmallOnScreenDrawTheirStandIns) {
  MeshLibrary::Register("two_tone_box", TwoToneBox);
  MeshLibrary::RegisterLowerDetail("two_tone_box", 25, {{"detail", 1}});
  constexpr float kPixelsPerMetre = 90.0f / 7.279f;
  struct Case {
    float x, size;  // a 2 m box's diagonal is about 43 px from this camera, a 0.8 m one's 17
    bool standIn;
  };
  const Case cases[] = {{-4, 2.0f, false}, {4, 0.8f, true}};
  for (bool isStatic : {false, true}) {
    SCOPED_TRACE(isStatic ? "static" : "moving");
    ShadowStage s;
    s.box->SetEnabled(false);
    for (const Case& c : cases) {
      GameObject* o = s.world.CreateObject("Box");
      o->transform().localPosition = {c.x, c.size * 0.5f, 0};
      auto* r = o->AddComponent<MeshRenderer>();
      EXPECT_TRUE(r->SetMesh("two_tone_box", {{"size", {c.size, c.size, c.size}}}));
      r->isStatic = isStatic;
    }
    PixelImage img = Shoot(s.world, s.renderer);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.x);
      int px = 160 + static_cast<int>(c.x * kPixelsPerMetre);
      Rgb seen = Average(img, px - 2, 88, px + 2, 92);
      EXPECT_GT(c.standIn ? seen.g : seen.r, (c.standIn ? seen.r : seen.g) + 0.25f);
    }
  }

  auto plain = MeshLibrary::Get("box");
  ASSERT_TRUE(plain);
  auto two = std::make_shared<Mesh>(plain.value()->Data());
  MeshData split = plain.value()->Data();
  split.submeshes = {{0, 6}, {6, static_cast<uint32_t>(split.indices.size()) - 6}};
  EXPECT_FALSE(two->AddLowerDetail(std::make_shared<const Mesh>(split), 10)) << "a stand-in keeps the slots";
  EXPECT_EQ(&two->ForPixels(1), two.get());
}

TEST(Picture, LeavesASaneStateForTheInterface) {
  ShadowStage s;
  QualitySettings::SetLevel(5);
  GLint fb = -1, program = -1, viewport[4] = {};
  bool checked = false;
  s.renderer.AddOverlay([&](World&, int, int) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    checked = !glIsEnabled(GL_DEPTH_TEST) && !glIsEnabled(GL_BLEND) && !glIsEnabled(GL_SCISSOR_TEST);
  });
  std::vector<std::string> order;
  s.renderer.AddOverlay([&](World&, int, int) { order.push_back("draw"); },
                        [&](World&, int, int) { order.push_back("prepare"); });
  Shoot(s.world, s.renderer);
  QualitySettings::Reset();
  EXPECT_EQ(order, (std::vector<std::string>{"prepare", "draw"}));
  EXPECT_EQ(fb, 0);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(viewport[2], kShotW);
  EXPECT_EQ(viewport[3], kShotH);
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zx::test
