// The whole frame of Arizona level 2 (fixed steps, behaviours, render and the HUD) at 1280x720 on
// the medium preset (index 3), offscreen, with the gas held. `frame_bench --shots=DIR` instead
// plays real Arizona courses and writes DIR/run-hud.png (the autopilot on Great Jump),
// DIR/success-3-stars.png (the autopilot's three-star finish of container hopping) and
// DIR/failure.png (container hopping taken too slowly: the car drops between the stacks), and
// DIR/pause.png and DIR/settings.png (Great Jump paused mid-run, then its settings screen).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "frame_timing.h"
#include "app/game_types.h"
#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/physics/rigidbody.h"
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
#include "screens/pause_manager.h"
#include "screens/settings_script.h"
#include "vehicle/level_run.h"
#include "world/autopilot.h"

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

  // As the game loop does it: the world steps while the last picture is being drawn, which is
  // finished before the next one is handed over.
  void Frame() {
    world->Frame(kStep);
    glFinish();
    renderer.Render(*world, kWidth, kHeight);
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
  state.counters["draw_calls"] = s.renderer.DrawCallsLastFrame();
  state.counters["vertices"] = static_cast<double>(s.renderer.VerticesLastFrame());
}
BENCHMARK(BM_Level2Frame)->Unit(benchmark::kMillisecond)->Iterations(300);

bool Shot(const std::filesystem::path& file) {
  zx::Status w = zx::WritePng(file, zx::ReadFramebuffer(kWidth, kHeight));
  if (!w) std::cerr << "frame_bench: " << w.error() << '\n';
  return static_cast<bool>(w);
}

constexpr int kGreatJump = 2;
constexpr int kContainerHopping = 6;  // the autopilot beats the goal time and takes every coin here
constexpr float kTooSlow = 9;         // m/s: short of the next stack from a container hopping kicker

bool EnterArizona(Stage& s, int level, bool autopilot) {
  zx::GameData::data->mLevelDataManager->CurrentTheme = zx::Theme::EArizona;
  zx::GameData::data->mLevelDataManager->CurrentLevel = level;
  if (!s.Enter("_Scenes/Theme01")) return false;
  s.engine().LevelRestartPressed();
  if (autopilot) s.world->CreateObject("Autopilot")->AddComponent<zx::Autopilot>();
  return true;
}

bool ResultShown(bool success) {
  const zx::LevelResultScreens* r = zx::LevelResultScreens::current;
  return r && (success ? r->SucceededCanvasVisible() : r->FailedCanvasVisible());
}

// Plays without drawing until a result screen is up, then lets it settle on screen.
bool PlayUntilResult(Stage& s, bool success, int settle, const std::function<void()>& drive = [] {}) {
  for (int i = 0; i < 60 * 240 && !ResultShown(success); ++i) {
    drive();
    s.world->Frame(kStep);
  }
  if (!ResultShown(success)) return false;
  for (int i = 0; i < settle; ++i) s.world->Frame(kStep);
  s.Frames(2);
  return true;
}

bool Fail(const std::string& why) {
  std::cerr << "frame_bench: " << why << '\n';
  return false;
}

bool RunShot(Stage& s, const std::filesystem::path& file) {
  if (!EnterArizona(s, kGreatJump, true)) return false;
  for (int i = 0; i < 60 * 25; ++i) s.world->Frame(kStep);
  s.Frames(2);
  return Shot(file);
}

bool SuccessShot(Stage& s, const std::filesystem::path& file) {
  if (!EnterArizona(s, kContainerHopping, true)) return false;
  if (!PlayUntilResult(s, true, 150)) return Fail("container hopping: the autopilot did not finish");
  if (s.engine().AmountOfStars() != 3) {
    return Fail("container hopping: " + std::to_string(s.engine().AmountOfStars()) + " stars, not three (" +
                std::to_string(s.engine().raceWinnerTime) + " s, " + std::to_string(s.engine().singleRunCoins) + " of " +
                std::to_string(s.engine().singleRunCoinsAmountToCollect) + " coins)");
  }
  return Shot(file);
}

bool FailureShot(Stage& s, const std::filesystem::path& file) {
  if (!EnterArizona(s, kContainerHopping, false)) return false;
  // The race camera puts the car in on the first frame.
  auto crawl = [&] {
    zx::GameObject* car = s.world->FindWithTag("car");
    auto* body = car ? car->GetComponent<zx::Rigidbody>() : nullptr;
    s.engine().pressingForwardButton = body && body->Velocity().Magnitude() < kTooSlow;
  };
  if (!PlayUntilResult(s, false, 40, crawl)) return Fail("container hopping: a slow car did not fail");
  if (s.engine().failreason != zx::FailReason::EOutOfBounds) {
    return Fail(std::string("container hopping: failed as ") + std::string(zx::EnumName(s.engine().failreason)));
  }
  return Shot(file);
}

// Great Jump driven for a few seconds, then paused; the buttons slide in while the game stands.
bool PauseShot(Stage& s, const std::filesystem::path& file) {
  if (!EnterArizona(s, kGreatJump, true)) return false;
  for (int i = 0; i < 60 * 6; ++i) s.world->Frame(kStep);
  auto* pause = s.world->FindObjectOfType<zx::PauseManager>();
  if (!pause) return Fail("Great Jump has no pause overlay");
  pause->Pause();
  s.Frames(60);
  return Shot(file);
}

bool SettingsShot(Stage& s, const std::filesystem::path& file) {
  auto* pause = s.world->FindObjectOfType<zx::PauseManager>();
  if (!pause || !pause->IsPaused() || !pause->gameSettingsScript) return Fail("the pause overlay has no settings");
  pause->LaunchSettings();
  s.Frames(60);
  return Shot(file);
}

int WriteShots(const std::filesystem::path& dir) {
  Stage& s = TheStage();
  if (!s.ok) return 1;
  zx::QualitySettings::SetLevel(kMediumPreset);
  zx::PlayerDataManager& player = *zx::GameData::data->mPlayerDataManager;
  player.coins = 1250;
  player.notes = 12;
  player.nitroLevel = 3;
  bool ok = RunShot(s, dir / "run-hud.png") && SuccessShot(s, dir / "success-3-stars.png") &&
            FailureShot(s, dir / "failure.png") && PauseShot(s, dir / "pause.png") &&
            SettingsShot(s, dir / "settings.png");
  return ok ? 0 : 1;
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
