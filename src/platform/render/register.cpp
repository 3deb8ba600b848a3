/*
 * Hands the render code's types, from cameras and lights to particle systems and scene settings,
 * to TypeRegistry in one call, so a caller needs none of their headers.
 */
#include "platform/render/register.h"

#include "platform/render/billboard.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/skid_marks.h"

namespace zx {
void RegisterRenderTypes() {
  TypeRegistry::Register<Camera>();
  TypeRegistry::Register<MeshRenderer>();
  TypeRegistry::Register<Light>();
  TypeRegistry::Register<RenderSettings>();
  TypeRegistry::Register<ParticleSystem>();
  TypeRegistry::Register<SkidMarks>();
  TypeRegistry::Register<Billboard>();
}
}  // namespace zx
