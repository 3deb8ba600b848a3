#pragma once

namespace zx::course {
// The generated road-body and desert-floor meshes the course scene names.
void RegisterCourseMeshes();
}  // namespace zx::course
