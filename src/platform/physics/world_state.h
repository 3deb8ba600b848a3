#pragma once

// Private to the physics .cpp files: the simulation's own records behind the components.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"

namespace zx::detail {

struct BodyState;

// Broadphase groups: statics never meet statics, kinematic bodies only meet dynamic bodies
// and triggers.
enum Group : int {
  kGroupStatic = 1 << 6,
  kGroupStaticTrigger = 1 << 7,
  kGroupDynamic = 1 << 8,
  kGroupKinematic = 1 << 9,
  kGroupBodyTrigger = 1 << 10,
  kGroupNone = 1 << 11,
};

// What a Bullet collision object stands for; every object's user pointer is one of these.
struct ObjectTag {
  enum class Kind { Standalone, Body } kind = Kind::Standalone;
  struct ColliderState* collider = nullptr;  // Standalone: the collider (static or trigger)
  BodyState* body = nullptr;                 // Body: the compound; Standalone: the owner body, if any
};

// The local values along a transform's chain up to its root, as they were when a world pose
// was last worked out from them. A world pose is a function of these values alone, so while
// they are the same the pose is too and need not be worked out again; a script may change
// them in any way (the fields are public), so it is the values that are compared.
struct PoseWatch {
  static constexpr int kMaxDepth = 4;  // deeper chains are never trusted: always worked out
  struct Level {
    const Transform* transform;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  std::array<Level, kMaxDepth> levels;
  int depth = 0;  // 0: nothing remembered
  // The physics step at whose start, before any script ran again, the chain was found the same.
  uint64_t sameAtStep = 0;

  void Forget() {
    depth = 0;
    sameAtStep = 0;
  }
  void Take(const Transform& t) {
    sameAtStep = 0;
    int d = 0;
    for (const Transform* at = &t; at; at = at->Parent()) {
      if (d == kMaxDepth) {
        depth = 0;
        return;
      }
      levels[static_cast<size_t>(d++)] = {at, at->localPosition, at->localRotation, at->localScale};
    }
    depth = d;
  }
  // Bit for bit, so the same values give the same arithmetic.
  bool Same(const Transform& t) const {
    if (depth == 0) return false;
    const Transform* at = &t;
    for (int i = 0; i < depth; ++i) {
      const Level& l = levels[static_cast<size_t>(i)];
      if (at != l.transform || std::memcmp(&at->localPosition, &l.position, sizeof(Vector3)) != 0 ||
          std::memcmp(&at->localRotation, &l.rotation, sizeof(Quaternion)) != 0 ||
          std::memcmp(&at->localScale, &l.scale, sizeof(Vector3)) != 0) {
        return false;
      }
      at = at->Parent();
    }
    return at == nullptr;
  }
};

// Everything that decides a collider's Bullet shape; a change rebuilds it.
struct ShapeKey {
  int kind = -1;  // 0 box, 1 sphere, 2 capsule, 3 convex mesh, 4 triangle mesh
  Vector3 center;
  Vector3 size;
  float radius = 0;
  float height = 0;
  int direction = 1;
  bool isTrigger = false;
  bool convex = false;
  Vector3 scale = Vector3::One();
  const CollisionMesh* mesh = nullptr;
  size_t meshVertices = 0;
  size_t meshIndices = 0;
  uint32_t meshRevision = 0;
  bool forMovingBody = false;
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderState {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's own, fixed for its life
  int shapeKind = -1;                    // ShapeKey::kind of its class (meshes: 3 or 4 by `convex`)
  uint64_t id = 0;
  ShapeKey key;
  btTransform shapeOffset = btTransform::getIdentity();  // `center` in the collider's frame
  std::unique_ptr<btCollisionShape> shape;
  // Triangle meshes keep their arrays alive here.
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Convex hulls: outward face planes (n, d with n.x + d = 0) in the shape's frame, for exact
  // ray casts.
  std::vector<std::array<double, 4>> hullPlanes;

  BodyState* body = nullptr;  // null while static
  int childIndex = -1;        // index in the body's compound
  btTransform localToBody = btTransform::getIdentity();  // collider frame in the body's object frame
  std::unique_ptr<btCollisionObject> object;            // statics and triggers
  ObjectTag tag;
  // Statics: the pose last given to Bullet, as the Transform gave it (cheap to compare).
  Vector3 lastPosition;
  Quaternion lastRotation;
  // Statics: the chain as it was when its pose last matched lastPosition/lastRotation.
  // Parts of a body: as it was when localToBody last matched it.
  PoseWatch watch;
  bool scaleMatchesKey = false;  // statics: when the watch was taken, the chain's scale was key.scale
  bool dirty = true;
  bool mover = false;  // a static that scripts have moved
  float volume = 0;

  bool IsTrigger() const { return key.isTrigger; }
};

struct BodyState {
  Rigidbody* rb = nullptr;
  uint64_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderState*> solids;    // compound children, in child order
  std::vector<ColliderState*> triggers;  // follow the body as their own objects
  ObjectTag tag;
  bool dirty = true;
  bool inWorld = false;

  btTransform principal = btTransform::getIdentity();  // centre-of-mass frame in the object frame
  Vector3 autoCenter;
  Vector3 autoInertia = Vector3::One();
  Quaternion inertiaRotation;

  // What was last applied from the component's fields.
  float appliedMass = -1;
  bool appliedKinematic = false;
  bool appliedGravity = true;
  Vector3 appliedGravityVector;
  RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
  std::optional<Vector3> appliedCenter;
  std::optional<Vector3> appliedInertia;
  CollisionDetectionMode appliedCcd = CollisionDetectionMode::Discrete;

  // Pose last written to the Transform, to tell script moves from our own.
  Vector3 writtenPosition;
  Quaternion writtenRotation;
  bool written = false;
  PoseWatch watch;  // the Transform's chain as it was when its pose last matched the written one

  // Values held by the axis locks.
  btVector3 lockedPosition;
  btQuaternion lockedRotation;

  // Accumulated since the last step, in world axes.
  btVector3 deltaV{0, 0, 0};
  btVector3 deltaW{0, 0, 0};
  btVector3 steadyDeltaV{0, 0, 0};  // the part from forces acting through the whole step
  btVector3 stepDeltaV{0, 0, 0};    // those plus gravity, for the step being taken
  std::optional<Vector3> movePosition;
  std::optional<Quaternion> moveRotation;

  // Velocities before the step, for the relative velocity of new contacts.
  btVector3 preVelocity{0, 0, 0};
  btVector3 preSpin{0, 0, 0};
  btVector3 preCenter{0, 0, 0};
  float sweepRadius = 0;  // continuous bodies: the sphere swept along each step's motion
  bool touching = false;      // had a solid contact in the last step
  bool pendingWrite = false;  // a kinematic move whose pose goes to the Transform after the step
};

// A trigger overlap or a touching collision between two colliders (ids ordered a < b).
struct PairKey {
  uint64_t a = 0;
  uint64_t b = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

struct Pair {
  PairKey key;
  ColliderState* first = nullptr;  // the collider of id a
  ColliderState* second = nullptr;
  bool announced = false;  // the enter has been delivered
};

struct PendingContact {
  PairKey key;
  ColliderState* first = nullptr;
  ColliderState* second = nullptr;
  std::vector<ContactPoint> points;  // seen from `first`
  Vector3 relativeVelocity;          // of second relative to first
};

struct PhysicsImpl {
  PhysicsImpl();
  ~PhysicsImpl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  btVector3 gravity{0, -9.81f, 0};
  uint64_t nextId = 1;

  std::vector<std::unique_ptr<ColliderState>> colliders;  // by id
  std::vector<ColliderState*> movers;  // the statics that scripts have moved, by id
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<WheelCollider*> wheels;
  // Removed records kept until the next rebuild no longer needs their shapes.
  std::vector<std::unique_ptr<ColliderState>> graveyard;
  std::vector<std::unique_ptr<BodyState>> deadBodies;
  bool structureDirty = false;

  std::vector<Pair> pairs;  // sorted by key
  std::vector<Pair> current;
  std::vector<PendingContact> contacts;
  std::vector<Pair> entered;
  std::vector<Pair> exited;
  bool stepping = false;
  uint64_t step = 0;  // fixed steps taken
  bool posesTaken = false;  // within a step, after script moves were taken in
  // Since the last step, queries have looked at every static once; later queries look at
  // those that scripts have moved before (and at the bodies).
  bool staticsTaken = false;

  ColliderState* Find(const Collider& c);
  BodyState* Find(const Rigidbody& rb);
  void Sync();
  void SyncCollider(ColliderState& c);
  void RebuildBody(BodyState& b);
  void BuildShape(ColliderState& c, bool forMovingBody);
  void PlaceStatic(ColliderState& c);
  void DetachFromBody(ColliderState& c);
  void RemoveObject(ColliderState& c);
  void AddStandalone(ColliderState& c);
  void ApplyBodyFields(BodyState& b);
  void ApplyMassProperties(BodyState& b);
  void UpdateBodyFilter(BodyState& b);
  void EnforceLocks(BodyState& b);
  void UpdateTriggers(BodyState& b);
  void WriteBack(BodyState& b);
  void ClampFastMotion(BodyState& b);
  // Takes in poses that scripts set on Transforms; `withMoves` also starts MovePosition and
  // MoveRotation, which belong to the step.
  // `staticsSame`: every static is known to be where it was taken (FixedStep's shape check).
  void TakeScriptMoves(bool withMoves, bool moversOnly = false, bool staticsSame = false);
  // `atStepStart`: within FixedStep, where the shape check has just compared the chain.
  void TakeStatic(ColliderState& c, bool atStepStart);
  void TakePosesForQuery();
  void CollectEvents(float dt);
  void Dispatch();
  void ForgetPairsOf(ColliderState& c);
  BodyState* OwnerOf(const Collider& c);
  ColliderState* ColliderAt(const btCollisionObject* o, int childIndex) const;
};

// Conversions; the numbers are the same in both (Bullet's algebra has no handedness).
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace zx::detail
