// A 60 s autopilot run of "Great Jump" without a renderer: the physics and the behaviours
// alone, in whole 1/60 s frames. Reports how many times faster than real time it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "app/game_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "vehicle/car_controller.h"
#include "vehicle/drivetrain.h"
#include "world/autopilot.h"
#include "world/level_drive.h"

namespace {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  zx::log::SetQuiet(true);
  zx::RegisterGameTypes();
}

int traceEvery = 30;  // frames between trace lines

void Trace(zx::World& world) {
  if (zx::Time::FrameCount() % traceEvery != 0) return;
  for (zx::GameObject* go : world.FindAllWithTag("car")) {
    auto* body = go->GetComponent<zx::Rigidbody>();
    if (!body) continue;
    zx::Vector3 p = go->transform().Position(), v = body->Velocity(), f = go->transform().Forward();
    auto* e = zx::GameData::data ? zx::GameData::data->mGameEngine : nullptr;
    auto* controller = go->GetComponent<zx::CarController>();
    auto* drivetrain = go->GetComponent<zx::Drivetrain>();
    auto* driver = world.FindObjectOfType<zx::Autopilot>();
    std::cout << "t=" << zx::Time::Now() << " x=" << p.x << " y=" << p.y << " vx=" << v.x << " vy=" << v.y
              << " pitch=" << std::atan2(f.y, f.x) * 57.3f << " spin=" << body->AngularVelocity().z * 57.3f
              << " gas=" << (e && e->pressingForwardButton) << " brake=" << (e && e->pressingBackwardButton)
              << " flip=" << (e && e->pressingFlipforwardButton) - (e && e->pressingFlipbackwardButton)
              << " throttle=" << (controller ? controller->throttle : 0)
              << " gear=" << (drivetrain ? drivetrain->gear : -9) << " rpm=" << (drivetrain ? drivetrain->rpm : 0)
              << " want=" << (driver ? driver->WantedSpeed(p.x, std::max(0.0f, v.x)) : -1)
              << " coins=" << (e ? e->singleRunCoins : 0)
              << '\n';
  }
}

void BM_GreatJumpSixtySeconds(benchmark::State& state) {
  RegisterAll();
  // Saves land in memory where there is a memory file system: the bench is about the frames.
  auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  auto scratch = base / "zx_level_bench";
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(scratch);
    zx::LevelDriveOptions o{{zx::Theme::EArizona, 2}, scratch, 60, false, false, {}};
    auto start = std::chrono::steady_clock::now();
    nlohmann::json r = zx::DriveLevel(o);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += r.value("frames", 0) / 60.0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_GreatJumpSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // `level_bench --drive THEME:N [--careless] [--trace[=FRAMES]]` plays one level and prints its
  // report (for the level checker): the good driver, or with --careless one who only holds the
  // gas; with --trace also the car's pose, speed and pedals every 30 frames (or FRAMES).
  if (argc >= 3 && std::string(argv[1]) == "--drive") {
    RegisterAll();
    auto choice = zx::ParseLevelChoice(argv[2]);
    if (!choice) {
      std::cerr << choice.error() << '\n';
      return 2;
    }
    auto scratch = std::filesystem::temp_directory_path() /
                   ("zx_level_drive_" + std::to_string(choice.value().level) + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    zx::LevelDriveOptions o{choice.value(), scratch, 200, true, false, {}};
    for (int i = 3; i < argc; ++i) {
      std::string flag = argv[i];
      if (flag == "--careless") {
        o.careless = true;
      } else if (flag == "--trace" || flag.rfind("--trace=", 0) == 0) {
        if (flag != "--trace") traceEvery = std::max(1, std::atoi(flag.c_str() + 8));
        o.afterFrame = Trace;
        zx::log::SetQuiet(false);
      } else {
        std::cerr << "level_bench: unknown option " << flag << " (--careless, --trace[=FRAMES])\n";
        return 2;
      }
    }
    std::cout << zx::DriveLevel(o).dump() << '\n';
    std::filesystem::remove_all(scratch);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
