#include "platform/runtime/application.h"

#include <atomic>
#include <chrono>
#include <csignal>

#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace zx {

namespace {

std::atomic<bool> gQuit{false};

void OnSignal(int) { gQuit = true; }

Status PrepareFolders(const RunOptions& o) {
  paths::Folders folders = paths::DefaultFolders();
  if (!o.dataDir.empty()) folders.data = o.dataDir;
  if (!o.configDir.empty()) folders.config = o.configDir;
  for (const auto& dir : {folders.data, folders.config, folders.state}) {
    if (Status s = files::EnsureFolder(dir); !s) return s;
  }
  paths::SetFolders(folders);
  log::SetFolder(folders.state);
  Prefs::Open(folders.config / "prefs.json");
  return Status::Ok();
}

Status LoadFirstScene(World& world, const std::string& scene) {
  SceneManager& scenes = world.Scenes();
  if (Status s = scenes.LoadBuildList(paths::ContentRoot() / "config" / "build_list.json"); !s) return s;
  if (scene.empty()) return scenes.LoadNow(0);
  bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
  return numeric ? scenes.LoadNow(std::stoi(scene)) : scenes.LoadNow(scene);
}

void SaveScreenshot(const std::filesystem::path& file, const Window& window) {
  Status s = WritePng(file, ReadFramebuffer(window.Width(), window.Height()));
  if (s) {
    log::Info("screenshot written to " + file.string());
  } else {
    log::Error(s.error());
  }
}

}  // namespace

void RequestQuit() { gQuit = true; }

int RunGame(const RunOptions& o) {
  gQuit = false;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (Status s = PrepareFolders(o); !s) {
    log::Error(s.error());
    return kExitFailure;
  }
  AppInfo::SetHeadless(o.window.headless);
  Window window;
  if (Status s = window.Open(o.window); !s) {
    log::Error(s.error());
    return kExitFailure;
  }
  Renderer renderer;
  if (Status s = renderer.Init(); !s) {
    log::Error(s.error());
    return kExitFailure;
  }
  SdlInput sdlInput;
  sdlInput.Open();
  Input::Reset();
  InputBindings::Load(paths::ContentRoot() / "config" / "input.json");

  AppInfo::SetScreenSize(window.Width(), window.Height());
  World world;
  if (Status s = LoadFirstScene(world, o.scene); !s) {
    log::Error(s.error());
    return kExitBadInput;
  }
  if (o.onStart) o.onStart(world, renderer);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int64_t frame = 0;
  int exitCode = kExitOk;
  bool screenshotTaken = false;
  bool waiting = false;  // a picture is drawn and not yet on the screen
  while (!gQuit) {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (!sdlInput.Handle(e, window.Height())) gQuit = true;
    }
    sdlInput.Poll();
    AppInfo::SetScreenSize(window.Width(), window.Height());
    if (o.beforeFrame) o.beforeFrame(world, frame);

    auto now = Clock::now();
    float dt = o.deterministic ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
    last = now;
    world.Frame(dt);
    // The last picture is shown only now: a software rasteriser draws it while the world steps.
    if (waiting) window.Swap();
    renderer.Render(world, window.Width(), window.Height());
    waiting = true;
    ++frame;

    bool last_frame = gQuit || (o.maxFrames >= 0 && frame >= o.maxFrames) ||
                      (o.maxSeconds >= 0 && Time::UnscaledNow() >= o.maxSeconds);
    if (Input::GetActionDown(Action::Screenshot)) {
      SaveScreenshot(paths::Current().data / ("screenshot-" + files::UtcStamp() + ".png"), window);
    }
    if (last_frame && !o.screenshot.empty()) {
      SaveScreenshot(o.screenshot, window);
      screenshotTaken = true;
    }
    if (last_frame) {
      window.Swap();
      break;
    }
  }
  if (!o.screenshot.empty() && !screenshotTaken) {
    renderer.Render(world, window.Width(), window.Height());
    SaveScreenshot(o.screenshot, window);
  }
  if (o.onFinish) exitCode = o.onFinish(world, exitCode);
  return exitCode;
}

}  // namespace zx
