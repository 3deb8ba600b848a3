#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace zx::content {

// Collects flat-shaded low-poly geometry into submeshes. Shapes are placed through the current
// placement (position, rotation, scale); the current colour goes into the vertex colours and
// the current submesh picks the material slot.
class MeshBuilder {
 public:
  void SetSubMesh(int slot);
  void SetColor(const Color& c) { color_ = c; }
  void SetPlacement(const Vector3& position, const Quaternion& rotation = Quaternion::Identity(),
                    const Vector3& scale = Vector3::One());
  void ResetPlacement() { SetPlacement(Vector3::Zero()); }

  // A flat triangle, front face clockwise seen from outside; uvs from a planar projection.
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c);
  // a, b, c, d clockwise seen from the front.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvA, Vector2 uvC);
  void Box(const Vector3& centre, const Vector3& size);
  // Only the named faces of a box, for parts whose other faces lie against something.
  static constexpr unsigned kFaceMinusZ = 1, kFacePlusZ = 2, kFaceMinusX = 4, kFacePlusX = 8, kFacePlusY = 16,
                            kFaceMinusY = 32, kAllFaces = 63;
  void BoxFaces(const Vector3& centre, const Vector3& size, unsigned faces);
  // A box turned by `rotation` about its centre, inside the current placement.
  void OrientedBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size);
  // A square bar of the given thickness from a to b (struts, braces, legs).
  void Beam(const Vector3& a, const Vector3& b, float thickness);
  // Along +y from y = 0 to height, faces smooth around unless flat.
  void Cylinder(const Vector3& base, float radius, float height, int sides, bool caps = true, bool smooth = true);
  void Cone(const Vector3& base, float radius, float height, int sides);
  // A profile (x = radius, y = height) turned around +y.
  void Lathe(const std::vector<Vector2>& profile, int sides, bool smooth = true);
  // A closed 2D outline in the y-z plane (clockwise seen from +x) pushed along x.
  void Extrude(const std::vector<Vector2>& outlineYZ, float x0, float x1);

  MeshData Build() const;
  size_t VertexCount() const { return positions_.size(); }

 private:
  struct VertexKey {
    std::array<uint32_t, 12> bits;
    bool operator==(const VertexKey&) const = default;
  };
  struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const;
  };

  uint32_t Vertex(const Vector3& localPos, const Vector3& localNormal, Vector2 uv);
  Vector3 Place(const Vector3& p) const { return pos_ + rot_ * Scale(scale_, p); }
  Vector3 PlaceNormal(const Vector3& n) const;

  std::vector<Vector3> positions_, normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::unordered_map<VertexKey, uint32_t, VertexKeyHash> shared_;
  std::vector<std::vector<uint32_t>> slots_{1};
  int slot_ = 0;
  Color color_ = Color::White();
  Vector3 pos_;
  Quaternion rot_;
  Vector3 scale_ = Vector3::One();
};

}  // namespace zx::content
