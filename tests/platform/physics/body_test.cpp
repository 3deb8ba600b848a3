/*
 * Runs rigid bodies in a small world and compares their motion with values worked out by hand. A
 * test creates bodies, sets their fields, advances fixed steps of 0.02 s and reads back pose and
 * velocity. Many tests take one step before they set a velocity or apply a force, so that the body
 * is built first. The last test makes its own worlds and asks for bit-equal results instead of a
 * tolerance.
 */
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

namespace zx::test {
namespace {

// The formula gives 4.905 m after one second. The drop may differ by one percent, about 0.05 m, as
// stepwise integration is not exact, while the speed must match closely.
TEST_F(PhysicsTest, FallingBodyFollowsTheAnalyticDrop) {
  Rigidbody* rb = BodySphere("ball", {0, 100, 0}, 0.5f);
  Steps(50);  // one second
  float drop = 100.0f - rb->transform().Position().y;
  float expected = 0.5f * 9.81f * 1.0f;
  EXPECT_NEAR(drop, expected, expected * 0.01f);
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.01f);
}

TEST_F(PhysicsTest, GravityCanBeChangedOrSwitchedOffPerBody) {
  Rigidbody* floating = BodySphere("floating", {0, 10, 0}, 0.5f);
  floating->useGravity = false;
  Rigidbody* moon = BodySphere("moon", {5, 10, 0}, 0.5f);
  // Gravity is set for the whole world, so moon reaches 1.62 m/s after one second, while floating
  // must not move because of its own flag.
  physics.SetGravity({0, -1.62f, 0});
  Steps(50);
  EXPECT_FLOAT_EQ(floating->transform().Position().y, 10.0f);
  EXPECT_NEAR(moon->Velocity().y, -1.62f, 0.001f);
  EXPECT_EQ(Physics::Gravity(), Vector3(0, -1.62f, 0));
}

TEST_F(PhysicsTest, DragScalesVelocityAndSpinEveryStep) {
  struct Case { float drag; int steps; float factor; };
  // factor = max(0, 1 - drag * dt) per step
  const Case cases[] = {{25, 1, 0.5f}, {25, 3, 0.125f}, {5, 10, std::pow(0.9f, 10)}, {80, 1, 0.0f}, {0, 5, 1.0f}};
  for (const Case& c : cases) {
    Rigidbody* rb = BodySphere("b", {0, 0, 0}, 0.5f);
    rb->useGravity = false;
    rb->drag = c.drag;
    rb->angularDrag = c.drag;
    Steps(1);  // built
    // The velocities are set after the building step, so exactly c.steps steps of drag act on
    // them.
    rb->SetVelocity({8, 0, 0});
    rb->SetAngularVelocity({0, 4, 0});
    Steps(c.steps);
    EXPECT_NEAR(rb->Velocity().x, 8 * c.factor, 1e-4f) << "drag " << c.drag << " steps " << c.steps;
    EXPECT_NEAR(rb->AngularVelocity().y, 4 * c.factor, 1e-4f) << "drag " << c.drag;
    // The next case puts its sphere in the same place, and a leftover body would collide with it.
    world.DestroyImmediate(&rb->gameObject());
  }
}

// The body is tilted and already moving on its axes when the locks go on, so they must stop
// existing motion as well as new pushes. Its own axes differ from the world axes, which shows that
// the locks refer to the world.
TEST_F(PhysicsTest, LocksHoldTheirAxesOfATumblingBody) {
  Rigidbody* rb = BodyBox("tumbler", {1, 20, -2}, {1, 2, 3});
  rb->transform().SetRotation(Quaternion::Euler(10, 20, 30));
  rb->angularDrag = 0;
  Steps(1);
  rb->SetVelocity({3, 1, -2});
  rb->SetAngularVelocity({2, 3, 4});
  Steps(5);
  const Vector3 start = rb->transform().Position();
  const Quaternion startRotation = rb->transform().Rotation();
  auto locks = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
               RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;
  rb->constraints = locks;
  // The y and z parts of this torque must have no effect, while the x part keeps the body turning.
  rb->AddTorque({50, 70, 90}, ForceMode::Impulse);
  Steps(40);
  Vector3 p = rb->transform().Position();
  EXPECT_EQ(p.x, start.x);
  EXPECT_EQ(p.z, start.z);
  // Forty steps are 0.8 s, in which a body falls about 3.1 m from near rest, well past the 1 m
  // asked for.
  EXPECT_LT(p.y, start.y - 1.0f);  // y is free and it falls
  // Multiplying by the inverse on the right gives the turn since the start in world axes. A pure
  // turn about x has no y or z part.
  Quaternion delta = rb->transform().Rotation() * startRotation.Inverse();
  EXPECT_NEAR(delta.y, 0.0f, 1e-5f);
  EXPECT_NEAR(delta.z, 0.0f, 1e-5f);
  EXPECT_GT(std::fabs(delta.x), 0.1f);  // still turning about x
  EXPECT_EQ(rb->AngularVelocity().y, 0.0f);
  EXPECT_EQ(rb->AngularVelocity().z, 0.0f);

  // The set is readable and restorable: with the locks gone it moves on every axis again.
  EXPECT_EQ(rb->constraints, locks);
  rb->constraints = RigidbodyConstraints::None;
  // A change of 5 m/s over five steps moves the body about 0.5 m, so 0.1 m leaves a wide margin.
  rb->AddForce({5, 0, 5}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_GT(rb->transform().Position().x, start.x + 0.1f);
  EXPECT_GT(rb->transform().Position().z, start.z + 0.1f);
}

TEST_F(PhysicsTest, FreezeAllKeepsPoseUnderForces) {
  Rigidbody* rb = BodyBox("still", {0, 5, 0}, {1, 1, 1});
  rb->constraints = RigidbodyConstraints::FreezeAll;
  Steps(1);
  Vector3 p = rb->transform().Position();
  // The point lies off the centre at {0, 5, 0}, so this impulse would both push and turn a free
  // body. Gravity is on as well, and the pose must still be exactly equal.
  rb->AddForceAtPosition({100, 100, 100}, {0.5f, 5.5f, 0}, ForceMode::Impulse);
  Steps(10);
  EXPECT_EQ(rb->transform().Position(), p);
  EXPECT_EQ(rb->transform().Rotation(), Quaternion::Identity());
}

// Torque is arm cross force: {0, 0.5, 0} x {1, 0, 0} = {0, 0, -0.5}. Gravity and angular drag are
// off so that this impulse alone sets the spin.
TEST_F(PhysicsTest, ForceAboveTheCentreTipsTheTopTheWayOfTheForce) {
  Rigidbody* rb = BodyBox("block", {0, 0, 0}, {1, 1, 1});
  rb->useGravity = false;
  rb->angularDrag = 0;
  Steps(1);
  // Pushing the top towards +x turns up towards right: a negative turn about +z.
  rb->AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
  Steps(10);
  EXPECT_GT(rb->Velocity().x, 0.0f);
  EXPECT_LT(rb->AngularVelocity().z, 0.0f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb->AngularVelocity().y, 0.0f, 1e-6f);
  // Ten steps at 3 rad/s turn the block by about 0.6 rad, less than half a turn, so the sign of
  // Up().x still shows the direction.
  EXPECT_GT(rb->transform().Up().x, 0.0f);
  // Impulse 1 at arm 0.5 on a unit cube of inertia 1/6: spin 3 rad/s.
  EXPECT_NEAR(rb->AngularVelocity().z, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, PointVelocityAddsSpinCrossArm) {
  Rigidbody* rb = BodySphere("spinner", {2, 3, 4}, 0.5f);
  rb->useGravity = false;
  rb->angularDrag = 0;
  Steps(1);
  rb->SetVelocity({1, 0, 0});
  rb->SetAngularVelocity({0, 0, 2});
  Vector3 centre = rb->WorldCenterOfMass();
  // The spin adds {0, 0, 2} x {1, 0, 0} = {0, 2, 0} to the linear velocity. No step runs in
  // between, so values just set must be readable at once.
  Vector3 v = rb->GetPointVelocity(centre + Vector3(1, 0, 0));
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.y, 2.0f, 1e-5f);  // a turn about +z carries +x towards +y
  EXPECT_NEAR(v.z, 0.0f, 1e-5f);
  // Here the spin adds {-2, 0, 0}, which turns the 1 m/s along x into -1.
  Vector3 above = rb->GetPointVelocity(centre + Vector3(0, 1, 0));
  EXPECT_NEAR(above.x, -1.0f, 1e-5f);
}

TEST_F(PhysicsTest, CentreOfMassAndInertiaComeFromTheCollidersAndCanBeSet) {
  GameObject* car = Object("car", {0, 10, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 100;
  AddBox(Object("low", {0, -0.5f, 0}, &car->transform()), {2, 1, 4});
  AddBox(Object("high", {0, 0.5f, 0}, &car->transform()), {2, 1, 4});
  // The two slabs touch at the car's origin and together fill one box, so the centre lies at zero.
  // This is read before any step, so the query itself must already take in the child colliders.
  EXPECT_NEAR(rb->CenterOfMass().y, 0.0f, 1e-5f);
  // A 2 x 2 x 4 box of 100 kg.
  Vector3 inertia = rb->InertiaTensor();
  EXPECT_NEAR(inertia.x, 100.0f / 12 * (4 + 16), 0.5f);
  EXPECT_NEAR(inertia.y, 100.0f / 12 * (4 + 16), 0.5f);
  EXPECT_NEAR(inertia.z, 100.0f / 12 * (4 + 4), 0.5f);

  // Values set by hand must survive a step and not be worked out from the colliders again.
  rb->SetCenterOfMass({0, -0.5f, 0});
  rb->SetInertiaTensor(inertia * 0.5f);
  Steps(1);
  EXPECT_EQ(rb->CenterOfMass(), Vector3(0, -0.5f, 0));
  // The car falls but does not turn, so the world offset equals the local one.
  EXPECT_NEAR(rb->WorldCenterOfMass().y, car->transform().Position().y - 0.5f, 1e-4f);
  EXPECT_EQ(rb->InertiaTensor(), inertia * 0.5f);
  // The reset goes back to the centre given by the colliders, as before the manual value.
  rb->ResetCenterOfMass();
  EXPECT_NEAR(rb->CenterOfMass().y, 0.0f, 1e-5f);
}

// The platform is 0.25 m and the box 0.5 m high above its centre, so a box centre at 0.75 starts
// exactly in contact. The box is moved by that contact alone.
TEST_F(PhysicsTest, KinematicMoverCarriesABoxRestingOnIt) {
  Rigidbody* platform = BodyBox("platform", {0, 0, 0}, {6, 0.5f, 6});
  platform->isKinematic = true;
  Rigidbody* box = BodyBox("box", {0, 0.75f, 0}, {1, 1, 1});
  Steps(25);  // settle
  float startY = box->transform().Position().y;
  Vector3 at = platform->transform().Position();
  for (int i = 0; i < 100; ++i) {
    at += Vector3(0.02f, 0, 0);  // 1 m/s
    // The target is set before each step, so the platform covers 0.02 m in 0.02 s and reports 1
    // m/s. After 100 steps it has moved 2 m; the box may lag or slip by up to 0.15 m.
    platform->MovePosition(at);
    Steps(1);
  }
  EXPECT_NEAR(platform->transform().Position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(platform->Velocity().x, 1.0f, 1e-3f);
  EXPECT_NEAR(box->transform().Position().x, 2.0f, 0.15f);
  EXPECT_NEAR(box->transform().Position().y, startY, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicBodiesOutOfItsWay) {
  Rigidbody* pusher = BodyBox("pusher", {0, 0.5f, 0}, {1, 1, 1});
  pusher->isKinematic = true;
  Rigidbody* box = BodyBox("box", {1.5f, 0.5f, 0}, {1, 1, 1});
  box->useGravity = false;
  Steps(1);
  // Moving the Transform of a kinematic body also sweeps it along.
  for (int i = 0; i < 50; ++i) {
    // A shift of 0.04 m a step is 2 m/s. The faces start 0.5 m apart, so contact comes after about
    // 13 steps and the rest of the loop pushes.
    pusher->transform().SetPosition(pusher->transform().Position() + Vector3(0.04f, 0, 0));
    Steps(1);
  }
  // The centres of touching unit boxes are 1 m apart, so 0.95 allows 5 cm of overlap.
  EXPECT_GT(box->transform().Position().x, pusher->transform().Position().x + 0.95f);
  EXPECT_GT(box->Velocity().x, 1.0f);
}

// The bodies lie 1, 3 and 6 m from the blast with a radius of 5, giving 8 m/s, 4 m/s and nothing.
// Distance counts to the centre of a body, not to its surface.
TEST_F(PhysicsTest, ExplosionPushesAwayWithLinearFallOff) {
  const Vector3 centre{0, 0, 0};
  Rigidbody* near = BodySphere("near", {1, 0, 0}, 0.25f);
  Rigidbody* mid = BodySphere("mid", {0, 0, -3}, 0.25f);
  Rigidbody* far = BodySphere("far", {0, 6, 0}, 0.25f);
  for (Rigidbody* rb : {near, mid, far}) rb->useGravity = false;
  Steps(1);
  for (Rigidbody* rb : {near, mid, far}) rb->AddExplosionForce(10, centre, 5, 0, ForceMode::Impulse);
  Steps(1);
  // Impulse 10 on 1 kg scaled by 1 - d / 5.
  EXPECT_NEAR(near->Velocity().x, 10 * (1 - 1.0f / 5), 1e-4f);
  EXPECT_NEAR(mid->Velocity().z, -10 * (1 - 3.0f / 5), 1e-4f);
  EXPECT_EQ(far->Velocity(), Vector3::Zero());
  // The default mode is a force over one step.
  near->SetVelocity({});
  // The blast is 2 m below with a radius of 4, so half of the 100 acts upward. Over 0.02 s on 1 kg
  // that makes 1 m/s, and clearing the velocity first removes the earlier blast.
  near->AddExplosionForce(100, near->WorldCenterOfMass() - Vector3(0, 2, 0), 4);
  Steps(1);
  EXPECT_NEAR(near->Velocity().y, 100 * 0.5f * 0.02f, 1e-4f);
}

// The four modes give 0.05, 0.2, 2.5 and 10 m/s: mass divides in Force and Impulse, and the step
// length multiplies in Force and Acceleration.
TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
  struct Case { ForceMode mode; float dv; };
  // 10 units on a 4 kg body over a 0.02 s step.
  const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 4},
                        {ForceMode::Acceleration, 10 * 0.02f},
                        {ForceMode::Impulse, 10.0f / 4},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    Rigidbody* rb = BodySphere("b", {0, 0, 0}, 0.5f, 4);
    rb->useGravity = false;
    Steps(1);
    // This first push comes before the rotation and must end up along world z, so the local
    // direction is resolved when the call is made and not in the step. The second push, after the
    // turn, goes along x, and both speeds are checked at the end.
    rb->AddRelativeForce({0, 0, 10}, c.mode);  // local forward, turned to world +x
    rb->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    rb->AddRelativeForce({0, 0, 10}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().z, c.dv, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(rb->Velocity().x, c.dv, 1e-4f) << static_cast<int>(c.mode);
    world.DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(PhysicsTest, SleepingBodyWakesOnForceAndOnTouch) {
  StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* rb = BodyBox("box", {0, 0.5f, 0}, {1, 1, 1});
  Rigidbody* other = BodyBox("other", {4, 0.5f, 0}, {1, 1, 1});
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 0, 1}, ForceMode::Impulse);
  // The wake-up must show at once, before the next step.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(rb->transform().Position().z, 0.01f);

  // The first box was pushed along z, 4 m away, so this one must have slept on.
  ASSERT_TRUE(other->IsSleeping());
  Rigidbody* ball = BodySphere("ball", {4, 3, 0}, 0.3f);
  // The ball has to fall 1.7 m before it touches the box, which takes about 0.59 s, and 30 steps
  // are 0.6 s. A higher start or fewer steps would end the test before contact.
  Steps(30);
  (void)ball;
  EXPECT_FALSE(other->IsSleeping());
}

// Folds position and rotation of the bodies into one number. The raw bits are used, so even a
// difference in the last place, or between 0 and -0, changes the input. The order of the bodies
// counts too, and the unsigned product wraps by definition.
uint64_t Hash(const std::vector<Rigidbody*>& bodies) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (Rigidbody* rb : bodies) {
    Vector3 p = rb->transform().Position();
    Quaternion q = rb->transform().Rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  return h;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameResult) {
  // Each run builds a new World and destroys it on return, so the second starts without bodies or
  // contacts of the first.
  auto run = [] {
    World world;
    GameObject* ground = world.CreateObject("ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->AddComponent<BoxCollider>()->size = {30, 1, 30};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
      GameObject* o = world.CreateObject("b");
      // The bodies start in a narrow, tilted stack, body 5 for example at {0.7, 5, 1.2}, so that
      // they strike one another as they fall.
      o->transform().localPosition = {static_cast<float>(i % 4) * 0.7f, 1.0f + i * 0.8f, static_cast<float>(i % 3) * 0.6f};
      o->transform().localRotation = Quaternion::Euler(i * 7.0f, i * 13.0f, i * 3.0f);
      if (i % 2) {
        o->AddComponent<BoxCollider>();
      } else {
        o->AddComponent<SphereCollider>();
      }
      bodies.push_back(o->AddComponent<Rigidbody>());
    }
    // These are 3 s of simulation. The highest body starts at 9.8 m and needs about 1.4 s to fall,
    // so the result includes many contacts, where a dependence on order would show.
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);
    return Hash(bodies);
  };
  uint64_t first = run();
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace zx::test
