#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace zx {

Status Renderer::Init() {
  if (epoxy_gl_version() < 33) return Status::Fail("OpenGL 3.3 is needed, the driver offers " +
                                                    std::to_string(epoxy_gl_version() / 10) + "." +
                                                    std::to_string(epoxy_gl_version() % 10));
  return Status::Ok();
}

void Renderer::Render(World& world, int width, int height) {
  drawCalls_ = 0;
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  auto cameras = world.FindObjectsOfType<Camera>();
  cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](Camera* c) { return !c->Enabled(); }),
                cameras.end());
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* cam : cameras) {
    int x = static_cast<int>(cam->viewX * static_cast<float>(width));
    int y = static_cast<int>(cam->viewY * static_cast<float>(height));
    int w = static_cast<int>(cam->viewW * static_cast<float>(width));
    int h = static_cast<int>(cam->viewH * static_cast<float>(height));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    if (cam->clearFlags == CameraClear::SolidColor || cam->clearFlags == CameraClear::Skybox) {
      Color c = cam->backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  glViewport(0, 0, width, height);
  for (auto& overlay : overlays_) overlay(world, width, height);
}

}  // namespace zx
