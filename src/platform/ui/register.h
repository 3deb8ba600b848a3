#pragma once

namespace zx {
void RegisterUiTypes();
}  // namespace zx
