#include "platform/render/register.h"

#include "platform/render/camera.h"

namespace zx {
void RegisterRenderTypes() { TypeRegistry::Register<Camera>(); }
}  // namespace zx
