// Frame time of the render test scene at 1280x720 on the "Good" preset (index 3) with shadows,
// offscreen. `render_bench --shots=DIR` instead writes the scene's two viewpoints as
// DIR/render-test-1.png and DIR/render-test-2.png.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "frame_timing.h"
#include "content/register.h"
#include "platform/render/quality.h"
#include "platform/render/register.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/window.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;

// Member order matters: the renderer is destroyed first and the window last, so the GL context
// outlives what was made in it. The constructor stops at the first step that fails, prints that
// error and leaves `ok` false, which callers must check before they use the stage.
struct Stage {
  zx::Window window;
  zx::World world;
  zx::Renderer renderer;
  bool ok = false;

  Stage() {
    zx::log::SetQuiet(true);
    zx::RegisterSceneTypes();
    zx::RegisterRenderTypes();
    zx::RegisterContentTypes();
    zx::Status s = window.Open({.width = kWidth, .height = kHeight, .headless = true, .vsync = false});
    // Needs the context that the window has just opened.
    if (s) s = renderer.Init();
    if (s) s = world.Scenes().LoadNow("RenderTest");
    if (!s) std::cerr << "render_bench: " << s.error() << '\n';
    ok = static_cast<bool>(s);
  }
  void Frame() {
    world.Frame(kStep);
    renderer.Render(world, kWidth, kHeight);
    // GL may only queue the draw calls, so waiting here makes the measured time include the
    // drawing itself.
    glFinish();
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_RenderTestScene(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ok) {
    state.SkipWithError("the scene did not load");
    return;
  }
  zx::QualitySettings::SetLevel(3);
  // Ten untimed frames keep the one-off costs of the first frames out of the figures.
  for (int i = 0; i < 10; ++i) s.Frame();
  zx::bench::TimeFrames(state, [&] { s.Frame(); });
  // Both counters describe the last timed frame, not an average over the run.
  state.counters["draw_calls"] = s.renderer.DrawCallsLastFrame();
  state.counters["vertices"] = static_cast<double>(s.renderer.VerticesLastFrame());
}
// A fixed count makes every run time the same stretch of the scene: 240 frames, or 4 simulated
// seconds.
BENCHMARK(BM_RenderTestScene)->Unit(benchmark::kMillisecond)->Iterations(240);

int WriteShots(const std::filesystem::path& dir) {
  Stage& s = TheStage();
  if (!s.ok) return 1;
  int frame = 0;
  // `until` counts frames from the start and `frame` is not reset between pictures: the first is
  // taken after 30 frames (0.5 s of scene time), the second after 300 more, at 5.5 s. A failed
  // write ends the run with exit code 1.
  for (auto [until, name] : {std::pair{30, "render-test-1.png"}, std::pair{330, "render-test-2.png"}}) {
    while (frame < until) {
      s.Frame();
      ++frame;
    }
    zx::Status w = zx::WritePng(dir / name, zx::ReadFramebuffer(kWidth, kHeight));
    if (!w) {
      std::cerr << "render_bench: " << w.error() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // The 8 is the length of "--shots=", so the rest of the argument is the folder. This returns
    // before the benchmark library sees the arguments.
    if (std::strncmp(argv[i], "--shots=", 8) == 0) return WriteShots(argv[i] + 8);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
