// Bullet shapes from collider fields, and the key that tells when a shape must be built anew.

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_internal.h"
#include "platform/scene/game_object.h"
#include "platform/storage/log.h"

namespace zx::detail {

namespace {

// Face planes of the hull of `points`, facing away from its centre (Newell normals, which stay
// sound on faces of many nearly collinear points).
std::vector<std::array<double, 4>> HullPlanes(const std::vector<btVector3>& points) {
  // Each entry is {nx, ny, nz, d} with n·p + d = 0 on the face and negative inside. `points` must
  // not be empty, as its first element is addressed directly; BuildShape leaves before this call
  // when a mesh has no vertices.
  std::vector<std::array<double, 4>> planes;
  btConvexHullComputer hull;
  hull.compute(&points[0][0], static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()), 0, 0);
  // Fewer than four vertices enclose no volume, so such input gives an empty list.
  if (hull.vertices.size() < 4) return planes;
  double centre[3] = {0, 0, 0};
  for (int i = 0; i < hull.vertices.size(); ++i) {
    for (int k = 0; k < 3; ++k) centre[k] += hull.vertices[i][k] / hull.vertices.size();
  }
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    double n[3] = {0, 0, 0}, mid[3] = {0, 0, 0};
    int count = 0;
    const btConvexHullComputer::Edge* e = first;
    do {
      const btVector3& a = hull.vertices[e->getSourceVertex()];
      const btVector3& b = hull.vertices[e->getTargetVertex()];
      // Each edge adds its share, and the sum points along the normal with twice the face's area
      // as length: a 1 by 1 square gives 2. The casts make the differences double before rounding
      // can eat them.
      n[0] += (double(a.y()) - b.y()) * (double(a.z()) + b.z());
      n[1] += (double(a.z()) - b.z()) * (double(a.x()) + b.x());
      n[2] += (double(a.x()) - b.x()) * (double(a.y()) + b.y());
      for (int k = 0; k < 3; ++k) mid[k] += a[k];
      ++count;
      e = e->getNextEdgeOfFace();
    } while (e != first);
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area has no direction, and dividing by its length would put NaN in the
    // planes.
    if (length == 0) continue;
    double d = 0, out = 0;
    for (int k = 0; k < 3; ++k) {
      n[k] /= length;
      // The plane goes through the mean of the face's vertices, which spreads their rounding
      // error.
      d -= n[k] * mid[k] / count;
      out += n[k] * centre[k];
    }
    // The centre must come out negative. With n = (-1, 0, 0), d = 1 and the centre at the origin
    // the sum is 1, so both flip to (1, 0, 0) and -1: the same plane, facing out.
    if (out + d > 0) {
      for (double& v : n) v = -v;
      d = -d;
    }
    planes.push_back({n[0], n[1], n[2], d});
  }
  return planes;
}

// `shapeClass` must use the numbers of ShapeClassOf, because the static_casts below trust it
// without a check.
ShapeKey KeyOf(const Collider& c, int shapeClass, bool forMovingBody) {
  ShapeKey k;
  k.isTrigger = c.isTrigger;
  k.scale = AbsScale(c.transform().LossyScale());
  switch (shapeClass) {
    case 0: {
      const auto& box = static_cast<const BoxCollider&>(c);
      k.kind = 0;
      k.center = box.center;
      k.size = box.size;
      break;
    }
    case 1: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      k.kind = 1;
      k.center = sphere.center;
      k.radius = sphere.radius;
      break;
    }
    case 2: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      k.kind = 2;
      k.center = capsule.center;
      k.radius = capsule.radius;
      k.height = capsule.height;
      // Clamped here so that BuildShape can index the scale with it, and so that 2 and 7 give the
      // same key.
      k.direction = std::clamp(capsule.direction, 0, 2);
      break;
    }
    case 3: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      k.convex = mesh.convex || forMovingBody;
      // Kind 3 is a hull and 4 a triangle mesh. A moving body gets the hull even when the collider
      // is not marked convex.
      k.kind = k.convex ? 3 : 4;
      k.center = mesh.center;
      k.mesh = &mesh.mesh;
      // The address stays the same when a mesh is edited in place, so its counts and revision go
      // into the key as well.
      k.meshVertices = mesh.mesh.vertices.size();
      k.meshIndices = mesh.mesh.indices.size();
      k.meshRevision = mesh.MeshRevision();
      k.forMovingBody = forMovingBody;
      break;
    }
    default:
      break;
  }
  return k;
}

}  // namespace

// Any other collider type gives -1, for which KeyOf fills in no more than the trigger flag and the
// scale.
int ShapeClassOf(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return 0;
  if (dynamic_cast<const SphereCollider*>(&c)) return 1;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return 2;
  if (dynamic_cast<const MeshCollider*>(&c)) return 3;
  return -1;
}

// `shapeKind` is the collider's class, not the key's kind: a mesh has class 3, but its key may say
// 3 or 4.
ShapeKey KeyOf(const ColliderState& c, bool forMovingBody) { return KeyOf(*c.collider, c.shapeKind, forMovingBody); }

// The key is stored before anything can fail, so a refused mesh leaves a null shape beside a key
// that still matches its fields.
void PhysicsImpl::BuildShape(ColliderState& c, bool forMovingBody) {
  const Collider& col = *c.collider;
  ShapeKey k = KeyOf(c, forMovingBody);
  c.key = k;
  c.scaleMatchesKey = false;
  // The shape goes first, then the mesh array, then the vectors: each points into the next.
  c.shape.reset();
  c.meshArray.reset();
  c.meshVertices.clear();
  c.meshIndices.clear();
  c.hullPlanes.clear();
  c.volume = 0;
  const Vector3& s = k.scale;
  // A mirrored object (a negative scale) has its collider's centre mirrored with it.
  Vector3 lossy = col.transform().LossyScale();
  Vector3 mirror{lossy.x < 0 ? -1.0f : 1.0f, lossy.y < 0 ? -1.0f : 1.0f, lossy.z < 0 ? -1.0f : 1.0f};
  // With centre x = 1 and scale x = -2, the absolute scale gives 2 and the mirror makes it -2.
  c.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(Scale(Scale(k.center, s), mirror)));
  switch (k.kind) {
    case 0: {
      btVector3 half = ToBt(AbsScale(Scale(k.size, s)) * 0.5f);
      // A flat or zero-sized box keeps a little thickness on each axis.
      half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
      c.shape = std::make_unique<btBoxShape>(half);
      c.volume = 8 * half.x() * half.y() * half.z();
      break;
    }
    case 1: {
      // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 1) becomes
      // 1.
      float r = std::max(1e-4f, std::fabs(k.radius) * std::max({s.x, s.y, s.z}));
      c.shape = std::make_unique<btSphereShape>(r);
      c.volume = 4.18879f * r * r * r;
      break;
    }
    case 2: {
      int d = k.direction;
      // The radius takes the larger of the two scales across the axis; the height takes the scale
      // along it.
      float across = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(1e-4f, std::fabs(k.radius) * across);
      float h = std::fabs(k.height) * s[d];
      // Bullet wants the length between the cap centres. Height 2 with radius 0.5 gives 1; a
      // height below the diameter gives 0, which is a sphere.
      float cyl = std::max(0.0f, h - 2 * r);
      if (d == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      if (d == 1) c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      if (d == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      // The cylinder plus its two half-sphere caps.
      c.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
      break;
    }
    case 3:
    case 4: {
      const CollisionMesh& m = *k.mesh;
      size_t triangles = m.indices.size() / 3;
      // A hull can be built from vertices alone, while a triangle mesh needs at least one whole
      // triangle.
      if (m.vertices.empty() || (k.kind == 4 && triangles == 0)) {
        log::Error("physics: mesh collider on '" + col.gameObject().name + "' has no triangles");
        break;
      }
      if (k.kind == 4 && static_cast<const MeshCollider&>(col).convex == false && forMovingBody) {
        log::Error("physics: '" + col.gameObject().name + "': a moving body uses the convex hull of its mesh");
      }
      c.meshVertices.reserve(m.vertices.size());
      for (const Vector3& v : m.vertices) c.meshVertices.push_back(ToBt(Scale(v, s)));
      btVector3 lo = c.meshVertices[0], hi = c.meshVertices[0];
      for (const btVector3& v : c.meshVertices) {
        lo.setMin(v);
        hi.setMax(v);
      }
      btVector3 ext = hi - lo;
      // The bounding box stands in for the volume of both mesh kinds; a flat, axis-aligned mesh
      // gives 0.
      c.volume = ext.x() * ext.y() * ext.z();
      if (k.kind == 3) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (size_t i = 0; i < c.meshVertices.size(); ++i) {
          // Only the last point asks Bullet to recompute the bounds, instead of once per point.
          hull->addPoint(c.meshVertices[i], i + 1 == c.meshVertices.size());
        }
        hull->setMargin(0.01f);
        c.shape = std::move(hull);
        // Built from the scaled vertices, so the planes lie in the shape's own space, before
        // `shapeOffset`.
        c.hullPlanes = HullPlanes(c.meshVertices);
        break;
      }
      // Leftover indices are dropped: 7 indices make 2 triangles and 6 are read.
      for (size_t i = 0; i < triangles * 3; ++i) {
        uint32_t idx = m.indices[i];
        // Bullet does not check indices itself and would read beyond the vertex array.
        if (idx >= m.vertices.size()) {
          log::Error("physics: mesh collider on '" + col.gameObject().name + "' has an index past its vertices");
          c.meshVertices.clear();
          c.meshIndices.clear();
          return;
        }
        c.meshIndices.push_back(static_cast<int>(idx));
      }
      // Bullet keeps these pointers and copies nothing, so both vectors must stay unchanged for as
      // long as the shape lives.
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(triangles), c.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(c.meshVertices.size()), &c.meshVertices[0][0], static_cast<int>(sizeof(btVector3)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      break;
    }
    default:
      break;
  }
}

}  // namespace zx::detail
