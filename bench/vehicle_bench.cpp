// One whole fixed step of a flat course with the player's car and two police cars chasing it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/physics/register.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "vehicle/register.h"

namespace {

using namespace zx;

void SceneStep(benchmark::State& state) {
  log::SetQuiet(true);
  RegisterSceneTypes();
  RegisterPhysicsTypes();
  RegisterVehicleTypes();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "zx_vehicle_bench";
  std::filesystem::create_directories(dir / "data");
  paths::SetFolders({dir / "data", dir / "config", dir / "state"});
  Prefs::Open(dir / "config" / "prefs.json");
  paths::SetContentRoot(std::filesystem::path(ZX_SOURCE_DIR) / "data");
  Time::Reset();
  auto world = std::make_unique<World>();
  world->CreateObject("GameData")->AddComponent<GameData>();
  world->Frame(0.02f);
  if (!LoadSceneFile(*world, std::filesystem::path(ZX_SOURCE_DIR) / "data/scenes/test/flat_road.json").ok()) {
    state.SkipWithError("flat road scene");
    return;
  }
  float starts[3] = {20, 0, -10};
  const char* prefabs[3] = {"cars/charger", "cars/police", "cars/police"};
  for (int i = 0; i < 3; ++i) {
    auto made = InstantiatePrefab(*world, prefabs[i]);
    if (!made.ok()) {
      state.SkipWithError("car prefab");
      return;
    }
    made.value()->transform().SetPosition({starts[i], 1, i == 0 ? 0.0f : 3.0f * static_cast<float>(i)});
    made.value()->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  }
  for (int i = 0; i < 25; ++i) world->Frame(0.02f);
  GameData::data->mGameEngine->pressingForwardButton = true;
  for (int i = 0; i < 50; ++i) world->Frame(0.02f);
  for (auto _ : state) world->Frame(0.02f);
  world.reset();
  Prefs::Close();
}
BENCHMARK(SceneStep)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
