/*
 * Checks what rays and sphere overlaps find: nearest and all hits, triggers, layer masks, compound
 * bodies and mesh colliders. It also builds objects from JSON and checks the physics fields they
 * end up with. The ray tests share a ground whose top is at y = 0 and a trigger zone above it, and
 * most query straight after building, with no step run first. Expected distances follow from those
 * sizes.
 */
#include "physics_fixture.h"
#include "platform/physics/register.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_file.h"

namespace zx::test {
namespace {

class RayTest : public PhysicsTest {
 protected:
  void SetUp() override {
    ground = StaticBox("ground", {0, -0.5f, 0}, {10, 1, 10});
    // The zone fills y from 2 to 3 and x and z from -1 to 1, so a ray down the y axis meets it
    // before the ground.
    zone = StaticBox("zone", {0, 2.5f, 0}, {2, 1, 2}, true);
  }
  GameObject* ground = nullptr;
  GameObject* zone = nullptr;
};

TEST_F(RayTest, ThroughATriggerTheNearestHitIsTheTriggerAndAllHitsFindTheGround) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.gameObject(), zone);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // From y = 10 down to the zone's top at y = 3. Triggers are hit unless the caller turns them
  // off, as the last ray in this test does.
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

  std::vector<RaycastHit> all = Physics::RaycastAll({0, 10, 0}, {0, -1, 0});
  ASSERT_GE(all.size(), 2u);
  // The first entry must be the nearest hit.
  EXPECT_EQ(all.front().gameObject(), zone);
  auto solid = std::find_if(all.begin(), all.end(), [](const RaycastHit& h) { return !h.collider->isTrigger; });
  ASSERT_NE(solid, all.end());
  EXPECT_EQ(solid->gameObject(), ground);
  EXPECT_NEAR(solid->distance, 10.0f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, Physics::kInfinity, kDefaultRaycastLayers, false));
  EXPECT_EQ(hit.gameObject(), ground);
}

TEST_F(RayTest, LayerMasksAndTheIgnoreRaycastLayer) {
  ground->layer = kIgnoreRaycastLayer;
  zone->layer = 5;
  RaycastHit hit;
  // The default mask leaves out the ignore-raycast layer, which hides the ground, and clearing bit
  // 5 hides the zone, so nothing is left to hit.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, kDefaultRaycastLayers & ~(1 << 5)));
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, ~(1 << 5)));  // names layer 2
  EXPECT_EQ(hit.gameObject(), ground);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, 1 << kIgnoreRaycastLayer));
  EXPECT_EQ(hit.gameObject(), ground);
  // The mask lets both through, but the last argument drops triggers, so the ray passes the zone.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, kAllLayers, false));
  EXPECT_EQ(hit.gameObject(), ground);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5.0f, 1 << kIgnoreRaycastLayer));  // too short
}

TEST_F(RayTest, HitsReportTheBodyAndThePartOfACompound) {
  GameObject* car = Object("car", {4, 1, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* roof = Object("roof", {0, 1, 0}, &car->transform());
  roof->tag = "carmainframe";
  AddBox(roof, {1, 0.2f, 1});
  GameObject* chassis = Object("chassis", {0, 0, 0}, &car->transform());
  AddBox(chassis, {2, 0.5f, 2});
  RaycastHit hit;
  // The roof's top is at y = 1 + 1 + 0.1 = 2.1 and it covers x from 3.5 to 4.5. The chassis below
  // covers 3 to 5 with its top at 1 + 0.25 = 1.25, so a ray at x = 4.8 misses the roof and hits
  // it.
  ASSERT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), roof);
  EXPECT_EQ(hit.rigidbody, rb);
  ASSERT_TRUE(Physics::Raycast({4.8f, 10, 0}, {0, -1, 0}, hit));  // beside the roof
  EXPECT_EQ(hit.gameObject(), chassis);
  EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);
  // A body's own wheels cast past it.
  ASSERT_TRUE(physics.Raycast({4, 3, 0}, {0, -1, 0}, hit, 10, kDefaultRaycastLayers, true, rb));
  // The ray starts above the roof, so both parts lie in its way. Ignoring the body has to skip all
  // its colliders, not just the first one met.
  EXPECT_EQ(hit.gameObject(), ground);
}

TEST_F(RayTest, OverlapSphereFindsCollidersTouchingIt) {
  GameObject* crate = StaticBox("crate", {3, 0.5f, 0}, {1, 1, 1});
  std::vector<Collider*> found = Physics::OverlapSphere({0, 2.5f, 0}, 0.5f);
  // The sphere spans y from 2 to 3, clear of the ground and the crate, so the zone is the whole
  // result.
  EXPECT_EQ(found, std::vector<Collider*>{zone->GetComponent<BoxCollider>()});
  EXPECT_TRUE(Physics::OverlapSphere({0, 2.5f, 0}, 0.5f, kAllLayers, false).empty());
  // Reaches x = 2.7, past the crate's face at 2.5, while its lowest point just touches the
  // ground's top at y = 0. Touching counts as an overlap.
  found = Physics::OverlapSphere({2.2f, 0.5f, 0}, 0.5f);
  EXPECT_NE(std::find(found.begin(), found.end(), crate->GetComponent<BoxCollider>()), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), ground->GetComponent<BoxCollider>()), found.end());
}

TEST_F(PhysicsTest, MeshCollidersOfTrianglesAndHulls) {
  // A ramp surface of two triangles rising along +x.
  CollisionMesh ramp{{{0, 0, -2}, {4, 2, -2}, {4, 2, 2}, {0, 0, 2}}, {0, 1, 2, 0, 2, 3}};
  GameObject* surface = Object("ramp", {0, 0, 0});
  surface->AddComponent<MeshCollider>()->SetMesh(ramp);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  // The surface rises 2 m over 4 m, so its normal is (-2, 4, 0) / sqrt(20), about (-0.447, 0.894,
  // 0). At x = 2 the height is 1.
  EXPECT_NEAR(hit.normal.x, -0.4472f, 1e-3f);

  CollisionMesh tetra{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3}};
  GameObject* rock = Object("rock", {1, 5, 0});
  auto* hull = rock->AddComponent<MeshCollider>();
  hull->convex = true;
  hull->SetMesh(tetra);
  rock->AddComponent<Rigidbody>();
  Steps(150);
  // The ramp's heights run from 0 to 2. In 3 s of free fall the rock would drop about 44 m, so a
  // position above 0 means the ramp held it.
  EXPECT_GT(rock->transform().Position().y, 0.0f);  // came to rest on the ramp, not through it
  EXPECT_LT(rock->transform().Position().y, 3.0f);
}

TEST(PhysicsSceneFile, FieldsReadFromAFile) {
  // The type names in the JSON can be resolved only once both sets of types are registered, so
  // this comes before BuildObjects.
  RegisterSceneTypes();
  RegisterPhysicsTypes();
  World world;
  Json entries = Json::parse(R"([
    {"name": "Car", "position": [0, 2, 0], "components": [
       {"type": "Rigidbody", "mass": 1500, "drag": 0.05, "constraints": ["FreezePositionZ", "FreezeRotationX"],
        "centerOfMass": [0, -0.3, 0], "collisionDetectionMode": "Continuous"},
       {"type": "BoxCollider", "size": [2, 1, 4], "material": "Rubber"}],
     "children": [{"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true,
        "material": {"dynamicFriction": 0.1, "bounceCombine": "Maximum"}}]},
                  {"name": "Wheel", "components": [{"type": "WheelCollider", "radius": 0.4,
        "suspensionSpring": {"spring": 20000}, "forwardFriction": {"stiffness": 2}}]}]}])");
  auto built = BuildObjects(world, entries, {.file = "test.json"});
  ASSERT_TRUE(built) << built.error();
  GameObject* car = built.value()[0];
  auto* rb = car->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 1500);
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX);
  EXPECT_EQ(rb->CenterOfMass(), Vector3(0, -0.3f, 0));
  EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
  // A material given as a string picks a named preset; the sensor's is given as an object with
  // single fields.
  EXPECT_EQ(car->GetComponent<BoxCollider>()->material.bounciness, 0.8f);
  auto* sensor = car->transform().Find("Sensor")->gameObject().GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger);
  EXPECT_EQ(sensor->material.dynamicFriction, 0.1f);
  EXPECT_EQ(sensor->material.bounceCombine, PhysicMaterialCombine::Maximum);
  // The sensor has no Rigidbody of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(sensor->attachedRigidbody(), rb);
  auto* wheel = car->transform().Find("Wheel")->gameObject().GetComponent<WheelCollider>();
  EXPECT_EQ(wheel->suspensionSpring.spring, 20000);
  // The file sets only the spring: a field left out of a nested object keeps its default.
  EXPECT_EQ(wheel->suspensionSpring.damper, 4500);
  EXPECT_EQ(wheel->forwardFriction.stiffness, 2);

  Json bad = Json::parse(R"([{"name": "X", "components": [{"type": "BoxCollider", "material": "Marshmallow"}]}])");
  auto failed = BuildObjects(world, bad, {.file = "bad.json"});
  ASSERT_FALSE(failed);
  // An unknown material fails the build, and the error has to name it so that the author of a
  // scene can find it.
  EXPECT_NE(failed.error().find("Marshmallow"), std::string::npos);

  // A copy has its own body.
  GameObject* copy = world.Instantiate(*car);
  world.Frame(0.02f);
  // Compared after a frame has run with both cars in the world. The copy must not share the
  // original's simulation state, though it takes over the mass read from the file.
  EXPECT_NE(copy->GetComponent<Rigidbody>()->State(), rb->State());
  EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass, 1500);
}

}  // namespace
}  // namespace zx::test
