#include "world/course/course_meshes.h"

#include <vector>

#include "content/mesh_builder.h"
#include "content/params.h"
#include "platform/render/mesh.h"

namespace zx::course {

namespace {

using nlohmann::json;

// course_ground: {"points": [[x, y], ...], "bottom": -20, "z0": -3, "z1": 3, "skipTop": false,
// "uvScale": 1}; the profile pushed along z from z0 to z1 and filled down to `bottom`. The
// top is slot 0 (skipped when the road slabs draw it), the faces are slot 1.
Result<MeshData> Ground(const json& p) {
  if (!p.is_object() || !p.contains("points") || !p["points"].is_array() || p["points"].size() < 2) {
    return Result<MeshData>::Fail("course_ground needs two or more points");
  }
  std::vector<Vector2> pts;
  for (const json& q : p["points"]) {
    if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number()) {
      return Result<MeshData>::Fail("course_ground points are [x, y] pairs");
    }
    pts.push_back({q[0].get<float>(), q[1].get<float>()});
  }
  float bottom = content::Num(p, "bottom", -20);
  float z0 = content::Num(p, "z0", -3), z1 = content::Num(p, "z1", 3);
  float uv = content::Num(p, "uvScale", 1);
  bool top = !p.value("skipTop", false);
  content::MeshBuilder b;
  b.SetSubMesh(0);
  for (size_t i = 0; top && i + 1 < pts.size(); ++i) {
    Vector2 a = pts[i], c = pts[i + 1];
    b.Quad({a.x, a.y, z0}, {a.x, a.y, z1}, {c.x, c.y, z1}, {c.x, c.y, z0}, {a.x * uv, z0 * uv}, {c.x * uv, z1 * uv});
  }
  b.SetSubMesh(1);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vector2 a = pts[i], c = pts[i + 1];
    if (c.x - a.x < 1e-4f) continue;
    b.Quad({a.x, bottom, z0}, {a.x, a.y, z0}, {c.x, c.y, z0}, {c.x, bottom, z0}, {a.x * uv, bottom * uv},
           {c.x * uv, c.y * uv});
    b.Quad({c.x, bottom, z1}, {c.x, c.y, z1}, {a.x, a.y, z1}, {a.x, bottom, z1}, {c.x * uv, bottom * uv},
           {a.x * uv, a.y * uv});
  }
  Vector2 first = pts.front(), last = pts.back();
  b.Quad({first.x, bottom, z1}, {first.x, first.y, z1}, {first.x, first.y, z0}, {first.x, bottom, z0});
  b.Quad({last.x, bottom, z0}, {last.x, last.y, z0}, {last.x, last.y, z1}, {last.x, bottom, z1});
  return b.Build();
}

}  // namespace

void RegisterCourseMeshes() { MeshLibrary::Register("course_ground", Ground); }

}  // namespace zx::course
