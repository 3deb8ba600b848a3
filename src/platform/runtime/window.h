#pragma once

#include <SDL.h>

#include <string>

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
  void Swap();
  // Drawable size in pixels (HiDPI aware).
  int Width() const;
  int Height() const;
  SDL_Window* Handle() const { return window_; }
  bool Headless() const { return headless_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool headless_ = false;
  int fixedWidth_ = 0, fixedHeight_ = 0;
};

}  // namespace zx
