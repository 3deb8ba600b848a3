/*
 * Runs the game from start-up to exit code. RunGame takes the data folder and opens the
 * preferences first, because the display settings that shape the window are read from them; the
 * window, renderer, input and first scene follow. Each pass of the loop then reads input, steps
 * the world, swaps in the picture drawn by the pass before and draws a new one. Signals, window
 * events and RequestQuit all meet in one quit flag, which stops the loop but still lets the final
 * screenshot and onFinish run.
 */
#include "platform/runtime/application.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <SDL.h>

#include "platform/audio/audio_system.h"
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/crash_line.h"
#include "platform/runtime/display_settings.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/app_info.h"
#include "platform/services/random.h"
#include "platform/storage/files.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace zx {

namespace {

constexpr uint64_t kDeterministicSeed = 60;

std::atomic<bool> gQuit{false};
std::atomic<int> gSignal{0};

// Only stores to atomics, since little else is allowed inside a signal handler. The number is
// written before the flag, so a loop that ends because of the signal also finds which one it was.
void OnSignal(int signal) {
  gSignal = signal;
  gQuit = true;
}

// The first SIGINT or SIGTERM ends the run at the end of the frame; the handler then resets, so
// a second one ends a run that hangs.
void CatchSignals() {
  // A signal from an earlier run in this process must not decide this run's exit code.
  gSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets a system call that the signal interrupts resume where it can, instead of
  // failing with EINTR.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int SignalExitCode(int signal) { return signal == SIGTERM ? kExitTerminated : kExitInterrupted; }

std::string Quoted(const std::string& arg) {
  // An empty argument is quoted as well, or it would vanish from the logged line.
  bool plain = !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                     "0123456789_./:=@%+,-") == std::string::npos;
  if (plain) return arg;
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void LogStart(const RunOptions& o, const paths::Folders& folders) {
  std::string options;
  for (const std::string& arg : o.arguments) options += " " + Quoted(arg);
  log::Info(std::string("zentrax ") + ZX_VERSION + " starts: data " + folders.data.string() + ", config " +
            folders.config.string() + ", logs " + folders.state.string() + ", content " +
            paths::ContentRoot().string() + "; options:" + (options.empty() ? " none" : options));
}

// Held until the process ends: a second game on the same data folder would lose progress.
std::optional<FolderLock> gDataLock;

Status PrepareFolders(const RunOptions& o) {
  paths::Folders folders = paths::DefaultFolders();
  if (!o.dataDir.empty()) folders.data = o.dataDir;
  if (!o.configDir.empty()) folders.config = o.configDir;
  for (const auto& dir : {folders.data, folders.config, folders.state}) {
    if (Status s = files::EnsureFolder(dir); !s) return s;
  }
  // Drops the lock of an earlier run in this process before asking for a new one.
  gDataLock.reset();
  auto lock = FolderLock::Take(folders.data);
  if (!lock) return Status::Fail(lock.error());
  gDataLock = lock.take();
  // The folders take effect only once the lock is held, so a refused start leaves the paths and
  // the log folder as they were. The start line comes after the log folder is set, and the
  // preferences open last.
  paths::SetFolders(folders);
  log::SetFolder(folders.state);
  LogStart(o, folders);
  Prefs::Open(folders.config / "prefs.json");
  return Status::Ok();
}

// A game started from the desktop has no terminal to read: what stops it also shows in a box.
void ReportStartFailure(const RunOptions& o, const std::string& why) {
  log::Error(why);
  // SDL allows this box before video is initialised, which a folder failure relies on.
  if (!o.window.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zentrax cannot start", why.c_str(), nullptr);
}

Status LoadFirstScene(World& world, const std::string& scene) {
  SceneManager& scenes = world.Scenes();
  if (Status s = scenes.LoadBuildList(paths::ContentRoot() / "config" / "build_list.json"); !s) return s;
  if (scene.empty()) return scenes.LoadNow(0);
  // Digits alone mean a build index: "3" loads index 3, while "level3" is looked up by name.
  bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
  return numeric ? scenes.LoadNow(std::stoi(scene)) : scenes.LoadNow(scene);
}

bool SaveScreenshot(const std::filesystem::path& file, const Window& window) {
  // Must run after the picture is drawn and before the swap, which leaves the back buffer
  // undefined.
  Status s = WritePng(file, ReadFramebuffer(window.Width(), window.Height()));
  if (!s) {
    log::Error(s.error());
    return false;
  }
  log::Info("screenshot written to " + file.string());
  return true;
}

}  // namespace

void RequestQuit() { gQuit = true; }

bool QuitRequested() { return gQuit; }

// The two given flags guard mode and size separately: with 1600x900 fullscreen stored and only a
// size of 800x600 given, the run opens fullscreen and keeps 800x600 for the window. Vsync has no
// such flag, so outside headless runs the stored value replaces the option.
StartingDisplay StartingDisplayFor(const RunOptions& o) {
  StartingDisplay start{o.window, {}};
  WindowOptions& w = start.window;
  if (!w.headless) {
    DisplaySettings stored = DisplaySettings::Load();
    if (!o.windowModeGiven) w.fullscreen = stored.fullscreen;
    if (!o.windowSizeGiven) {
      w.width = stored.width;
      w.height = stored.height;
    }
    w.vsync = stored.vsync;
    start.shown.frameCap = stored.frameCap;
  }
  start.shown.fullscreen = w.fullscreen;
  start.shown.width = w.width;
  start.shown.height = w.height;
  start.shown.vsync = w.vsync;
  return start;
}

int RunGame(const RunOptions& o) {
  gQuit = false;
  CatchSignals();
  LogCrashes();
  // SDL would turn the signals into a window-close event and the exit code would say nothing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Status s = PrepareFolders(o); !s) {
    ReportStartFailure(o, s.error());
    return kExitFailure;
  }
  AppInfo::SetHeadless(o.window.headless);
  if (o.window.headless) AudioSystem::ChooseSilentDevice();
  // Chance in the game (offers, coin rain, hints) comes out the same on every repeat.
  if (o.deterministic) Random::Seed(kDeterministicSeed);
  StartingDisplay start = StartingDisplayFor(o);
  // Declared before the renderer and the world, so it is destroyed after them and the GL context
  // outlives both.
  Window window;
  if (Status s = window.Open(start.window); !s) {
    ReportStartFailure(o, s.error());
    return kExitFailure;
  }
  // The window has just opened with these values, so they are recorded without going through the
  // applier.
  Display::SetCurrent(start.shown);
  Display::SetApplier([&window](const DisplaySettings& d) { window.Apply(d); });
  // The hook holds the window, which ends with this function.
  struct Unhook {
    ~Unhook() { Display::SetApplier(nullptr); }
  } unhook;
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
  // Taken after the scene and onStart are done, so loading time does not enter the first step.
  auto last = Clock::now();
  int64_t frame = 0;
  int exitCode = kExitOk;
  bool screenshotTaken = false;
  bool screenshotWritten = true;
  bool waiting = false;  // a picture is drawn and not yet on the screen
  FrameLimiter limiter;
  while (!gQuit) {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // A quit here does not cut the frame short: the remaining events are handled and the picture
      // is still drawn.
      if (!sdlInput.Handle(e, window.Height())) gQuit = true;
    }
    sdlInput.Poll();
    AppInfo::SetScreenSize(window.Width(), window.Height());
    if (o.beforeFrame) o.beforeFrame(world, frame);

    auto now = Clock::now();
    // A deterministic run ignores the clock: 600 frames are 10 seconds of steps however long they
    // take.
    float dt = o.deterministic ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
    last = now;
    world.Frame(dt);
    // The last picture is shown only now: a software rasteriser draws it while the world steps.
    if (waiting) window.Swap();
    renderer.Render(world, window.Width(), window.Height());
    waiting = true;
    if (o.afterFrame) o.afterFrame(world, frame);
    ++frame;

    // The counter has already moved on, so maxFrames = 1 stops after one frame; 0 also runs one,
    // because the test comes at the end.
    bool last_frame = gQuit || (o.maxFrames >= 0 && frame >= o.maxFrames) ||
                      (o.maxSeconds >= 0 && Time::UnscaledNow() >= o.maxSeconds);
    if (Input::GetActionDown(Action::Screenshot)) {
      SaveScreenshot(paths::Current().data / ("screenshot-" + files::UtcStamp() + ".png"), window);
    }
    if (last_frame && !o.screenshot.empty()) {
      screenshotWritten = SaveScreenshot(o.screenshot, window);
      screenshotTaken = true;
    }
    if (last_frame) {
      // No later pass will swap this picture in, so it is shown here, after the screenshot has
      // read it.
      window.Swap();
      break;
    }
    if (!o.deterministic) {
      auto wait = limiter.WaitAfterFrame(Clock::now(), Display::Current().frameCap);
      if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
    }
  }
  // A signal during the sleep ends the loop through its condition, and a quit during loading keeps
  // it from starting. Neither passes the last-frame branch, so the picture is drawn again for the
  // file.
  if (!o.screenshot.empty() && !screenshotTaken) {
    renderer.Render(world, window.Width(), window.Height());
    screenshotWritten = SaveScreenshot(o.screenshot, window);
  }
  // Later lines win: SIGTERM gives 143, a failed final screenshot turns that into 1, and onFinish
  // has the last word.
  if (gSignal != 0) exitCode = SignalExitCode(gSignal);
  if (!screenshotWritten) exitCode = kExitFailure;
  if (o.onFinish) exitCode = o.onFinish(world, exitCode);
  return exitCode;
}

}  // namespace zx
