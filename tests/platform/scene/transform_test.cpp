/*
 * Checks how local and world values of a transform follow from each other, what a change of parent
 * does to them, and how paths are walked. No frame is run, so the results must be right as soon as
 * a value is set.
 */
#include <gtest/gtest.h>

#include "platform/scene/world.h"

namespace zx {
namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, ChildWorldPoseFollowsParent) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = Quaternion::Euler(0, 90, 0);
  parent->transform().localScale = {2, 2, 2};
  GameObject* child = world.CreateObject("Child", &parent->transform());
  child->transform().localPosition = {0, 0, 1};

  // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), the turn makes
  // it (2, 0, 0), and the parent's place gives (12, 0, 0).
  ExpectVec(child->transform().Position(), {12, 0, 0});
  ExpectVec(child->transform().Forward(), {1, 0, 0});
  ExpectVec(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectVec(child->transform().TransformDirection(Vector3::Forward()), {1, 0, 0});

  child->transform().SetPosition({10, 4, 0});
  // The same way back: less the parent's place it is (0, 4, 0), which the turn about y leaves
  // alone and the scale halves.
  ExpectVec(child->transform().localPosition, {0, 2, 0});
}

TEST(Transform, ReparentingKeepsWorldPoseUnlessAskedNotTo) {
  World world;
  GameObject* a = world.CreateObject("A");
  a->transform().localPosition = {5, 0, 0};
  GameObject* b = world.CreateObject("B");
  b->transform().localPosition = {1, 1, 1};
  b->transform().SetParent(&a->transform());
  ExpectVec(b->transform().Position(), {1, 1, 1});
  ExpectVec(b->transform().localPosition, {-4, 1, 1});
  // With false the local values stay and the object moves instead, so (-4, 1, 1) becomes its world
  // position.
  b->transform().SetParent(nullptr, false);
  ExpectVec(b->transform().Position(), {-4, 1, 1});
}

TEST(Transform, FindWalksPathsAndRefusesCycles) {
  World world;
  GameObject* car = world.CreateObject("Car");
  GameObject* body = world.CreateObject("Body", &car->transform());
  GameObject* wheel = world.CreateObject("WheelFL", &body->transform());
  EXPECT_EQ(car->transform().Find("Body/WheelFL"), &wheel->transform());
  EXPECT_EQ(wheel->transform().Find("../.."), &car->transform());
  EXPECT_EQ(car->transform().Find("Nope"), nullptr);
  // The wheel lies below the car, so this would close a loop; the call leaves the car without a
  // parent.
  car->transform().SetParent(&wheel->transform());
  EXPECT_EQ(car->transform().Parent(), nullptr);
  EXPECT_EQ(world.Find("Car/Body/WheelFL"), wheel);
}

}  // namespace
}  // namespace zx
