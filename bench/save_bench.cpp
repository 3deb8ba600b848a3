// Save() of a store with every list full, and Load() of the file it writes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/game_data.h"
#include "levels/level_data_manager.h"
#include "levels/register.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "playerdata/register.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"

namespace {

// One filled store shared by both benchmarks. Types are registered before the GameData component
// is added, and the folders are set before Prefs opens its file inside them.
struct Game {
  Game() {
    zx::log::SetQuiet(true);
    zx::RegisterLevelTypes();
    zx::RegisterPlayerDataTypes();
    // The process id gives each run its own folder, so two runs at once do not overwrite or delete
    // each other's saves.
    folder = std::filesystem::temp_directory_path() / ("zx-save-bench-" + std::to_string(::getpid()));
    zx::paths::SetFolders({folder / "data", folder / "config", folder / "state"});
    zx::Prefs::Open(folder / "config" / "prefs.json");
    world = std::make_unique<zx::World>();
    world->CreateObject("GameData")->AddComponent<zx::GameData>();
    world->Frame(1.0f / 60);
    zx::GameData& hub = *zx::GameData::data;
    for (int t = 0; t < zx::kThemeCount; ++t) {
      for (int32_t& stars : *hub.mLevelDataManager->StarsOf(static_cast<zx::Theme>(t))) stars = 3;
    }
    // Runs after the stars are filled in, so that it goes through the levels with three stars on
    // each.
    hub.mLevelDataManager->GoThroughLevelsAndOpenIfNecessary();
    zx::PlayerDataManager& player = *hub.mPlayerDataManager;
    // assign takes the count first: ten entries of 20 here, then twenty times of 12.345 and fifty
    // indexes of 7. The skin lists keep their own sizes and only have every entry set to true.
    player.engineUpgradeStatus.assign(10, 20);
    player.racingLevelTimes.assign(20, 12.345f);
    player.arenaSaveIndexes.assign(50, 7);
    for (auto& skins : player.skinsAvailable) skins.assign(skins.size(), true);
  }
  // The world goes first, while Prefs is still open for its components, and the folder is removed
  // last, once both are gone.
  ~Game() {
    world.reset();
    zx::Prefs::Close();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<zx::World> world;
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_Save(benchmark::State& state) {
  // The lambda builds the game before it asks for the store, so that folders and player data are
  // in place first.
  zx::LocalDataManager& store = [&]() -> zx::LocalDataManager& { TheGame(); return zx::LocalDataManager::Instance(); }();
  for (auto _ : state) benchmark::DoNotOptimize(store.Save().ok());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Load(benchmark::State& state) {
  TheGame();
  zx::LocalDataManager& store = zx::LocalDataManager::Instance();
  // Writes the full lists to disk before timing, so Load has a file to read even when BM_Save was
  // filtered out.
  store.Save();
  for (auto _ : state) store.Load();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
