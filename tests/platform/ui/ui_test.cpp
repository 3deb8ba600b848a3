/*
 * Tests the UI from layout to pixels: widgets are built in code or loaded from the UITest scene,
 * input is fed frame by frame, and results are read from components, from the UiBatch draw
 * commands or from the rendered picture. All tests share one headless GL window, while world and
 * renderer are new for each. A test sets the screen size first, because layout, rendering and
 * read-back depend on it. Frames and Click open an input frame before every world frame, and
 * Render draws the current state without advancing time.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pixels.h"
#include "platform/input/input.h"
#include "platform/render/register.h"
#include "platform/render/renderer.h"
#include "platform/runtime/window.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_info.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/notice.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One GL context for the whole executable, big enough for every picture.
Window& Gl() {
  // The static initialiser runs once, at the first call, so the window is opened and the types
  // registered a single time. The window is never deleted and lives until the process ends.
  static Window* window = [] {
    auto* w = new Window;
    // 2560x1080 is the largest screen size used by the tests here; smaller ones use a part of it.
    Status s = w->Open(WindowOptions{.title = "ui tests", .width = 2560, .height = 1080, .headless = true, .vsync = false});
    EXPECT_TRUE(s) << s.error();
    RegisterSceneTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    return w;
  }();
  return *window;
}

struct Rgb {
  int r, g, b;
};

// Four bytes per pixel: x 10, y 2 in a 1280 wide picture starts at byte (2 * 1280 + 10) * 4 =
// 10280. There is no bounds check, so the caller must stay inside the picture. Alpha is dropped.
Rgb PixelAt(const test::Shot& img, int x, int y) {  // origin bottom left
  const uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
  return {p[0], p[1], p[2]};
}

// Each channel has to be within the tolerance on its own; a difference equal to it still passes.
bool Near(Rgb a, Rgb b, int tolerance = 40) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The GL context must exist before the renderer is initialised, and the types must be
    // registered before a scene is loaded.
    Gl();
    Time::Reset();
    Input::Reset();
    ASSERT_TRUE(renderer.Init());
    InstallUi(world, renderer);
  }
  // Sets the size in three places that must agree: the fixture's own fields used by Render, the
  // application's screen size and the size canvases are laid out for.
  void Screen(int w, int h) {
    width = w;
    height = h;
    AppInfo::SetScreenSize(w, h);
    Canvas::SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
  }
  test::Shot Render() {
    renderer.Render(world, width, height);
    return test::ReadShot(width, height);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      world.Frame(kFrame);
    }
  }
  // The press and the release happen at the same point in two consecutive frames, so a call
  // advances the world by two frames. The button is up again when it returns, but the pointer
  // stays at the point.
  void Click(Vector2 p) {
    Input::BeginFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    world.Frame(kFrame);
    Input::BeginFrame();
    Input::SetMouseButton(0, false);
    world.Frame(kFrame);
  }
  // A missing object marks the test as failed and gives null, because a function that returns a
  // value cannot use ASSERT. Callers that go on to use the pointer should pass paths they know to
  // exist.
  template <typename T>
  T* Get(const char* path) {
    GameObject* g = world.Find(path);
    EXPECT_TRUE(g) << path;
    return g ? g->GetComponent<T>() : nullptr;
  }
  // A canvas-space widget under a fresh canvas.
  GameObject* Widget(const char* name, GameObject* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* g = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* rt = g->AddComponent<RectTransform>();
    // Both anchors are the same point, so the widget does not stretch: sizeDelta is its size and
    // pos its offset from that point of the parent.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return g;
  }
  GameObject* Canvas_() {
    GameObject* c = world.CreateObject("Canvas");
    auto* rt = c->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    c->AddComponent<Canvas>();
    return c;
  }

  World world;
  // Declared after the world, so it is destroyed before it.
  Renderer renderer;
  int width = 1280, height = 720;
};

TEST_F(UiTest, TheTestCanvasPutsEveryWidgetWhereItsAnchorsSay) {
  const Rgb orange{255, 159, 28}, sky{61, 124, 201};
  struct Size { int w, h; };
  // The scale s below becomes 0.667, 1 and 0.417. The first two are set by the height (on the wide
  // screen 1080/1080 wins over 2560/1920), the last by the width, 800/1920.
  for (Size size : {Size{1280, 720}, Size{2560, 1080}, Size{800, 700}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Screen(size.w, size.h);
    ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
    Frames(2);
    // The canvas keeps the reference height, or on a narrower screen the reference width.
    float s = std::min(static_cast<float>(size.h) / 1080.0f, static_cast<float>(size.w) / 1920.0f);
    auto W = static_cast<float>(size.w), H = static_cast<float>(size.h);
    struct Expect { const char* path; float x, y, w, h; };
    // At 1280x720 Pause, for example, is expected at x 35 * 0.667 = 23.3 and y 720 - 110 = 610,
    // with sides of 86.7 pixels.
    const Expect widgets[] = {
        {"/Canvas/Pause", 35 * s, H - 165 * s, 130 * s, 130 * s},           // top left corner
        {"/Canvas/Gas", W - 320 * s, 60 * s, 260 * s, 180 * s},             // bottom right
        {"/Canvas/Brake", 60 * s, 60 * s, 260 * s, 180 * s},                // bottom left
        {"/Canvas/Coins", W - 400 * s, H - 145 * s, 340 * s, 110 * s},      // top right
        {"/Canvas/Panel", W / 2 - 620 * s, H / 2 - 410 * s, 1240 * s, 740 * s},  // centre
    };
    for (const Expect& e : widgets) {
      Rect r = Get<RectTransform>(e.path)->ScreenRect();
      EXPECT_NEAR(r.x, e.x, 1.0f) << e.path;
      EXPECT_NEAR(r.y, e.y, 1.0f) << e.path;
      EXPECT_NEAR(r.w, e.w, 1.0f) << e.path;
      EXPECT_NEAR(r.h, e.h, 1.0f) << e.path;
    }
    test::Shot img = Render();
    Rect gas = Get<RectTransform>("/Canvas/Gas")->ScreenRect();
    // The label sits in the middle; the upper part of the button is plain orange (shaded lighter).
    EXPECT_TRUE(Near(PixelAt(img, static_cast<int>(gas.x + gas.w * 0.2f), static_cast<int>(gas.y + gas.h * 0.5f)), orange, 60));
    // The bottom middle lies between Brake and Gas, where just the background shows.
    EXPECT_TRUE(Near(PixelAt(img, static_cast<int>(W / 2), static_cast<int>(H * 0.05f)), sky));
    EXPECT_TRUE(Near(PixelAt(img, static_cast<int>(gas.x - 20 * s), static_cast<int>(gas.Center().y)), sky));
  }
}

TEST_F(UiTest, BestFitTextShrinksUntilItFits) {
  Screen(1280, 720);
  ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
  Frames(1);
  Text* fit = Get<Text>("/Canvas/Panel/Fit");
  ASSERT_TRUE(fit);
  int shown = fit->ShownSize();
  Vector2 box = fit->Rect()->Size();
  // Makes sure the scene's text really has to shrink; at maxSize the checks below would prove
  // little.
  EXPECT_LT(shown, fit->maxSize);
  EXPECT_GE(shown, fit->minSize);
  Vector2 e = fit->Extent(static_cast<float>(shown), box.x);
  EXPECT_LE(e.y, box.y + 0.5f);
  // One size larger must overflow in height or width, so the shown size is the largest that fits
  // and not merely one that does.
  Vector2 bigger = fit->Extent(static_cast<float>(shown + 1), box.x);
  EXPECT_TRUE(bigger.y > box.y + 0.5f || bigger.x > box.x + 0.5f);
  // No frame is run: the size must be worked out anew from the changed text, and it stops at
  // maxSize however much room is left.
  fit->text = "Hi";
  EXPECT_EQ(fit->ShownSize(), fit->maxSize);
}

// The screen box and colour of each quad a command draws.
struct DrawnQuad {
  Rect box;
  Color color;
};
// Takes six indices, two triangles, as one quad and finds its box from the extremes of their
// corners. The colour is that of the last corner read, which assumes one colour per quad. Fewer
// than six indices at the end are ignored.
std::vector<DrawnQuad> QuadsOf(const UiBatch& batch, const UiBatch::Command& c) {
  std::vector<DrawnQuad> out;
  for (size_t i = 0; i + 6 <= c.indices.size(); i += 6) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const QuadVertex* corner = nullptr;
    for (size_t k = i; k < i + 6; ++k) {
      corner = &batch.QuadVertices().at(c.indices[k]);
      x0 = std::min(x0, corner->x), y0 = std::min(y0, corner->y);
      x1 = std::max(x1, corner->x), y1 = std::max(y1, corner->y);
    }
    out.push_back({{x0, y0, x1 - x0, y1 - y0}, {corner->r, corner->g, corner->b, corner->a}});
  }
  return out;
}

TEST_F(UiTest, TextPassesStackShadowThenOutlineThenGlyphs) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  auto* text = Widget("Label", canvas, {0.5f, 0.5f}, {600, 200}, {0, 0})->AddComponent<Text>();
  text->text = "Hi";
  text->shadowOffset = {3, -4};
  text->outlineWidth = 4;
  // The third colour has zero alpha: a pass switched on with it must add no command at all.
  const Color outline(1, 0, 0, 1), shadow(0, 0, 1, 0.5f), clear(0, 1, 0, 0);
  using P = UiBatch::Program;
  struct Case {
    const char* name;
    bool outline, shadow;
    Color outlineColor, shadowColor;
    std::vector<P> programs;
  };
  // Shadow and glyphs use the same program, so without an outline they join in one Quad command.
  // An outline between them needs another program and splits them, giving three commands. Order
  // matters, since later commands are drawn on top.
  const Case cases[] = {
      {"plain", false, false, outline, shadow, {P::Quad}},
      {"outline", true, false, outline, shadow, {P::Outline, P::Quad}},
      {"shadow", false, true, outline, shadow, {P::Quad}},
      {"both", true, true, outline, shadow, {P::Quad, P::Outline, P::Quad}},
      {"clear outline and shadow", true, true, clear, clear, {P::Quad}},
  };
  // Offsets are given in canvas units and checked in pixels: a shadow offset of 3, -4 becomes 2
  // and -2.67 pixels.
  float scale = 720.0f / 1080.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text->outline = c.outline;
    text->shadow = c.shadow;
    text->outlineColor = c.outlineColor;
    text->shadowColor = c.shadowColor;
    UiBatch batch;
    UiSystem::Build(world, batch);
    std::vector<P> programs;
    for (const UiBatch::Command& cmd : batch.Commands()) programs.push_back(cmd.program);
    ASSERT_EQ(programs, c.programs);
    std::vector<DrawnQuad> glyphs = QuadsOf(batch, batch.Commands().back());
    bool shadowed = c.shadow && c.shadowColor.a > 0;
    // Two letters give two quads, or four when the shadow's quads share the command.
    ASSERT_EQ(glyphs.size(), shadowed && !c.outline ? 4u : 2u);
    if (shadowed) {
      std::vector<DrawnQuad> shadows = QuadsOf(batch, batch.Commands().front());
      for (size_t i = 0; i < 2; ++i) {
        // The fill quads are the last two, which skips the shadow quads where both are in one
        // command. In that case front and back are the same command, with the shadow first.
        const DrawnQuad& fill = glyphs[glyphs.size() - 2 + i];
        EXPECT_EQ(shadows[i].color, shadow);
        EXPECT_NEAR(shadows[i].box.x - fill.box.x, 3 * scale, 1e-3f);
        EXPECT_NEAR(shadows[i].box.y - fill.box.y, -4 * scale, 1e-3f);
      }
    }
    if (c.outline && c.outlineColor.a > 0) {
      // The outline is the command just before the glyphs, with or without a shadow in front of
      // it.
      std::vector<DrawnQuad> rims = QuadsOf(batch, batch.Commands()[programs.size() - 2]);
      ASSERT_EQ(rims.size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rims[i].color, outline);
        EXPECT_NEAR(rims[i].box.x, glyphs[i].box.x - 4 * scale, 1e-3f) << "grown by the outline width";
        EXPECT_NEAR(rims[i].box.YMax(), glyphs[i].box.YMax() + 4 * scale, 1e-3f);
      }
    }
  }
  // The last case left outline and shadow see-through, so with the fill gone as well the batch
  // must be empty.
  text->color.a = 0;
  UiBatch none;
  UiSystem::Build(world, none);
  EXPECT_TRUE(none.Empty());
}

TEST_F(UiTest, AnOutlineLooksLikeEightMovedCopiesOfTheText) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  GameObject* label = Widget("Label", canvas, {0.5f, 0.5f}, {1000, 300}, {0, 0});
  auto* text = label->AddComponent<Text>();
  // Small glyphs with a wide outline: the copies reach far past the atlas padding into the
  // neighbouring cells, and each letter's outline overlaps the letters beside it.
  text->text = "WAVY fig@Q\nmoj%";
  text->fontStyle = FontStyle::Bold;
  text->fontSize = 30;
  text->outline = true;
  text->outlineWidth = 6;
  text->outlineColor = Color(0.9f, 0.1f, 0.2f, 0.8f);
  text->color = Color(1, 1, 0.6f, 1);
  auto* rt = label->GetComponent<RectTransform>();
  // Both batches are drawn over the same cleared background by a renderer made anew, so a
  // difference between the pictures comes from the batches alone.
  auto draw = [&](const UiBatch& batch) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UiRenderer ui;
    ui.Draw(batch, width, height);
    return test::ReadShot(width, height);
  };
  UiBatch batch;
  UiSystem::Build(world, batch);
  test::Shot shot = draw(batch);

  // The reference picture: every glyph drawn eight times in the outline colour, moved 6 units in
  // steps of 45 degrees, with the text itself on top. The first copy is moved by (6, 0), the
  // second by about (4.24, 4.24).
  UiBatch copies;
  const std::vector<PlacedGlyph>& glyphs = text->Placed(rt->LocalRect(), static_cast<float>(text->ShownSize()));
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 3.14159265f / 4.0f;
    Vector2 o{std::cos(a) * text->outlineWidth, std::sin(a) * text->outlineWidth};
    for (const PlacedGlyph& g : glyphs) {
      copies.Textured(rt->ToScreen(), {g.quad.x + o.x, g.quad.y + o.y, g.quad.w, g.quad.h}, g.uv, text->outlineColor, "font:1");
    }
  }
  // Drawn after all the copies, because the outline of one letter must not cover the fill of its
  // neighbour.
  for (const PlacedGlyph& g : glyphs) copies.Textured(rt->ToScreen(), g.quad, g.uv, text->color, "font:1");
  test::Shot expected = draw(copies);

  int reddish = 0, off = 0, worst = 0;
  for (size_t i = 0; i < shot.rgba.size(); i += 4) {
    int d = 0;
    // The difference of a pixel is that of its worst colour channel; alpha is not compared.
    for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(shot.rgba[i + k] - expected.rgba[i + k]));
    worst = std::max(worst, d);
    off += d > 6 ? 1 : 0;
    // Neither the background, with red at 51, nor the fill, with blue at 153, counts as reddish.
    // Without this count, two pictures that both lack the outline would pass as equal.
    reddish += shot.rgba[i] > 150 && shot.rgba[i + 2] < 120 ? 1 : 0;
  }
  EXPECT_GT(reddish, 2000) << "the outline is drawn";
  EXPECT_LE(off, 20) << "only pixels right on a copy's edge may differ (worst " << worst << ")";
}

TEST_F(UiTest, KeptTextLayoutsFollowTheirText) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  GameObject* label = Widget("Label", canvas, {0.5f, 0.5f}, {800, 100}, {0, 0});
  auto* text = label->AddComponent<Text>();
  text->text = "Hi";
  // Builds a new batch on each call with no frame in between, so every change below has to be
  // noticed by the text itself. With no commands it returns an empty list.
  auto glyphs = [&] {
    UiBatch batch;
    UiSystem::Build(world, batch);
    return batch.Commands().empty() ? std::vector<DrawnQuad>{} : QuadsOf(batch, batch.Commands().back());
  };
  ASSERT_EQ(glyphs().size(), 2u);
  text->text = "Hello";
  // The baseline for the comparisons below. The changes add up: the text is first aligned left,
  // then moved up, then made smaller.
  std::vector<DrawnQuad> centred = glyphs();
  ASSERT_EQ(centred.size(), 5u);
  text->alignment = TextAnchor::MiddleLeft;
  EXPECT_LT(glyphs()[0].box.x, centred[0].box.x - 50);
  label->GetComponent<RectTransform>()->SetAnchoredPosition({0, 100});
  EXPECT_GT(glyphs()[0].box.y, centred[0].box.y + 50);
  text->fontSize = 20;
  EXPECT_LT(glyphs()[0].box.h, centred[0].box.h * 0.7f);

  text->bestFit = true;
  text->minSize = 10;
  text->maxSize = 60;
  int roomy = text->ShownSize();
  // Just the box changes here, not the text or its settings, so a size kept from the roomy box
  // would be wrong.
  label->GetComponent<RectTransform>()->sizeDelta = {100, 100};
  EXPECT_LT(text->ShownSize(), roomy) << "a smaller box fits a smaller size";
}

TEST_F(UiTest, AQuarterFilledImageCoversAQuarter) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  struct Case { FillMethod method; int origin; };
  // The image is square, so a quarter turn covers a quarter of its area as well, and one expected
  // share serves all three methods.
  for (Case c : {Case{FillMethod::Horizontal, 0}, Case{FillMethod::Vertical, 1}, Case{FillMethod::Radial360, 2}}) {
    GameObject* g = Widget("Bar", canvas, {0.5f, 0.5f}, {600, 600}, {0, 0});
    auto* img = g->AddComponent<Image>();
    img->color = Color(1, 0, 0, 1);
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = 0.25f;
    test::Shot shot = Render();
    Rect r = g->GetComponent<RectTransform>()->ScreenRect();
    int red = 0, all = 0;
    // One pixel is left out on each side, so that blended edges do not disturb the count.
    for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.YMax()) - 1; ++y) {
      for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.XMax()) - 1; ++x) {
        ++all;
        red += PixelAt(shot, x, y).r > 128 ? 1 : 0;
      }
    }
    EXPECT_NEAR(static_cast<float>(red) / static_cast<float>(all), 0.25f, 0.01f) << EnumName(c.method);
    // Removed before the next case, whose image takes the same place and would otherwise be drawn
    // over this one's red.
    world.DestroyImmediate(g);
  }
}

TEST_F(UiTest, ClicksReachOnlyTheTopmostInteractableButtonOnce) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  GameObject* b = Widget("Button", canvas, {0.5f, 0.5f}, {300, 120}, {0, 0});
  b->AddComponent<Image>();
  auto* button = b->AddComponent<Button>();
  // The button spans -150 to 150 and the cover 50 to 150, so the centre stays free. As the later
  // sibling the cover lies on top.
  GameObject* cover = Widget("Cover", canvas, {0.5f, 0.5f}, {100, 120}, {100, 0});  // over the right third
  cover->AddComponent<Image>();
  int clicks = 0, presses = 0, releases = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->onPress.AddListener([&] { ++presses; });
  button->onRelease.AddListener([&] { ++releases; });
  Frames(1);
  Rect r = b->GetComponent<RectTransform>()->ScreenRect();
  Vector2 centre = r.Center();
  Click(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  Click({r.x - 5, centre.y});          // beside it
  Click({r.XMax() - 10, centre.y});    // on the widget above it
  EXPECT_EQ(clicks, 1);
  // Pressed on it, released beside it: no click.
  Input::BeginFrame();
  Input::SetMousePosition(centre);
  Input::SetMouseButton(0, true);
  world.Frame(kFrame);
  Input::BeginFrame();
  // The pointer leaves while the button is still down, in a frame of its own, and the release
  // follows in the next one.
  Input::SetMousePosition({r.x - 50, centre.y});
  world.Frame(kFrame);
  Input::BeginFrame();
  Input::SetMouseButton(0, false);
  world.Frame(kFrame);
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Click(centre);
  EXPECT_EQ(clicks, 1);
  // One press from the first click and one from the drag; the presses beside, on the cover and on
  // the disabled button add none.
  EXPECT_EQ(presses, 2);
}

TEST_F(UiTest, TouchesPressButtonsLikeTheMouse) {
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  // Anchored at the bottom right corner: the centre is 190 in and 150 up, which leaves margins of
  // 60 to both edges for a 260x180 button.
  GameObject* b = Widget("Gas", canvas, {1, 0}, {260, 180}, {-190, 150});
  b->AddComponent<Image>();
  auto* button = b->AddComponent<Button>();
  bool held = false;
  button->onPress.AddListener([&] { held = true; });
  button->onRelease.AddListener([&] { held = false; });
  Frames(1);
  Vector2 at = b->GetComponent<RectTransform>()->ScreenRect().Center();
  Input::BeginFrame();
  Input::AddTouch({3, at, {}, TouchPhase::Began});
  world.Frame(kFrame);
  EXPECT_TRUE(held);
  EXPECT_TRUE(world.GetSystem<UiSystem>().IsPointerOverWidget(at));
  Input::BeginFrame();
  // Ended at the same place, so the release comes from the touch going up and not from its leaving
  // the button.
  Input::AddTouch({3, at, {}, TouchPhase::Ended});
  world.Frame(kFrame);
  EXPECT_FALSE(held);
}

TEST_F(UiTest, SceneFilesWireButtonsToMessagesAndSlidersFollowThePointer) {
  Screen(1280, 720);
  ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
  Frames(1);
  // Checked before the call is indexed below; a scene without it stops the test here.
  ASSERT_EQ(Get<Button>("/Canvas/Panel/Play")->onClick.calls.size(), 1u);
  EXPECT_EQ(Get<Button>("/Canvas/Panel/Play")->onClick.calls[0].target.Get(), world.Find("/Canvas/Panel/Title"));
  auto* slider = Get<Slider>("/Canvas/Panel/Volume");
  // The value is measured along the fill area and not along the whole slider, so a quarter of this
  // width must give 0.25.
  Rect area = Get<RectTransform>("/Canvas/Panel/Volume/Fill Area")->ScreenRect();
  // Starts at a value the click cannot produce, which shows that the listener really ran.
  float seen = -1;
  slider->onValueChanged.AddListener([&](float v) { seen = v; });
  Click({area.x + area.w * 0.25f, area.Center().y});
  EXPECT_NEAR(slider->value, 0.25f, 0.01f);
  EXPECT_NEAR(seen, 0.25f, 0.01f);
  auto* toggle = Get<Toggle>("/Canvas/Panel/Sound");
  Click(Get<RectTransform>("/Canvas/Panel/Sound")->ScreenRect().Center());
  EXPECT_FALSE(toggle->isOn);
}

TEST_F(UiTest, AnInputFieldTakesTypedTextUpToItsLimit) {
  Screen(1280, 720);
  ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
  Frames(1);
  auto* field = Get<InputField>("/Canvas/Panel/Name");
  ASSERT_TRUE(field);
  Input::BeginFrame();
  // The field has no focus yet, so this text must be dropped and not kept for later.
  Input::AddText("ignored");
  world.Frame(kFrame);
  EXPECT_EQ(field->text, "");
  Click(Get<RectTransform>("/Canvas/Panel/Name")->ScreenRect().Center());
  ASSERT_TRUE(field->Focused());
  Input::BeginFrame();
  // The name has 14 characters, so the last two are cut off. Counted in bytes the cut would come
  // one letter earlier, because the ë takes two.
  Input::AddText("Zoë the Driver");
  world.Frame(kFrame);
  EXPECT_EQ(field->text, "Zoë the Driv");  // 12 characters, not bytes
  Input::BeginFrame();
  Input::SetKey(Key::Backspace, true);
  world.Frame(kFrame);
  EXPECT_EQ(field->text, "Zoë the Dri");
  // Edits within one frame keep their order, and a full field still takes a Backspace.
  Input::BeginFrame();
  // The field holds 11 characters: X fills it and y is dropped. The two backspaces then remove X
  // and the i before it, and the typed i restores the text. Judged by the total length or out of
  // order, the result would differ.
  Input::AddText("Xy\b\bi");
  world.Frame(kFrame);
  EXPECT_EQ(field->text, "Zoë the Dri");
  Input::BeginFrame();
  // Removes i and r first, leaving "Zoë the D", and then appends op.
  Input::AddText("\b\bop");
  world.Frame(kFrame);
  EXPECT_EQ(field->text, "Zoë the Dop");
  std::string ended;
  field->onEndEdit.AddListener([&](std::string t) { ended = t; });
  // A click away from the field takes its focus, and that is what reports the finished text.
  Click({5, 5});
  EXPECT_FALSE(field->Focused());
  EXPECT_EQ(ended, "Zoë the Dop");
}

TEST_F(UiTest, ScrollListsDragWithinTheirContent) {
  Screen(1280, 720);
  ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
  Frames(1);
  auto* list = Get<ScrollRect>("/Canvas/Panel/List");
  Rect view = Get<RectTransform>("/Canvas/Panel/List")->ScreenRect();
  EXPECT_FLOAT_EQ(list->NormalizedPosition().y, 0.0f);
  Vector2 p = view.Center();
  Input::BeginFrame();
  Input::SetMousePosition(p);
  Input::SetMouseButton(0, true);
  world.Frame(kFrame);
  // Ten moves of 40 pixels drag the pointer up by 400 in all, one move per frame, and the content
  // follows to show the lower rows.
  for (int i = 0; i < 10; ++i) {
    p.y += 40;
    Input::BeginFrame();
    Input::SetMousePosition(p);
    world.Frame(kFrame);
  }
  Input::BeginFrame();
  Input::SetMouseButton(0, false);
  world.Frame(kFrame);
  EXPECT_FLOAT_EQ(list->NormalizedPosition().y, 1.0f);  // dragged past the end, held at the end
  Rect last = Get<RectTransform>("/Canvas/Panel/List/Content/Row9")->ScreenRect();
  // The last row must not end below the view, or it could never be scrolled fully into sight.
  EXPECT_GE(last.y, view.y - 1.0f);
}

TEST_F(UiTest, AnimatorTriggerPlaysItsClipOnceOnUnscaledTime) {
  auto c = AnimatorController::Parse(Json::parse(R"({
    "default": "Idle",
    "states": {"Idle": {},
               "Pop": {"next": "Idle", "tracks": [{"property": "scale", "keys": [[0, [0, 0, 1]], [0.5, [2, 2, 1]]]}]}},
    "triggers": {"animate": "Pop"}})"), "test");
  ASSERT_TRUE(c) << c.error();
  AnimatorController::Put("test-pop", c.value());
  GameObject* g = world.CreateObject("Badge");
  auto* a = g->AddComponent<Animator>();
  a->controller = "test-pop";
  a->unscaledTime = true;
  // With game time stopped, the clip can advance only because the animator uses unscaled time.
  Time::SetTimeScale(0);
  Frames(5);
  EXPECT_EQ(a->CurrentState(), "Idle");
  a->SetTrigger("animate");
  Frames(16);  // 0.25 s in
  EXPECT_EQ(a->CurrentState(), "Pop");
  // The scale runs from 0 to 2 in 0.5 s, so halfway through it is 1. The tolerance of 0.1 allows
  // for a frame more or less.
  EXPECT_NEAR(g->transform().localScale.x, 1.0f, 0.1f);
  Frames(30);
  EXPECT_EQ(a->CurrentState(), "Idle");
  // Idle has no tracks, so nothing resets the scale and the last key of Pop stays in force.
  EXPECT_FLOAT_EQ(g->transform().localScale.x, 2.0f);
  // The time scale is shared by the whole process, so it is put back before the test ends.
  Time::SetTimeScale(1);

  auto bad = AnimatorController::Parse(Json::parse(R"({"states": {"A": {}}, "triggers": {"go": "Nowhere"}})"), "bad.json");
  ASSERT_FALSE(bad);
  // The message must name the place of the broken reference, a trigger that leads to a state the
  // controller does not have.
  EXPECT_NE(bad.error().find("triggers.go"), std::string::npos);
}

TEST_F(UiTest, ANoticeLiesAboveEveryCanvasForItsRealSecondsAndLetsPressesThrough) {
  const Rgb orange{255, 159, 28}, navy{27, 38, 59};
  Screen(1280, 720);
  GameObject* canvas = Canvas_();
  canvas->GetComponent<Canvas>()->sortOrder = 50;
  // Fills the whole screen and is a button too, so any press that gets past the notice is counted.
  GameObject* back = Widget("Back", canvas, {0.5f, 0.5f}, {4000, 4000}, {0, 0});
  back->AddComponent<Image>()->color = Color(1, 159 / 255.0f, 28 / 255.0f, 1);
  int clicks = 0;
  back->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Notice::Show(world, "Progress cannot be saved: No space left on device", 2);
  Time::SetTimeScale(0);  // paused: the notice keeps counting
  Frames(1);
  test::Shot shot = Render();
  EXPECT_TRUE(Near(PixelAt(shot, 10, height - 10), navy, 30));
  EXPECT_TRUE(Near(PixelAt(shot, 640, 360), orange));
  int white = 0;
  // Counts the white text pixels in a strip of 44 rows near the top edge, where the band lies.
  for (int y = height - 50; y < height - 6; ++y) {
    for (int x = 0; x < width; ++x) white += Near(PixelAt(shot, x, y), {255, 255, 255}, 30) ? 1 : 0;
  }
  EXPECT_GT(white, 500) << "the line is drawn on the band";
  // Pressed on the band itself; the click has to arrive at the button behind it.
  Click({640, static_cast<float>(height - 10)});
  EXPECT_EQ(clicks, 1);

  ASSERT_TRUE(world.Scenes().LoadNow("UITest"));
  Frames(1);
  ASSERT_TRUE(Notice::Find(world));
  EXPECT_TRUE(Notice::Find(world)->Showing()) << "kept through the scene load";
  // Two seconds more, on top of the four frames already run since the notice was shown, takes it
  // past its time even though the game is paused.
  Frames(120);
  EXPECT_FALSE(Notice::Find(world)->Showing());
  EXPECT_EQ(Notice::Find(world)->Message(), "");
  EXPECT_FALSE(Near(PixelAt(Render(), 10, height - 10), navy, 30));
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace zx
