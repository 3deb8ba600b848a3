// The part shop drawn headless at 1280x720 for each kind and with its statistics panel: the
// close-up camera's picture reaches the panel and follows the kind. With ZX_SHOTS=DIR the
// pictures are also written to DIR/part-shop-*.png (docs/ holds them).
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "../vehicle/car_types.h"
#include "cameras/register.h"
#include "core/game_data.h"
#include "garage/garage_shop.h"
#include "opponents/register.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_data_manager.h"
#include "support/test_support.h"

namespace zx::test {
namespace {

// Loads the part shop scene in a headless window, opens it on each kind in turn and judges the
// rendered pixels by counting them. Region cuts a panel's rectangle out of the framebuffer,
// Colours tells a picture from a flat fill, and Differing tells one kind's close-up from the one
// before it. No reference images are used, so the limits are loose and leave room for small
// rendering differences. The order matters: folders, screen size and types are set up before the
// window, the renderer and the scene that depend on them.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60;

// The pixels of a screen rectangle (origin bottom left), as rows of RGB.
std::vector<int> Region(const PixelImage& image, const Rect& r) {
  std::vector<int> rgb;
  int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(image.width, static_cast<int>(r.x + r.w));
  // The rectangle counts y from the bottom and the image counts rows from the top. At a height of
  // 720, a rectangle with y = 100 and h = 200 covers rows 420 up to but not including 620.
  // Clamping keeps the reads inside the image, and a rectangle wholly outside gives an empty
  // result.
  int top = std::max(0, image.height - static_cast<int>(r.y + r.h));
  int bottom = std::min(image.height, image.height - static_cast<int>(r.y));
  for (int y = top; y < bottom; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Each pixel has four bytes in the image; the loop below copies the first three and drops
      // alpha.
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
      for (int c = 0; c < 3; ++c) rgb.push_back(image.rgba[i + static_cast<size_t>(c)]);
    }
  }
  return rgb;
}

// How many distinct colours (to 1/32) a region shows: a flat fill or an empty texture has one.
size_t Colours(const std::vector<int>& rgb) {
  std::set<int> seen;
  // Each channel keeps its top five bits and the three are packed into one number, so close shades
  // count as one: 200 and 207 both become 25.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) seen.insert((rgb[i] / 8) << 10 | (rgb[i + 1] / 8) << 5 | rgb[i + 2] / 8);
  return seen.size();
}

size_t Differing(const std::vector<int>& a, const std::vector<int>& b) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
    // The three channel differences are summed, and small ones are ignored: 8 on each channel
    // makes 24 and does not count, 9 on each makes 27 and does.
    if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
  }
  return n;
}

TEST(PartShopPicture, EachKindShowsItsCloseUpInThePanel) {
  // The final 0 keeps a driver already chosen in the environment; otherwise OpenAL Soft gets its
  // null driver and needs no sound device.
  setenv("ALSOFT_DRIVERS", "null", 0);
  log::SetQuiet(true);
  RegisterCarTypes();
  RegisterOpponentTypes();
  RegisterUiTypes();
  RegisterCameraTypes();
  TempDir dir;
  // Data, settings and state all go into the temporary folder, so the run leaves a real player's
  // files alone.
  paths::SetFolders({dir.path() / "data", dir.path() / "config", dir.path() / "state"});
  std::filesystem::create_directories(dir.path() / "data");
  Prefs::Open(dir.path() / "config" / "prefs.json");
  paths::SetContentRoot(SourceDir() / "data");
  Time::Reset();
  Input::Reset();
  AppInfo::SetScreenSize(kWidth, kHeight);
  // Has to match the size rendered below, because the rectangles of the UI are used as pixel
  // positions in the framebuffer.
  Canvas::SetScreenSize({kWidth, kHeight});

  Window window;
  Status opened = window.Open({.width = kWidth, .height = kHeight, .headless = true, .vsync = false});
  ASSERT_TRUE(opened) << opened.error();
  Renderer renderer;
  ASSERT_TRUE(renderer.Init());
  {
    // Declared after the window and the renderer and inside its own block, so the world is
    // destroyed while both still exist and before the preferences are closed.
    World world;
    InstallUi(world, renderer);
    world.Scenes().SetBuildList({"LoadingScene", "test/part_shop"});
    ASSERT_TRUE(world.Scenes().LoadNow("test/part_shop"));
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        Input::BeginFrame();
        world.Frame(kFrame);
      }
    };
    frames(2);
    auto* shop = world.FindObjectOfType<GarageShop>();
    ASSERT_NE(shop, nullptr);
    // The scene's own buttons that open the shop would show through its panel.
    if (GameObject* openers = world.Find("ShopOpeners")) openers->SetActive(false);
    // A garage some way into the game: the tyres and suspensions all open, as the garage has them.
    PlayerDataManager& p = *GameData::data->mPlayerDataManager;
    p.coins = 5400;
    p.notes = 120;
    p.engineUpgradeStatus = {20, 9, -1, -2, -2, -2, -2, -2, -2, -2};
    p.exhaustUpgradeStatus = {14, 3, -2, -2, -2, -2, -2, -2, -2, -2};
    p.tireUpgradeStatus.assign(10, 20);
    p.suspensionUpgradeStatus.assign(10, 20);
    p.selectedEngine = 1;
    p.selectedExhaust = 1;
    p.selectedTires = 4;
    p.selectedSuspension = 2;

    auto shoot = [&] {
      // A frame of zero length lets the scene take up pending changes without moving time on;
      // glFinish then waits for the drawing already issued before the final picture is rendered
      // and read back.
      world.Frame(0);
      glFinish();
      renderer.Render(world, kWidth, kHeight);
      return ReadFramebuffer(kWidth, kHeight);
    };
    auto write = [&](const char* name, const PixelImage& image) {
      if (const char* shots = std::getenv("ZX_SHOTS")) {
        Status written = WritePng(std::filesystem::path(shots) / name, image);
        EXPECT_TRUE(written) << written.error();
      }
    };
    Transform* closeUp = shop->transform().Find("Panel/CloseUp");
    ASSERT_NE(closeUp, nullptr);

    struct Shot {
      int kind, part;
      const char* file;
    };
    // The engine and tyre shots pick a part other than the selected one, 2 against 1 and 7 against
    // 4; the exhaust and suspension shots pick the selected one.
    const Shot shots[] = {{0, 2, "part-shop-engine.png"},
                          {1, 1, "part-shop-exhaust.png"},
                          {2, 7, "part-shop-tyres.png"},
                          {3, 2, "part-shop-suspension.png"}};
    std::vector<std::vector<int>> views;
    for (const Shot& s : shots) {
      SCOPED_TRACE(s.file);
      shop->ToggleShop(s.kind);
      shop->SelectPart(s.part);
      frames(110);  // the car settles and the shop holds it
      PixelImage picture = shoot();
      std::vector<int> view = Region(picture, closeUp->gameObject().GetComponent<RectTransform>()->ScreenRect());
      ASSERT_FALSE(view.empty());
      EXPECT_GT(Colours(view), 40u) << "the close-up shows a picture, not a flat fill";
      if (!views.empty()) {
        // The view holds three numbers per pixel, so this asks for more than a tenth of its pixels
        // to differ: over 6000 in a view of 300 by 200. The first kind has nothing before it to be
        // compared with.
        EXPECT_GT(Differing(view, views.back()), view.size() / 3 / 10) << "the close-up moved to the next kind's part";
      }
      views.push_back(view);
      write(s.file, picture);
    }

    // The loop ended on the suspension, so the shop is taken back to the engine before its
    // statistics are opened.
    shop->ToggleShop(0);
    shop->SelectPart(1);
    shop->OpenStats();
    frames(2);
    Transform* stats = shop->transform().Find("Panel/StatsPanel");
    ASSERT_TRUE(stats && stats->gameObject().ActiveInHierarchy());
    PixelImage chart = shoot();
    std::vector<int> panel = Region(chart, stats->gameObject().GetComponent<RectTransform>()->ScreenRect());
    // A lower limit than for the close-ups, since a chart is made of a few plain colours.
    EXPECT_GT(Colours(panel), 8u) << "bars, markers and icons on the panel";
    write("part-shop-stats.png", chart);
  }
  Prefs::Close();
}

}  // namespace
}  // namespace zx::test
