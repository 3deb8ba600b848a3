#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/window.h"

namespace zx {

class World;
class Renderer;

struct RunOptions {
  WindowOptions window;
  // The command line chose fullscreen or a window, or the size: these win over the stored
  // display settings for this run. A headless run keeps its own window whatever is stored.
  bool windowModeGiven = false;
  bool windowSizeGiven = false;
  bool deterministic = false;     // every frame advances exactly 1/60 s; no frame cap; fixed random seed
  int64_t maxFrames = -1;         // stop after this many frames
  double maxSeconds = -1;         // stop after this much game time
  std::string scene;              // name or build index; empty: build index 0
  std::filesystem::path screenshot;  // written from the last frame
  std::filesystem::path dataDir, configDir;  // empty: the XDG defaults
  std::vector<std::string> arguments;        // the command line, for the log's first line
  // Game hooks: after the first scene is up, before every frame, once the frame is drawn (the
  // framebuffer holds its picture), and at the end (exit code).
  std::function<void(World&, Renderer&)> onStart;
  std::function<void(World&, int64_t frame)> beforeFrame;
  std::function<void(World&, int64_t frame)> afterFrame;
  std::function<int(World&, int exitCode)> onFinish;
};

// Exit codes of the game.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;
// Ended by a signal: 128 + its number, as shells report it.
inline constexpr int kExitInterrupted = 130;  // SIGINT
inline constexpr int kExitTerminated = 143;   // SIGTERM

// Opens the window (or the offscreen context), loads the first scene and runs frames until the
// window closes, SIGINT or SIGTERM arrives or a frame/time limit is reached. After a signal the
// screenshot and onFinish still run and the exit code is 130 or 143; a second signal ends the
// process at once.
int RunGame(const RunOptions& options);

// Ends the loop at the end of the current frame (quit from game code).
void RequestQuit();
// Whether the loop ends after this frame (a quit request or a signal).
bool QuitRequested();

// The window a run opens and the display settings it starts with: the stored settings with the
// command line's choices over them. A headless run has no display to set up and takes its
// options as they are. Needs the preference store open.
struct StartingDisplay {
  WindowOptions window;
  DisplaySettings shown;
};
StartingDisplay StartingDisplayFor(const RunOptions& options);

}  // namespace zx
