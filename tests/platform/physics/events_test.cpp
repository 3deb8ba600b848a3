/*
 * Drives small scenes through a fixed number of 0.02 s steps and checks what the physics reports:
 * trigger enters and exits, collision details, bouncing, friction, fast bodies and colliders that
 * scripts switch off or move. Objects come from the fixture's helpers, and an EventLog on either
 * side of a pair records the tags or collisions its object receives, so both views of one event
 * can be compared. The step counts are chosen from speed times time, so changing a size, speed or
 * start position usually means working out the count again. Tests that loop over cases destroy
 * their objects before the next case starts.
 */
#include <cmath>

#include "physics_fixture.h"

namespace zx::test {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // The zone spans -1 to 1 on each axis, and the distances in the tests below are worked out
    // from that.
    zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->tag = "zone";
    zoneLog = zone->AddComponent<EventLog>();
  }
  Rigidbody* Mover(const Vector3& at, const Vector3& velocity) {
    Rigidbody* rb = BodySphere("mover", at, 0.25f);
    rb->gameObject().tag = "mover";
    rb->useGravity = false;
    moverLog = rb->gameObject().AddComponent<EventLog>();
    // The body takes one step at rest at its start position before it gets its speed. A mover
    // placed inside the zone may therefore have logged its enter before the test's own steps
    // begin.
    Steps(1);
    rb->SetVelocity(velocity);
    return rb;
  }
  GameObject* zone = nullptr;
  EventLog* zoneLog = nullptr;
  EventLog* moverLog = nullptr;
};

TEST_F(TriggerTest, PassingThroughEntersAndExitsOnceEach) {
  Mover({-3, 0, 0}, {5, 0, 0});
  // From x = -3 at 5 m/s the 0.25 m sphere first touches the zone at x = -1.25, after 0.35 s (18
  // steps), and leaves it at x = 1.25, after 0.85 s (43 steps). Sixty steps end near x = 3, with
  // room to spare.
  Steps(60);  // 6 m: through the 2 m zone and out
  EXPECT_EQ(zoneLog->enters, std::vector<std::string>{"mover"});
  EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"mover"});
  EXPECT_EQ(moverLog->enters, std::vector<std::string>{"zone"});
  EXPECT_EQ(moverLog->exits, std::vector<std::string>{"zone"});
  // Meeting a trigger must give trigger events alone, with no collision beside them.
  EXPECT_TRUE(zoneLog->collisions.empty());
}

TEST_F(TriggerTest, DestroyingABodyInsideExitsOnce) {
  // Starts at rest inside the zone, so the enter has to come from the overlap itself and not from
  // crossing a face.
  Rigidbody* rb = Mover({0, 0, 0}, {0, 0, 0});
  Steps(3);
  ASSERT_EQ(zoneLog->enters.size(), 1u);
  // Neither rb nor moverLog may be used after this, as both belong to the destroyed object. The
  // check reads the zone's log, which holds the tag as text.
  world.Destroy(&rb->gameObject());
  Steps(3);
  EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"mover"});
}

TEST_F(TriggerTest, DisablingTheTriggerOrDeactivatingTheBodyExitsAtOnce) {
  Rigidbody* rb = Mover({0, 0, 0}, {0, 0, 0});
  Steps(2);
  ASSERT_EQ(moverLog->enters.size(), 1u);
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  // No step runs between the switch and these checks: both sides must have been told of the exit
  // by the time SetEnabled returns.
  EXPECT_EQ(moverLog->exits, std::vector<std::string>{"zone"});
  EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"mover"});
  Steps(2);
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  // Switching the trigger back on over a body that is still inside counts as a fresh enter, the
  // second one.
  Steps(2);
  EXPECT_EQ(moverLog->enters.size(), 2u);
  rb->gameObject().SetActive(false);
  EXPECT_EQ(zoneLog->exits.size(), 2u);
  // The exit was already reported by SetActive, so further steps must not report it again, nor any
  // new enter for the inactive body.
  Steps(3);
  EXPECT_EQ(zoneLog->enters.size(), 2u);
  EXPECT_EQ(zoneLog->exits.size(), 2u);
}

TEST_F(TriggerTest, ABodysOwnTriggerMeetsOtherTriggersAndStatics) {
  // A trigger part of a body (like a car's pick-up volume) meets a static trigger and a
  // static solid, and never its own body.
  GameObject* car = Object("car", {-4, 0, 0});
  car->tag = "car";
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  // The solid box and the larger sensor below share a centre, so they overlap all the time. If a
  // body met its own trigger, carLog would hold more than the two zone entries expected at the
  // end.
  AddBox(car, {1, 1, 1});
  GameObject* sensor = Object("sensor", {0, 0, 0}, &car->transform());
  sensor->tag = "carsensor";
  AddBox(sensor, {1.5f, 1.5f, 1.5f}, true);
  auto* carLog = car->AddComponent<EventLog>();
  Steps(1);
  rb->SetVelocity({4, 0, 0});
  // At 4 m/s for 0.8 s the car goes from x = -4 to about -0.8. The sensor's front, 0.75 m ahead of
  // the centre, reaches the zone's face at -1 after 2.25 m, and the solid box's front after 2.5 m.
  // Both are still inside at the end.
  Steps(40);
  // The log sits on the car, yet it also receives the enter of the child sensor. Each part that
  // meets the zone counts separately.
  EXPECT_EQ(carLog->enters, (std::vector<std::string>{"zone", "zone"}));  // solid part and sensor
  ASSERT_GE(zoneLog->enters.size(), 2u);
  EXPECT_NE(std::find(zoneLog->enters.begin(), zoneLog->enters.end(), "carsensor"), zoneLog->enters.end());
}

TEST_F(PhysicsTest, CompoundBodyReportsThePartThatTouchedAndTheClosingSpeed) {
  GameObject* ground = StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40});
  ground->tag = "ground";
  auto* groundLog = ground->AddComponent<EventLog>();
  GameObject* car = Object("car", {0, 5.0f, 0});
  car->tag = "car";
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1200;
  GameObject* shell = Object("shell", {0, 0.6f, 0}, &car->transform());
  // The shell spans 0.3 to 0.9 m above the car's origin and the floor -0.3 to 0.3 m, so only the
  // floor can touch flat ground.
  shell->tag = "carmainframe";
  AddBox(shell, {1.8f, 0.6f, 4});
  GameObject* floor = Object("floor", {0, 0, 0}, &car->transform());
  floor->tag = "carbottom";
  AddBox(floor, {2, 0.6f, 4.4f});
  auto* carLog = car->AddComponent<EventLog>();

  // The floor's underside starts 4.7 m above the ground.
  float drop = 5.0f - 0.3f;
  // From v² = 2gh: sqrt(2 * 9.81 * 4.7) is about 9.6 m/s, reached after 0.98 s or 49 steps, so 60
  // steps include the landing. One step changes the speed by about 0.2 m/s, which the 5% tolerance
  // below covers.
  float closing = std::sqrt(2 * 9.81f * drop);
  Steps(60);
  ASSERT_EQ(carLog->collisions.size(), 1u);
  const Collision& c = carLog->collisions[0];
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
  // The names swap between the two types. In a Collision, collider is the other side and
  // otherCollider the receiver's own part; in a ContactPoint, thisCollider is the receiver's own
  // and otherCollider the other side.
  EXPECT_EQ(c.otherCollider->tag(), "carbottom");
  ASSERT_FALSE(c.contacts.empty());
  for (const ContactPoint& p : c.contacts) {
    EXPECT_EQ(p.thisCollider->tag(), "carbottom");
    EXPECT_EQ(p.otherCollider->tag(), "ground");
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
  }
  EXPECT_NEAR(c.relativeVelocity.Magnitude(), closing, closing * 0.05f);
  EXPECT_GT(c.relativeVelocity.y, 0.0f);  // the ground comes up at the car

  ASSERT_EQ(groundLog->collisions.size(), 1u);
  const Collision& g = groundLog->collisions[0];
  // Seen from the ground, gameObject is the child part that touched, while rigidbody is the one on
  // the parent car. The normal and the relative velocity have the opposite sign to the car's view.
  EXPECT_EQ(g.gameObject->tag, "carbottom");
  EXPECT_EQ(g.rigidbody, rb);
  EXPECT_EQ(g.contacts[0].otherCollider->tag(), "carbottom");
  EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);

  // Resting on the ground does not report the contact again.
  Steps(50);
  EXPECT_EQ(carLog->collisions.size(), 1u);
}

TEST_F(PhysicsTest, BounceOnlyAboveTheThreshold) {
  struct Case { float height; bool bounces; };
  // Impact speeds 1.4 m/s and 5.4 m/s, either side of the 2 m/s threshold.
  const Case cases[] = {{0.1f, false}, {1.5f, true}};
  for (const Case& c : cases) {
    GameObject* ground = StaticBox("ground", {0, -0.5f, 0}, {10, 1, 10});
    // Ground and ball both get a bounciness of 1, which stays 1 whether averaged, multiplied or
    // taken as minimum or maximum. The threshold alone then decides whether the ball bounces.
    ground->GetComponent<BoxCollider>()->material = {"", 0.5f, 0.5f, 1.0f};
    Rigidbody* ball = BodySphere("ball", {0, 0.5f + c.height, 0}, 0.5f);
    ball->GetComponent<SphereCollider>()->material = {"", 0.5f, 0.5f, 1.0f};
    float best = 0;
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      // Keeps the highest upward speed seen. It starts at 0, so a ball that only falls and rests
      // leaves it there. The 1.5 m drop takes about 28 steps, which leaves the rebound well within
      // the 60.
      best = std::max(best, ball->Velocity().y);
    }
    float impact = std::sqrt(2 * 9.81f * c.height);
    if (c.bounces) {
      EXPECT_GT(best, impact * 0.7f) << c.height;
    } else {
      EXPECT_LT(best, 0.2f) << c.height;
    }
    // The next case builds its ground and ball in the same place, so these must be gone at once.
    world.DestroyImmediate(ground);
    world.DestroyImmediate(&ball->gameObject());
  }
  // The ball's underside is again 0.1 m up, so it lands at the 1.4 m/s that did not bounce above.
  // With the threshold at 0.5 it must.
  Physics::bounceThreshold = 0.5f;
  GameObject* ground = StaticBox("ground", {0, -0.5f, 0}, {10, 1, 10});
  ground->GetComponent<BoxCollider>()->material = {"", 0.5f, 0.5f, 1.0f};
  Rigidbody* ball = BodySphere("ball", {0, 0.6f, 0}, 0.5f);
  ball->GetComponent<SphereCollider>()->material = {"", 0.5f, 0.5f, 1.0f};
  float best = 0;
  for (int i = 0; i < 30; ++i) {
    Steps(1);
    best = std::max(best, ball->Velocity().y);
  }
  // The threshold is static and outlives this test's world. It is put back before the check, to
  // the 2 m/s that the cases above rely on.
  Physics::bounceThreshold = 2.0f;
  EXPECT_GT(best, 0.5f);
}

TEST_F(PhysicsTest, MaterialsCombineByTheStrongerRule) {
  using C = PhysicMaterialCombine;
  struct Case { float a; C ma; float b; C mb; float expected; };
  // When the two sides name different rules, one rule wins for the pair: Minimum over Average,
  // Multiply over Minimum (0.5 * 0.6 = 0.3) and Maximum over Average. The stronger rule stands
  // first in some cases and second in another, so argument order must not matter.
  const Case cases[] = {{0.2f, C::Average, 0.6f, C::Average, 0.4f}, {0.2f, C::Minimum, 0.6f, C::Average, 0.2f},
                        {0.5f, C::Multiply, 0.6f, C::Minimum, 0.3f}, {0.2f, C::Average, 0.6f, C::Maximum, 0.6f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CombinePhysicValues(c.a, c.ma, c.b, c.mb), c.expected);

  // Ice on ice slides much further than rubber on rubber.
  auto slide = [&](PhysicMaterial m) {
    GameObject* ground = StaticBox("ground", {0, -0.5f, 0}, {100, 1, 10});
    ground->GetComponent<BoxCollider>()->material = m;
    Rigidbody* box = BodyBox("box", {0, 0.5f, 0}, {1, 1, 1});
    box->GetComponent<BoxCollider>()->material = m;
    // Lets the box settle into contact before it is pushed.
    Steps(5);
    box->SetVelocity({5, 0, 0});
    Steps(100);
    float x = box->transform().Position().x;
    world.DestroyImmediate(ground);
    world.DestroyImmediate(&box->gameObject());
    return x;
  };
  float ice = slide({"ice", 0.05f, 0.05f, 0, C::Multiply, C::Multiply});
  float rubber = slide({"rubber", 1.0f, 1.0f, 0, C::Maximum, C::Maximum});
  // Ice multiplies to 0.05 * 0.05 = 0.0025, so in 2 s the box hardly slows and covers nearly 10 m.
  // Rubber takes the maximum, 1.0, and stops after about 25 / (2 * 9.81) = 1.3 m.
  EXPECT_GT(ice, 3 * rubber);
}

TEST_F(PhysicsTest, AFastBodyDoesNotTunnelThroughAThinRamp) {
  struct Case { CollisionDetectionMode mode; bool stopsAbove; };
  // The discrete case is the control: it shows that this speed and ramp really do let a body
  // through, so the continuous case proves something.
  const Case cases[] = {{CollisionDetectionMode::Continuous, true}, {CollisionDetectionMode::Discrete, false}};
  for (const Case& c : cases) {
    GameObject* ramp = StaticBox("ramp", {0, 0, 0}, {20, 0.5f, 20});
    ramp->transform().SetRotation(Quaternion::Euler(0, 0, 10));
    GameObject* car = Object("car", {0, 5.6f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1200;
    rb->useGravity = false;
    rb->collisionDetectionMode = c.mode;
    AddBox(Object("shell", {0, 0.25f, 0}, &car->transform()), {2, 0.5f, 4});
    AddBox(Object("floor", {0, -0.25f, 0}, &car->transform()), {2, 0.5f, 4});
    Steps(1);
    rb->SetVelocity({0, -80, 0});  // the thin side first: 1.6 m per step
    // Unhindered, ten steps would carry the car 16 m down, from 5.6 to about -10.4, far past both
    // limits checked below.
    Steps(10);
    float y = car->transform().Position().y;
    if (c.stopsAbove) {
      EXPECT_GT(y, 0.0f) << "continuous";
    } else {
      EXPECT_LT(y, -1.0f) << "discrete is expected to miss the ramp here";
    }
    world.DestroyImmediate(ramp);
    world.DestroyImmediate(car);
  }
}

TEST_F(PhysicsTest, DisablingAColliderRemovesItFromContactsAtOnce) {
  GameObject* shelf = StaticBox("shelf", {0, -0.5f, 0}, {4, 1, 4});
  Rigidbody* box = BodyBox("box", {0, 0.5f, 0}, {1, 1, 1});
  Steps(20);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.02f);
  shelf->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 3.0f, kAllLayers));
  Steps(30);
  // The box was resting when its support vanished and must start to fall by itself. Free fall over
  // 0.6 s is about 1.8 m, which would take it to about -1.3.
  EXPECT_LT(box->transform().Position().y, -0.5f);
}

TEST_F(PhysicsTest, ScriptMovesOfStaticCollidersAndBodiesAreTakenIn) {
  GameObject* wall = StaticBox("wall", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  wall->transform().SetPosition({10, 0, 0});
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
  // The old place must be empty too: a moved static may not leave its shape behind.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, kAllLayers));

  Rigidbody* rb = BodySphere("ball", {0, 50, 0}, 0.5f);
  Steps(5);
  rb->transform().SetPosition({20, 30, 0});  // a teleport keeps the velocity
  Vector3 v = rb->Velocity();
  Steps(1);
  EXPECT_NEAR(rb->transform().Position().x, 20.0f, 1e-4f);
  // The step is expected to move the body by its mean speed, v.y less half a step's gain. With v.y
  // near -0.98 that is about 21.6 mm; using the speed at the end of the step would give 23.5 mm
  // and miss the 1 mm tolerance.
  EXPECT_NEAR(rb->transform().Position().y, 30.0f + (v.y - 9.81f * 0.02f * 0.5f) * 0.02f, 1e-3f);
}

}  // namespace
}  // namespace zx::test
