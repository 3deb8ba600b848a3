// Statics and body parts that scripts move by writing Transform fields directly: the physics
// compares the transforms' values, so every way of moving them is seen, and only at the
// points where it was seen before (each query, each fixed step).
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace zx::test {
namespace {

class ScriptMoveTest : public PhysicsTest {
 protected:
  // A static box as the child of a plain object, the way a course piece holds its colliders.
  GameObject* holder = nullptr;
  GameObject* part = nullptr;

  void SetUp() override {
    holder = Object("piece", {0, 0, 0});
    part = Object("part", {0, 0, 0}, &holder->transform());
    AddBox(part, {2, 1, 2});
    Steps(2);
  }

  bool HitsDownAt(float x, float z, RaycastHit& hit) {
    return physics.Raycast({x, 10, z}, {0, -1, 0}, hit, 50, kDefaultRaycastLayers, true);
  }
};

TEST_F(ScriptMoveTest, ABoxMovedByItsFieldsBetweenStepsIsWhereTheRayLooks) {
  RaycastHit hit;
  ASSERT_TRUE(HitsDownAt(0, 0, hit));
  EXPECT_FALSE(HitsDownAt(10, 0, hit));
  part->transform().localPosition = {10, 0, 0};  // a plain field write, no setter
  Steps(1);
  ASSERT_TRUE(HitsDownAt(10, 0, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  EXPECT_FALSE(HitsDownAt(0, 0, hit));
}

TEST_F(ScriptMoveTest, MovingTheParentMovesTheStaticChild) {
  RaycastHit hit;
  holder->transform().localPosition.x = 20;  // one component of the parent's field
  Steps(1);
  ASSERT_TRUE(HitsDownAt(20, 0, hit));
  EXPECT_FALSE(HitsDownAt(0, 0, hit));
  // Turned a quarter about y: the 2 x 2 top still covers the centre, now under a raised parent.
  holder->transform().localRotation = Quaternion::Euler(0, 90, 0);
  holder->transform().localPosition.y = 3;
  Steps(1);
  ASSERT_TRUE(HitsDownAt(20, 0, hit));
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
}

TEST_F(ScriptMoveTest, TheFirstQueryAfterAStepSeesAMoveMadeSinceTheStep) {
  RaycastHit hit;
  Steps(1);
  part->transform().localPosition = {-6, 0, 0};
  ASSERT_TRUE(HitsDownAt(-6, 0, hit));  // no step in between
  EXPECT_FALSE(HitsDownAt(0, 0, hit));
}

TEST_F(ScriptMoveTest, MovedAwayAndBackLeavesItWhereItStarted) {
  RaycastHit hit;
  part->transform().localPosition = {8, 0, 0};
  Steps(1);
  ASSERT_TRUE(HitsDownAt(8, 0, hit));
  part->transform().localPosition = {0, 0, 0};
  Steps(1);
  ASSERT_TRUE(HitsDownAt(0, 0, hit));
  EXPECT_FALSE(HitsDownAt(8, 0, hit));
  Steps(3);  // and it stays there once nothing changes
  ASSERT_TRUE(HitsDownAt(0, 0, hit));
  EXPECT_FALSE(HitsDownAt(8, 0, hit));
}

TEST_F(ScriptMoveTest, ScalingTheParentResizesTheStaticBox) {
  RaycastHit hit;
  EXPECT_FALSE(HitsDownAt(1.5f, 0, hit));
  holder->transform().localScale = {2, 1, 2};
  Steps(1);
  ASSERT_TRUE(HitsDownAt(1.5f, 0, hit));
  holder->transform().localScale = Vector3::One();
  Steps(1);
  EXPECT_FALSE(HitsDownAt(1.5f, 0, hit));
}

TEST_F(ScriptMoveTest, ABallLandsOnAPlatformMovedUnderItAndReportsTheContact) {
  // The platform waits off to the side; the ball falls where it is not.
  holder->transform().localPosition = {30, 0, 0};
  Steps(1);
  Rigidbody* ball = BodySphere("ball", {0, 4, 0}, 0.5f);
  auto* log = ball->gameObject().AddComponent<EventLog>();
  Steps(10);
  EXPECT_TRUE(log->collisions.empty());
  // Slid under the ball by a field write while it falls.
  holder->transform().localPosition = {0, 0, 0};
  Steps(100);
  ASSERT_FALSE(log->collisions.empty());
  EXPECT_EQ(&log->collisions.front().gameObject->transform(), &part->transform());
  EXPECT_NEAR(ball->transform().Position().y, 1.0f, 0.05f);
}

TEST_F(ScriptMoveTest, APartOfABodyMovedByItsFieldsIsWhereTheRayLooks) {
  Rigidbody* rb = BodyBox("body", {0, 20, 0}, {1, 1, 1});
  rb->isKinematic = true;
  GameObject* arm = Object("arm", {5, 0, 0}, &rb->transform());
  AddBox(arm, {1, 1, 1});
  Steps(2);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({5, 30, 0}, {0, -1, 0}, hit, 50, kDefaultRaycastLayers, true));
  EXPECT_EQ(hit.collider->gameObject().name, "arm");
  arm->transform().localPosition = {-5, 0, 0};
  Steps(1);
  ASSERT_TRUE(physics.Raycast({-5, 30, 0}, {0, -1, 0}, hit, 50, kDefaultRaycastLayers, true));
  EXPECT_EQ(hit.collider->gameObject().name, "arm");
  EXPECT_FALSE(physics.Raycast({5, 30, 0}, {0, -1, 0}, hit, 50, kDefaultRaycastLayers, true));
}

TEST_F(ScriptMoveTest, ATriggerMovedOntoAStillBodyReportsTheEnter) {
  Rigidbody* ball = BodySphere("ball", {0, 0.5f + 0.5f + 0.001f, 0}, 0.5f);
  auto* log = ball->gameObject().AddComponent<EventLog>();
  GameObject* zone = StaticBox("zone", {40, 1, 0}, {2, 2, 2}, true);
  zone->tag = "zone";
  Steps(30);
  EXPECT_TRUE(log->enters.empty());
  zone->transform().localPosition = {0, 1, 0};
  Steps(2);
  ASSERT_EQ(log->enters.size(), 1u);
  EXPECT_EQ(log->enters.front(), "zone");
}

}  // namespace
}  // namespace zx::test
