#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace zx {

class Transform;

inline glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Object to world, through the whole parent chain.
glm::mat4 ModelMatrix(const Transform& t);
// World to GL eye space: our left-handed +z forward becomes GL's -z.
glm::mat4 ViewMatrix(const Vector3& position, const Quaternion& rotation);

// Clip planes of a view-projection matrix, for culling boxes in world space.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  static Frustum FromMatrix(const glm::mat4& viewProj);
  bool Intersects(const Bounds& b) const;
};

Bounds TransformBounds(const Bounds& local, const glm::mat4& m);

}  // namespace zx
