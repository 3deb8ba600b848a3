#pragma once

namespace zx {
void RegisterRenderTypes();
}  // namespace zx
