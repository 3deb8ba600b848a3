#pragma once

#include <map>
#include <string>

#include "platform/ui/ui_batch.h"

namespace zx {

// Draws a UiBatch with its own small GL 3.3 pipeline over whatever is in the framebuffer and
// puts back the GL state it touches.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void Draw(const UiBatch& batch, int width, int height);

 private:
  bool Init();
  unsigned Texture(const std::string& name);
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  int screenLoc_ = -1;
  bool failed_ = false;
  struct Tex { unsigned id = 0; int version = 0; };
  std::map<std::string, Tex> textures_;
};

}  // namespace zx
