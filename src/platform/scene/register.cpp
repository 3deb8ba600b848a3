/*
 * Adds Behaviour to the TypeRegistry, where the scene loader looks up component types by name.
 */
#include "platform/scene/register.h"

#include "platform/scene/component.h"
#include "platform/scene/type_info.h"

namespace zx {
void RegisterSceneTypes() { TypeRegistry::Register<Behaviour>(); }
}  // namespace zx
