#pragma once

#include <SDL.h>

#include <string>

#include "platform/runtime/display_settings.h"
#include "platform/storage/result.h"

namespace zx {

struct WindowOptions {
  std::string title = "Zentrax";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool headless = false;  // SDL's offscreen driver: a real GL context with no display
  bool vsync = true;
};

// The SDL window with its OpenGL 3.3 core context.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Status Open(const WindowOptions& options);
  // Follows the display settings while open: fullscreen or a window of the stored size, and the
  // swap interval. An offscreen window keeps its size and mode.
  void Apply(const DisplaySettings& settings);
  void Swap();
  // Drawable size in pixels (HiDPI aware).
  int Width() const;
  int Height() const;
  SDL_Window* Handle() const { return window_; }
  bool Headless() const { return headless_; }

 private:
  static void SetSwapInterval(bool vsync);
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool headless_ = false;
  int fixedWidth_ = 0, fixedHeight_ = 0;
};

}  // namespace zx
