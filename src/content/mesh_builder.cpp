/*
 * Turns simple shapes into vertices and per-slot index lists. The shape methods break their form
 * into triangles, either through Triangle and Quad or by indexing corners directly, and each
 * corner passes through Vertex, which applies the current placement and colour and reuses an
 * identical earlier corner. Placement, colour and slot are shared state that affects only geometry
 * added afterwards, so they must be set before the shape is. Build then joins the slot lists into
 * one index buffer.
 */
#include "content/mesh_builder.h"

#include <cmath>
#include <cstring>

namespace zx::content {

namespace {

// Planar uvs in metres on the plane most facing the normal.
Vector2 PlanarUv(const Vector3& p, const Vector3& n) {
  float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  // Ties favour y, then x, so a 45 degree slope is mapped from above. A normal of (0.6, 0.8, 0)
  // takes this branch too.
  if (ay >= ax && ay >= az) return {p.x, p.z};
  if (ax >= az) return {p.z, p.y};
  return {p.x, p.y};
}

}  // namespace

void MeshBuilder::SetSubMesh(int slot) {
  slot_ = std::max(slot, 0);
  // The list only grows. Going straight to slot 2 on a new builder also creates an empty slot 1,
  // which keeps slot numbers equal to submesh numbers.
  if (slots_.size() <= static_cast<size_t>(slot_)) slots_.resize(static_cast<size_t>(slot_) + 1);
}

void MeshBuilder::SetPlacement(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  pos_ = position;
  rot_ = rotation;
  scale_ = scale;
}

Vector3 MeshBuilder::PlaceNormal(const Vector3& n) const {
  // Normals take the inverse scale, otherwise they would tilt off the surface under uneven
  // scaling. No scale component may be zero.
  Vector3 inv{1.0f / scale_.x, 1.0f / scale_.y, 1.0f / scale_.z};
  return (rot_ * Scale(inv, n)).Normalized();
}

// Corners that agree in every attribute are shared: the software rasteriser shades each vertex
// once per draw, so flat-shaded faces stop paying for their repeated corners.
uint32_t MeshBuilder::Vertex(const Vector3& p, const Vector3& n, Vector2 uv) {
  Vector3 placed = Place(p), normal = PlaceNormal(n);
  VertexKey key{};
  // Colour and uv belong to the key, so corners at one position stay separate across a hard edge,
  // a colour change or a texture seam. The comparison is by exact bits, with no tolerance.
  const float parts[12] = {placed.x, placed.y, placed.z, normal.x, normal.y, normal.z,
                           uv.x,     uv.y,     color_.r, color_.g,  color_.b,  color_.a};
  std::memcpy(key.bits.data(), parts, sizeof(parts));
  // The candidate index is the current vertex count, which is right only because the four
  // attribute arrays below grow together.
  auto [it, added] = shared_.emplace(key, static_cast<uint32_t>(positions_.size()));
  if (!added) return it->second;
  positions_.push_back(placed);
  normals_.push_back(normal);
  uvs_.push_back(uv);
  colors_.push_back(color_);
  return it->second;
}

size_t MeshBuilder::VertexKeyHash::operator()(const VertexKey& k) const {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
  return static_cast<size_t>(h);
}

void MeshBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 n = Cross(b - a, c - a).Normalized();
  // A triangle without area has no normal and is dropped. Flat lathes rely on this where a profile
  // touches the axis.
  if (n == Vector3::Zero()) return;
  auto& idx = slots_[static_cast<size_t>(slot_)];
  Vector3 wn = PlaceNormal(n);
  // The uvs come from the placed position and normal, so texture density stays the same when the
  // placement scales a shape.
  for (const Vector3* p : {&a, &b, &c}) idx.push_back(Vertex(*p, n, PlanarUv(Place(*p), wn)));
  // A mirroring scale reverses the winding; swapping the last two indices turns the front face
  // outwards again.
  if (scale_.x * scale_.y * scale_.z < 0) std::swap(idx[idx.size() - 1], idx[idx.size() - 2]);
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvA,
                       Vector2 uvC) {
  Vector3 n = Cross(b - a, c - a).Normalized();
  // When a, b and c lie on one line, the other half of the quad supplies the normal.
  if (n == Vector3::Zero()) n = Cross(c - a, d - a).Normalized();
  auto& idx = slots_[static_cast<size_t>(slot_)];
  // With uvA (0, 0) and uvC (1, 1), b gets (0, 1) and d gets (1, 0).
  uint32_t ia = Vertex(a, n, uvA), ib = Vertex(b, n, {uvA.x, uvC.y}), ic = Vertex(c, n, uvC),
           id = Vertex(d, n, {uvC.x, uvA.y});
  idx.insert(idx.end(), {ia, ib, ic, ia, ic, id});
}

void MeshBuilder::Box(const Vector3& c, const Vector3& s) { BoxFaces(c, s, kAllFaces); }

void MeshBuilder::BoxFaces(const Vector3& c, const Vector3& s, unsigned faces) {
  Vector3 h = s * 0.5f;
  // Corners 0 to 3 go round the -z face and 4 to 7 repeat them at +z. The quads below depend on
  // this order to face outwards.
  Vector3 p[8] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                  {c.x + h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z},
                  {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
                  {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
  if (faces & kFaceMinusZ) Quad(p[0], p[3], p[2], p[1]);
  if (faces & kFacePlusZ) Quad(p[5], p[6], p[7], p[4]);
  if (faces & kFaceMinusX) Quad(p[4], p[7], p[3], p[0]);
  if (faces & kFacePlusX) Quad(p[1], p[2], p[6], p[5]);
  if (faces & kFacePlusY) Quad(p[3], p[7], p[6], p[2]);
  if (faces & kFaceMinusY) Quad(p[4], p[0], p[1], p[5]);
}

void MeshBuilder::OrientedBox(const Vector3& c, const Quaternion& q, const Vector3& s) {
  Vector3 h = s * 0.5f;
  auto at = [&](float x, float y, float z) { return c + q * Vector3{x * h.x, y * h.y, z * h.z}; };
  Vector3 p[8] = {at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1),
                  at(-1, -1, 1),  at(1, -1, 1),  at(1, 1, 1),  at(-1, 1, 1)};
  Quad(p[0], p[3], p[2], p[1]);
  Quad(p[5], p[6], p[7], p[4]);
  Quad(p[4], p[7], p[3], p[0]);
  Quad(p[1], p[2], p[6], p[5]);
  Quad(p[3], p[7], p[6], p[2]);
  Quad(p[4], p[0], p[1], p[5]);
}

void MeshBuilder::Beam(const Vector3& a, const Vector3& b, float thickness) {
  Vector3 d = b - a;
  float len = d.Magnitude();
  // Coinciding ends give no direction, and the division by len below would fail.
  if (len <= 0.0f) return;
  OrientedBox((a + b) * 0.5f, Quaternion::FromToRotation(Vector3::Up(), d / len), {thickness, len, thickness});
}

void MeshBuilder::Lathe(const std::vector<Vector2>& profile, int sides, bool smooth) {
  sides = std::max(sides, 3);
  auto at = [&](const Vector2& pr, int i) {
    float a = 2.0f * mathf::kPi * static_cast<float>(i) / static_cast<float>(sides);
    return Vector3{pr.x * std::cos(a), pr.y, pr.x * std::sin(a)};
  };
  auto& idx = slots_[static_cast<size_t>(slot_)];
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const Vector2 &p0 = profile[k], &p1 = profile[k + 1];
    Vector2 edge = p1 - p0;
    // An upward edge (0, h) gives (h, 0), away from the axis. An edge running outwards faces down
    // and one running inwards faces up, so the profile's direction decides which side is visible.
    Vector2 outward{edge.y, -edge.x};
    for (int i = 0; i < sides; ++i) {
      Vector3 a = at(p0, i), b = at(p1, i), c = at(p1, i + 1), d = at(p0, i + 1);
      if (!smooth) {
        Quad(a, b, c, d);
        continue;
      }
      // Normals come from this profile edge alone: shading is smooth around the axis but creased
      // between bands.
      auto normalAt = [&](int j) {
        float ang = 2.0f * mathf::kPi * static_cast<float>(j) / static_cast<float>(sides);
        return Vector3{outward.x * std::cos(ang), outward.y, outward.x * std::sin(ang)}.Normalized();
      };
      float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
      uint32_t ia = Vertex(a, normalAt(i), {u0, p0.y}), ib = Vertex(b, normalAt(i), {u0, p1.y});
      uint32_t ic = Vertex(c, normalAt(i + 1), {u1, p1.y}), id = Vertex(d, normalAt(i + 1), {u1, p0.y});
      // Clockwise seen from outside for a profile that runs upwards; a corner on the axis
      // leaves one of the two triangles without area.
      if (p1.x != 0.0f) idx.insert(idx.end(), {ia, ib, ic});
      if (p0.x != 0.0f) idx.insert(idx.end(), {ia, ic, id});
    }
  }
}

void MeshBuilder::Cylinder(const Vector3& base, float radius, float height, int sides, bool caps, bool smooth) {
  Vector3 keep = pos_;
  // The base goes through the full placement, so the Lathe calls can work from y = 0 while
  // rotation and scale still apply. The old position is restored at the end.
  pos_ = Place(base);
  std::vector<Vector2> profile;
  if (caps) profile.push_back({0, 0});
  profile.push_back({radius, 0});
  profile.push_back({radius, height});
  if (caps) profile.push_back({0, height});
  // Flat caps go through Triangle and get planar uvs, while the smooth side keeps uvs that wrap
  // around.
  if (caps && smooth) {
    Lathe({{0, 0}, {radius, 0}}, sides, false);
    Lathe({{radius, 0}, {radius, height}}, sides, true);
    Lathe({{radius, height}, {0, height}}, sides, false);
  } else {
    Lathe(profile, sides, smooth);
  }
  pos_ = keep;
}

void MeshBuilder::Cone(const Vector3& base, float radius, float height, int sides) {
  Vector3 keep = pos_;
  pos_ = Place(base);
  // The first edge closes the base facing down, the second forms the slope up to the tip.
  Lathe({{0, 0}, {radius, 0}, {0, height}}, sides, false);
  pos_ = keep;
}

void MeshBuilder::Extrude(const std::vector<Vector2>& o, float x0, float x1) {
  size_t n = o.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 &a = o[i], &b = o[(i + 1) % n];
    Quad({x1, a.x, a.y}, {x0, a.x, a.y}, {x0, b.x, b.y}, {x1, b.x, b.y});
  }
  // Each cap is a fan from the first point, so the outline should be convex. The x0 cap reverses
  // its order to face -x, which assumes x0 is less than x1.
  for (size_t i = 1; i + 1 < n; ++i) {
    Triangle({x1, o[0].x, o[0].y}, {x1, o[i].x, o[i].y}, {x1, o[i + 1].x, o[i + 1].y});
    Triangle({x0, o[0].x, o[0].y}, {x0, o[i + 1].x, o[i + 1].y}, {x0, o[i].x, o[i].y});
  }
}

MeshData MeshBuilder::Build() const {
  MeshData d;
  d.positions = positions_;
  d.normals = normals_;
  d.uvs = uvs_;
  d.colors = colors_;
  for (const auto& slot : slots_) {
    // Slots holding 6, 0 and 3 indices become ranges starting at 0, 6 and 6; the empty one is kept
    // so later slots don't shift.
    auto first = static_cast<uint32_t>(d.indices.size());
    d.indices.insert(d.indices.end(), slot.begin(), slot.end());
    d.submeshes.push_back({first, static_cast<uint32_t>(slot.size())});
  }
  return d;
}

}  // namespace zx::content
