// The whole frame of Arizona level 2 (fixed steps, behaviours, render and the HUD) at 1280x720 on
// the medium preset (index 3), offscreen, with the gas held. `frame_bench --shots=DIR` instead
// writes the HUD, the success screen and the failure screen of the screens test level as
// DIR/run-hud.png, DIR/success-3-stars.png and DIR/failure.png.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "frame_timing.h"
#include "app/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/render/quality.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/ui/ui_system.h"
#include "vehicle/level_run.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kMediumPreset = 3;

struct Stage {
  zx::Window window;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zx_frame_bench";
  std::unique_ptr<zx::World> world;
  zx::Renderer renderer;
  bool ok = false;

  Stage() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    zx::log::SetQuiet(true);
    zx::RegisterGameTypes();
    zx::RegisterSynthesizedClips();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    zx::paths::SetFolders({folder / "data", folder / "config", folder / "state"});
    zx::Prefs::Open(folder / "config" / "prefs.json");
    zx::paths::SetContentRoot(std::filesystem::path(ZX_SOURCE_DIR) / "data");
    zx::Status s = window.Open({.width = kWidth, .height = kHeight, .headless = true, .vsync = false});
    if (s) s = renderer.Init();
    if (!s) {
      std::cerr << "frame_bench: " << s.error() << '\n';
      return;
    }
    world = std::make_unique<zx::World>();
    zx::InstallUi(*world, renderer);
    s = world->Scenes().LoadBuildList(zx::paths::ContentRoot() / "config" / "build_list.json");
    std::vector<std::string> scenes = world->Scenes().BuildList();
    scenes.push_back("test/screens");
    world->Scenes().SetBuildList(scenes);
    world->CreateObject("GameData")->AddComponent<zx::GameData>();
    world->Frame(kStep);
    ok = static_cast<bool>(s);
  }

  zx::GameEngine& engine() { return *zx::GameData::data->mGameEngine; }

  bool Enter(const std::string& scene) {
    zx::Status s = world->Scenes().LoadNow(scene);
    if (!s) std::cerr << "frame_bench: " << s.error() << '\n';
    return static_cast<bool>(s);
  }

  void Frame() {
    world->Frame(kStep);
    renderer.Render(*world, kWidth, kHeight);
    glFinish();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_Level2Frame(benchmark::State& state) {
  Stage& s = TheStage();
  zx::GameData::data->mLevelDataManager->CurrentTheme = zx::Theme::EArizona;
  zx::GameData::data->mLevelDataManager->CurrentLevel = 2;
  if (!s.ok || !s.Enter("_Scenes/Theme01")) {
    state.SkipWithError("level 2 did not load");
    return;
  }
  zx::QualitySettings::SetLevel(kMediumPreset);
  s.engine().pressingForwardButton = true;
  s.Frames(30);
  zx::bench::TimeFrames(state, [&] { s.Frame(); });
  state.counters["objects"] = static_cast<double>(s.world->ObjectCount());
}
BENCHMARK(BM_Level2Frame)->Unit(benchmark::kMillisecond)->Iterations(300);

bool Shot(const std::filesystem::path& file) {
  zx::Status w = zx::WritePng(file, zx::ReadFramebuffer(kWidth, kHeight));
  if (!w) std::cerr << "frame_bench: " << w.error() << '\n';
  return static_cast<bool>(w);
}

int WriteShots(const std::filesystem::path& dir) {
  Stage& s = TheStage();
  if (!s.ok) return 1;
  zx::QualitySettings::SetLevel(kMediumPreset);
  zx::GameData::data->mPlayerDataManager->coins = 1250;
  zx::GameData::data->mPlayerDataManager->notes = 12;
  zx::GameData::data->mPlayerDataManager->nitroLevel = 3;
  if (!s.Enter("test/screens")) return 1;
  s.engine().pressingForwardButton = true;
  s.Frames(70);
  if (!Shot(dir / "run-hud.png")) return 1;
  for (int i = 0; i < 1200 && !(zx::LevelResultScreens::current && zx::LevelResultScreens::current->SucceededCanvasVisible()); ++i) {
    s.Frame();
  }
  s.Frames(150);
  if (!Shot(dir / "success-3-stars.png")) return 1;
  if (!s.Enter("test/screens")) return 1;
  s.engine().LevelRestartPressed();
  s.engine().pressingForwardButton = true;
  s.Frames(60);
  s.engine().pressingForwardButton = false;
  s.engine().failreason = zx::FailReason::EOutOfBounds;
  if (zx::LevelResultScreens::current) zx::LevelResultScreens::current->ToggleFailedCanvas();
  s.Frames(40);
  return Shot(dir / "failure.png") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shots=", 8) == 0) return WriteShots(argv[i] + 8);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
