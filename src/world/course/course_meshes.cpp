#include "world/course/course_meshes.h"

#include <cmath>
#include <vector>

#include "content/mesh_builder.h"
#include "content/params.h"
#include "platform/render/mesh.h"

namespace zx::course {

namespace {

using nlohmann::json;

// The profile without the points that lie on the line through their neighbours: the floor is
// sampled every 2 m and is flat or straight for most of a course, and every kept point costs
// three quads. Top and faces map their texture linearly in x and y, so the picture is the same.
std::vector<Vector2> WithoutStraightRuns(const std::vector<Vector2>& pts) {
  constexpr float kTolerance = 1e-3f;  // metres off the straight line
  std::vector<Vector2> out{pts.front()};
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    Vector2 a = out.back(), b = pts[i], c = pts[i + 1];
    bool between = c.x - a.x > 1e-4f && b.x > a.x && b.x < c.x;
    float onLine = between ? a.y + (c.y - a.y) * (b.x - a.x) / (c.x - a.x) : 0;
    if (!between || std::abs(onLine - b.y) > kTolerance) out.push_back(b);
  }
  out.push_back(pts.back());
  return out;
}

// course_ground: {"points": [[x, y], ...], "bottom": -20, "z0": -3, "z1": 3, "skipTop": false,
// "uvScale": 1, "faceZ0": true, "faceZ1": true}; the profile pushed along z from z0 to z1 and
// filled down to `bottom`. The top is slot 0 (skipped when the road slabs draw it), the faces
// are slot 1; a side face no camera can see (the far side of a floor band) can be left out.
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
  pts = WithoutStraightRuns(pts);
  float bottom = content::Num(p, "bottom", -20);
  float z0 = content::Num(p, "z0", -3), z1 = content::Num(p, "z1", 3);
  float uv = content::Num(p, "uvScale", 1);
  bool top = !p.value("skipTop", false);
  bool faceZ0 = p.value("faceZ0", true), faceZ1 = p.value("faceZ1", true);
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
    if (faceZ0) {
      b.Quad({a.x, bottom, z0}, {a.x, a.y, z0}, {c.x, c.y, z0}, {c.x, bottom, z0}, {a.x * uv, bottom * uv},
             {c.x * uv, c.y * uv});
    }
    if (faceZ1) {
      b.Quad({c.x, bottom, z1}, {c.x, c.y, z1}, {a.x, a.y, z1}, {a.x, bottom, z1}, {c.x * uv, bottom * uv},
             {a.x * uv, a.y * uv});
    }
  }
  Vector2 first = pts.front(), last = pts.back();
  b.Quad({first.x, bottom, z1}, {first.x, first.y, z1}, {first.x, first.y, z0}, {first.x, bottom, z0});
  b.Quad({last.x, bottom, z0}, {last.x, last.y, z0}, {last.x, last.y, z1}, {last.x, bottom, z1});
  return b.Build();
}

}  // namespace

void RegisterCourseMeshes() { MeshLibrary::Register("course_ground", Ground); }

}  // namespace zx::course
