/*
 * Opens an SDL window with its OpenGL context and keeps it in step with the display settings in
 * both directions. Apply carries changed settings to the window, while an event watch carries
 * sizes from the window back to the settings. A headless window takes part in neither and reports
 * the size it was opened with. Swapping and measuring a visible window need a successful Open
 * first.
 */
#include "platform/runtime/window.h"

#include <epoxy/gl.h>

#include "platform/storage/log.h"

namespace zx {

namespace {

// SDL calls this as each event arrives: edges the player dragged reach the display settings.
int FollowResize(void* window, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 1;
  auto* w = static_cast<SDL_Window*>(window);
  // A watch receives the events of every window, so those of others are passed over. SDL ignores
  // what a watch returns.
  if (e->window.windowID != SDL_GetWindowID(w) || (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN)) return 1;
  Display::WindowResized(e->window.data1, e->window.data2);
  return 1;
}

}  // namespace

Window::~Window() {
  // The watch is removed with the same function and pointer it was added with, before the window
  // goes, or SDL could call it with a dead window.
  if (window_ && !headless_) SDL_DelEventWatch(FollowResize, window_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

Status Window::Open(const WindowOptions& o) {
  headless_ = o.headless;
  // The hint must come before the subsystem starts, which is when SDL picks its video driver.
  if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  Uint32 systems = SDL_INIT_VIDEO | (o.headless ? 0 : SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  if (SDL_InitSubSystem(systems) != 0) return Status::Fail(std::string("video: ") + SDL_GetError());
  // These attributes only count for windows and contexts created after them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D picture is drawn into a target of its own; a window without depth takes the copy on
  // a software rasteriser's fast path.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen && !o.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) return Status::Fail(std::string("window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return Status::Fail(std::string("OpenGL 3.3 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
  SetSwapInterval(o.vsync && !o.headless);
  if (o.headless) {
    fixedWidth_ = o.width;
    fixedHeight_ = o.height;
  } else {
    SDL_AddEventWatch(FollowResize, window_);
  }
  log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return Status::Ok();
}

// Adaptive vertical sync where the driver has it, else plain.
void Window::SetSwapInterval(bool vsync) {
  if (!vsync) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
}

void Window::Apply(const DisplaySettings& s) {
  if (!window_ || headless_) return;
  // The desktop flag spans more than one bit and includes plain fullscreen, so the whole mask is
  // compared.
  bool wasFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.fullscreen != wasFullscreen && SDL_SetWindowFullscreen(window_, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Error(std::string("window: cannot switch ") + (s.fullscreen ? "to fullscreen: " : "to a window: ") + SDL_GetError());
  }
  if (!s.fullscreen) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A change of vsync alone leaves the size equal, so the window is not moved back to the
    // centre. Leaving fullscreen always sets size and position.
    if (w != s.width || h != s.height || wasFullscreen) {
      SDL_SetWindowSize(window_, s.width, s.height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  SetSwapInterval(s.vsync);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

int Window::Width() const {
  // Zero means a visible window, whose size is asked for anew because it can change between
  // frames.
  if (fixedWidth_) return fixedWidth_;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::Height() const {
  if (fixedHeight_) return fixedHeight_;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

}  // namespace zx
