#pragma once

#include <map>
#include <string>
#include <vector>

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
  struct Program {
    unsigned id = 0;
    int screenLoc = -1;
  };
  bool Init();
  unsigned Texture(const std::string& name);
  const Program& ProgramFor(UiBatch::Program p) const;
  Program shape_, quad_, outline_;
  // One vertex array per vertex format; both read the one index buffer.
  unsigned shapeVao_ = 0, quadVao_ = 0, shapeVertices_ = 0, quadVertices_ = 0, indexBuffer_ = 0;
  std::vector<uint32_t> indices_;  // every command's, one after the other
  unsigned white_ = 0;
  bool failed_ = false;
  struct Tex { unsigned id = 0; int version = 0; };
  std::map<std::string, Tex> textures_;
};

}  // namespace zx
