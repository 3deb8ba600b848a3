/*
 * Builds the model and view matrices and does the culling maths: boxes are carried through a
 * matrix with TransformBounds and tested against the six planes taken from a view-projection
 * matrix.
 */
#include "platform/render/gl_math.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/transform.h"

namespace zx {

glm::mat4 ModelMatrix(const Transform& t) {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), ToGlm(t.localPosition));
  const Quaternion& q = t.localRotation;
  // glm's quaternion constructor takes w first.
  local *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  local = glm::scale(local, ToGlm(t.localScale));
  return t.Parent() ? ModelMatrix(*t.Parent()) * local : local;
}

glm::mat4 ViewMatrix(const Vector3& p, const Quaternion& q) {
  Vector3 r = q * Vector3::Right(), u = q * Vector3::Up(), f = q * Vector3::Forward();
  glm::mat4 v(1.0f);
  v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
  v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
  // Forward is negated, so a point 5 units ahead of the camera gets eye-space z = -5.
  v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
  v[3][0] = -Dot(r, p), v[3][1] = -Dot(u, p), v[3][2] = Dot(f, p);
  return v;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  Frustum f;
  glm::mat4 t = glm::transpose(m);
  // After the transpose t[i] is row i of m; -w <= x <= w then gives the planes row 3 + row 0 and
  // row 3 - row 0.
  f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    // The box corner furthest along the plane normal: if even that is behind, the whole box is. A
    // box outside near a frustum corner can still pass.
    glm::vec3 far{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
  glm::vec3 c = glm::vec3(m * glm::vec4(ToGlm(local.Center()), 1.0f));
  glm::vec3 e = ToGlm(local.Size() * 0.5f);
  glm::vec3 r{0};
  for (int i = 0; i < 3; ++i) {
    // Absolute values make each axis add its full reach, so the result encloses the rotated box.
    for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
  }
  return {FromGlm(c - r), FromGlm(c + r)};
}

}  // namespace zx
