/*
 * Casts short vertical rays at surfaces whose exact height and normal are computed by hand, to
 * show that hits stay accurate on very long shapes and far from the origin. Boxes, round shapes
 * and wedges are built, one frame is run, and ExpectSurfaceBelow then queries each sample point in
 * several ways and passes the hits to ExpectHit. The last test instead moves objects after a step
 * and checks that rays already see them in their new place.
 */
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace zx::test {
namespace {

// Near x = 2800 neighbouring float values are about 0.00024 apart, so this allows only some four
// of them.
constexpr float kTolerance = 1e-3f;

void ExpectHit(const RaycastHit& hit, const Collider* collider, const Vector3& point, const Vector3& normal,
               float distance, const std::string& where) {
  EXPECT_EQ(hit.collider, collider) << where;
  EXPECT_NEAR(hit.distance, distance, kTolerance) << where;
  EXPECT_NEAR(hit.point.x, point.x, kTolerance) << where;
  EXPECT_NEAR(hit.point.y, point.y, kTolerance) << where;
  EXPECT_NEAR(hit.point.z, point.z, kTolerance) << where;
  EXPECT_NEAR(hit.normal.x, normal.x, kTolerance) << where;
  EXPECT_NEAR(hit.normal.y, normal.y, kTolerance) << where;
  EXPECT_NEAR(hit.normal.z, normal.z, kTolerance) << where;
}

// A wheel-length ray straight down onto `surface` that ends `depth` below it, as the nearest
// hit (with and without a body ignored) and as the only one of all hits.
void ExpectSurfaceBelow(PhysicsWorld& physics, const Rigidbody* car, const Collider* collider,
                        const Vector3& surface, const Vector3& normal, float above, float depth,
                        const std::string& where) {
  // The ray is vertical, so the expected distance is exactly `above`, however steep the surface
  // is.
  Vector3 origin = surface + Vector3(0, above, 0);
  float reach = above + depth;
  for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr), car}) {
    RaycastHit hit;
    bool found = physics.Raycast(origin, Vector3::Down(), hit, reach, kDefaultRaycastLayers, false, ignore);
    EXPECT_TRUE(found) << where << (ignore ? " (car ignored)" : "");
    // Details are compared only for a real hit; after a miss they would just add misleading
    // failures.
    if (found) ExpectHit(hit, collider, surface, normal, above, where);
  }
  std::vector<RaycastHit> all;
  int n = physics.RaycastAll(origin, Vector3::Down(), all, reach, kDefaultRaycastLayers, false);
  // Exactly one hit: a collider may not be reported twice, and the ray must end before it reaches
  // anything else.
  EXPECT_EQ(n, 1) << where;
  if (n == 1) ExpectHit(all[0], collider, surface, normal, above, where);
}

struct LongBox {
  float length;
  bool partOfBody;  // a child of a kinematic body's compound instead of a static collider
  float degrees;    // about z, like a ramp
};

class LongBoxRay : public PhysicsTest, public testing::WithParamInterface<LongBox> {};

TEST_P(LongBoxRay, ShortRaysDownFindTheTopAllAlongIt) {
  const LongBox& c = GetParam();
  // Stands far from the rays, so ignoring it must not change any result.
  Rigidbody* car = BodyBox("car", {0, 40, 20}, {2, 1, 4});
  Quaternion tilt = Quaternion::AngleAxis(c.degrees, {0, 0, 1});
  // Puts the left end of a level box at x = -5 whatever its length, and its top at y = 0. A length
  // of 3000 gives a centre at x = 1495.
  Vector3 centre(c.length * 0.5f - 5.0f, -0.5f, 0);
  GameObject* road = nullptr;
  if (c.partOfBody) {
    // The holder's offset of (3, -2, 0) and the road's local (-3, 2, 0) cancel out, so the road
    // lies where the static one would. The same expected values serve both cases, while the shape
    // sits off its body's origin.
    GameObject* holder = Object("holder", centre + Vector3(3, -2, 0));
    holder->AddComponent<Rigidbody>()->isKinematic = true;
    // A second collider, so that the body is a compound and not a single shape.
    Object("stub", {0, -3, 0}, &holder->transform())->AddComponent<SphereCollider>();
    road = Object("road", {-3, 2, 0}, &holder->transform());
    road->transform().localRotation = tilt;
  } else {
    road = Object("road", centre);
    road->transform().SetRotation(tilt);
  }
  BoxCollider* box = AddBox(road, {c.length, 1, 8});
  world.Frame(0.02f);

  Vector3 normal = tilt * Vector3::Up();
  Vector3 along = tilt * Vector3::Right();
  Vector3 topCentre = centre + normal * 0.5f;
  // Turns world x = 1.4 into an offset along the box: for a level box of length 40 the centre is
  // at x = 15, so the offset is -13.6.
  std::vector<float> offsets = {1.4f - topCentre.x};  // the reported spot
  // Takes 41 samples from -0.49 to 0.49 of the length, stopping short of the ends. For a length of
  // 10 that is 4.9 m either way, 0.1 m inside the edge.
  for (int i = 0; i <= 40; ++i) offsets.push_back(c.length * (-0.49f + 0.98f * static_cast<float>(i) / 40.0f));
  for (float u : offsets) {
    Vector3 surface = topCentre + along * u;
    for (float z : {0.0f, 3.5f}) {
      ExpectSurfaceBelow(physics, car, box, surface + Vector3(0, 0, z), normal, 0.5f, 0.5f,
                         "box " + std::to_string(c.length) + " at " + std::to_string(u) + ", z " + std::to_string(z));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, LongBoxRay,
                         testing::Values(LongBox{10, false, 0}, LongBox{40, false, 0}, LongBox{400, false, 0},
                                         LongBox{3000, false, 0}, LongBox{10, true, 0}, LongBox{40, true, 0},
                                         LongBox{400, true, 0}, LongBox{3000, true, 0}, LongBox{40, false, 4},
                                         LongBox{3000, false, 3}, LongBox{400, true, -5}, LongBox{3000, true, 3}));

const Vector3 kFar(2800, 150, -30);

// Rounded shapes far from the origin: the top of a sphere and of a capsule lying along x.
TEST_F(PhysicsTest, RaysFindRoundShapesFarFromTheOrigin) {
  Rigidbody* car = BodyBox("car", {0, 40, 20}, {2, 1, 4});
  GameObject* ball = Object("ball", kFar);
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->radius = 0.5f;
  // Set 10 m along from the ball, out of reach of its rays.
  GameObject* pipe = Object("pipe", kFar + Vector3(10, 0, 0));
  auto* capsule = pipe->AddComponent<CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 2.0f;
  capsule->direction = 0;
  world.Frame(0.02f);

  for (float dx : {0.0f, 0.2f, -0.35f, 0.45f}) {
    // Height of the sphere's surface above its centre: at dx = 0.2 it is sqrt(0.25 - 0.04), about
    // 0.458. Dividing (dx, h) by the radius gives the unit normal.
    float h = std::sqrt(0.25f - dx * dx);
    ExpectSurfaceBelow(physics, car, sphere, kFar + Vector3(dx, h, 0), Vector3(dx, h, 0) / 0.5f, 0.8f, 0.2f,
                       "sphere at " + std::to_string(dx));
  }
  for (float dx : {0.0f, 0.5f, -0.69f, 0.8f, -0.9f}) {
    // The height of 2 includes the round ends, so the straight part reaches 1 - 0.3 = 0.7 from the
    // centre. `cap` is the signed distance beyond that: 0 at dx = -0.69, but 0.1 at dx = 0.8,
    // where h is sqrt(0.09 - 0.01), about 0.283.
    float cap = std::max(0.0f, std::fabs(dx) - 0.7f) * (dx < 0 ? -1.0f : 1.0f);
    float h = std::sqrt(0.09f - cap * cap);
    ExpectSurfaceBelow(physics, car, capsule, kFar + Vector3(10 + dx, h, 0), Vector3(cap, h, 0) / 0.3f, 0.8f, 0.1f,
                       "capsule at " + std::to_string(dx));
  }
}

// A wedge whose top face rises from (0, 0) to (length, height) along x, 8 m wide.
CollisionMesh Wedge(float length, float height) {
  // The triangles cover the slope, the end wall and the underside, two each. The two sides have
  // none, so as a plain mesh the wedge is open there.
  return {{{0, 0, -4}, {length, height, -4}, {length, height, 4}, {0, 0, 4}, {length, 0, -4}, {length, 0, 4}},
          {0, 1, 2, 0, 2, 3, 4, 1, 2, 4, 2, 5, 0, 4, 5, 0, 5, 3}};
}

struct WedgeCase {
  float length;
  bool convex;
};

class WedgeRay : public PhysicsTest, public testing::WithParamInterface<WedgeCase> {};

TEST_P(WedgeRay, ShortRaysDownFindTheSlopeFarFromTheOrigin) {
  const WedgeCase& c = GetParam();
  Rigidbody* car = BodyBox("car", {0, 40, 20}, {2, 1, 4});
  float height = c.length * 0.1f;
  GameObject* ramp = Object("ramp", kFar);
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->convex = c.convex;
  mesh->SetMesh(Wedge(c.length, height));
  world.Frame(0.02f);

  // The slope's direction is (length, height), so (-height, length) is square to it. At one in ten
  // that is about (-0.0995, 0.995, 0).
  Vector3 normal = Vector3(-height, c.length, 0).Normalized();
  // Leaves out both ends: at x = 0 the wedge has no thickness, and x = length is the edge of the
  // end wall.
  for (int i = 1; i < 20; ++i) {
    float x = c.length * static_cast<float>(i) / 20.0f;
    float y = height * x / c.length;
    // The ray goes only halfway down to the underside, which would otherwise be a second hit: at x
    // = 200 the slope is 20 m high and the depth 10. At z = 1.5 none of the samples falls on the
    // diagonal shared by the slope's two triangles.
    ExpectSurfaceBelow(physics, car, mesh, kFar + Vector3(x, y, 1.5f), normal, 0.5f, y * 0.5f,
                       (c.convex ? "hull " : "mesh ") + std::to_string(c.length) + " at " + std::to_string(x));
  }
}

INSTANTIATE_TEST_SUITE_P(Ramps, WedgeRay,
                         testing::Values(WedgeCase{10, true}, WedgeCase{400, true}, WedgeCase{10, false},
                                         WedgeCase{400, false}));

}  // namespace
}  // namespace zx::test

namespace zx::test {
namespace {

TEST_F(PhysicsTest, RaysBetweenStepsSeeWhatScriptsMovedSinceTheStep) {
  GameObject* gate = StaticBox("gate", {0, 0, 0}, {2, 0.2f, 2});
  GameObject* lift = StaticBox("lift", {10, 0, 0}, {2, 0.2f, 2});
  Rigidbody* crate = BodyBox("crate", {20, 0, 0}, {2, 0.2f, 2});
  crate->useGravity = false;
  Rigidbody* platform = BodyBox("platform", {30, 0, 0}, {2, 0.2f, 2});
  platform->isKinematic = true;
  // The lift is moved and put back over two frames, so it is a static that has moved before, while
  // the gate has never moved when its turn comes.
  lift->transform().SetPosition({10, 0.5f, 0});
  world.Frame(0.02f);
  lift->transform().SetPosition({10, 0, 0});
  world.Frame(0.02f);

  // A static's first move, before any query since the step.
  gate->transform().SetPosition({0, 3, 0});
  // The ray ends at y = 2.5. It can reach the gate only at its new height of 3, not at the old
  // one.
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 7.5f));
  struct Move {
    Transform* what;
    Quaternion rotation;
  };
  // Covers a static, a dynamic body and a kinematic one, the last also turned, with no step
  // between the move and the rays.
  for (Move m : {Move{&lift->transform(), Quaternion::Identity()}, Move{&crate->transform(), Quaternion::Identity()},
                 Move{&platform->transform(), Quaternion::AngleAxis(20, {0, 0, 1})}}) {
    Vector3 at = m.what->Position();
    m.what->SetPosition(at + Vector3(0, 3, 0));
    m.what->SetRotation(m.rotation);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 10, 0), Vector3::Down(), hit, 20)) << m.what->gameObject().name;
    EXPECT_EQ(hit.gameObject(), &m.what->gameObject());
    Vector3 normal = m.rotation * Vector3::Up();
    // Measured vertically, a tilted slab's half thickness grows by 1 / normal.y: at 20 degrees 0.1
    // becomes about 0.106.
    EXPECT_NEAR(hit.point.y, 3 + 0.1f / normal.y, 1e-3f) << m.what->gameObject().name;
    EXPECT_NEAR(hit.normal.x, normal.x, 1e-3f) << m.what->gameObject().name;
    // Runs from y = 1 to -1 through the place just left, which must now be empty.
    EXPECT_FALSE(Physics::Raycast(at + Vector3(0, 1, 0), Vector3::Down(), 2.0f)) << m.what->gameObject().name;
  }
}

}  // namespace
}  // namespace zx::test
