#pragma once

namespace zx {
// The hazards and moving props of the courses.
void RegisterPropTypes();
}  // namespace zx
