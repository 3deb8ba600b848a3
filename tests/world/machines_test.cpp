#include <cmath>

#include "props_fixture.h"
#include "world/props/machines.h"
#include "world/props/tag_changers.h"

namespace zx::test {
namespace {

using MachineTest = PropsTest;

GameObject* MachineBody(World& world, const std::string& name, Vector3 at, bool kinematic) {
  GameObject* o = world.CreateObject(name);
  o->transform().SetPosition(at);
  auto* body = o->AddComponent<Rigidbody>();
  body->mass = 1000;
  body->useGravity = false;
  body->isKinematic = kinematic;
  body->constraints = RigidbodyConstraints::FreezeRotation;
  o->AddComponent<BoxCollider>()->size = {2, 2, 2};
  return o;
}

// Markers steer the cable car; its push is a constant force in its own frame, along x or, for
// a sideways one, along z, so a 1000 kg cabin gains 7 (or 10) m/s per second of push.
TEST_F(MachineTest, CableCarMarkersSetItsDirectionAndItsPushIsConstant) {
  struct Case {
    const char* marker;
    bool sideways;
    float speedAdjust;
    int direction;
    Vector3 velocity;  // after one second
  };
  const Case cases[] = {
      {"cablecarforward", false, 1, 1, {7, 0, 0}},  {"cablecarforward", false, 2, 1, {14, 0, 0}},
      {"cablecarbackward", false, 1, -1, {-7, 0, 0}}, {"cablecarforward", true, 1, 1, {0, 0, 10}},
      {"cablecarstop", false, 1, 0, {0, 0, 0}},     {"containerup", false, 1, 0, {0, 0, 0}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.marker) + (c.sideways ? " sideways" : ""));
    GameObject* cabin = MachineBody(*world, "Cabin", {x, 10, 0}, false);
    auto* car = cabin->AddComponent<CableCarController>();
    car->isSideWays = c.sideways;
    car->speedAdjust = c.speedAdjust;
    Volume({x, 10, 0}, {4, 4, 4}, c.marker);
    Steps(2);
    EXPECT_EQ(car->cardirection, c.direction);
    Vector3 v0 = cabin->GetComponent<Rigidbody>()->Velocity();
    Seconds(1);
    Vector3 gained = cabin->GetComponent<Rigidbody>()->Velocity() - v0;
    EXPECT_NEAR(gained.x, c.velocity.x, 0.01f);
    EXPECT_NEAR(gained.z, c.velocity.z, 0.01f);
    x += 100;
  }
}

// The crane's markers set its heading and every volume it enters restarts it at its speed;
// the container under it moves with it plus its own markers' way.
TEST_F(MachineTest, TheContainerMovesWithTheCraneAndAsItsMarkersSay) {
  GameObject* craneObject = MachineBody(*world, "Crane", {0, 20, 0}, false);
  craneObject->AddComponent<GantryCraneController>();
  GameObject* box = MachineBody(*world, "Container", {0, 10, 0}, false);
  auto* container = box->AddComponent<GantryContainerControl>();
  container->parent = craneObject;
  auto* craneBody = craneObject->GetComponent<Rigidbody>();
  auto* boxBody = box->GetComponent<Rigidbody>();
  auto near = [](Vector3 a, Vector3 b) { return (a - b).Magnitude() < 0.01f; };

  Volume({0, 20, 0}, {4, 4, 4}, "craneforward");
  Steps(2);
  EXPECT_TRUE(near(craneBody->Velocity(), {3, 0, 0}));
  EXPECT_TRUE(near(boxBody->Velocity(), {3, 0, 0})) << "carried along by the crane";

  struct Step {
    const char* marker;
    Vector3 velocity;
  };
  const Step steps[] = {{"containerdown", {3, -3, 0}}, {"containerright", {3, 0, -3}}, {"containerleft", {3, 0, 3}},
                        {"containerup", {3, 3, 0}},    {"containerstop", {3, 0, 0}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.marker);
    Volume(box->transform().Position(), {8, 4, 4}, s.marker);
    Steps(2);
    EXPECT_TRUE(near(boxBody->Velocity(), s.velocity)) << boxBody->Velocity().x << " " << boxBody->Velocity().y;
  }

  Volume(craneObject->transform().Position(), {4, 4, 4}, "cranebackward");
  Steps(2);
  EXPECT_TRUE(near(craneBody->Velocity(), {-3, 0, 0}));
  EXPECT_TRUE(near(boxBody->Velocity(), {-3, 0, 0}));
  craneBody->SetVelocity(Vector3::Zero());
  Steps(1);
  Volume(craneObject->transform().Position(), {4, 4, 4}, "Untagged");
  Steps(2);
  EXPECT_TRUE(near(craneBody->Velocity(), {-3, 0, 0})) << "any volume it enters sets it going again";
}

// A lifting container crawls off after each change of way and gains a hundredth of full speed
// every step; a stop keeps what it had gained, a new start begins at a crawl again.
TEST_F(MachineTest, ALiftingContainerRampsUpAfterEachStartAndKeepsItsSpeedThroughAStop) {
  GameObject* lift = MachineBody(*world, "Lift", {0, 0, 0}, true);
  lift->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // its own z axis points up
  auto* container = lift->AddComponent<LiftingContainer>();
  Steps(1);
  auto heightAfter = [&](int steps) {
    float y0 = lift->transform().Position().y;
    Steps(steps);
    return lift->transform().Position().y - y0;
  };

  Volume(lift->transform().Position(), {4, 4, 4}, "containerup");
  Steps(1);
  EXPECT_EQ(container->cardirection, 1);
  EXPECT_NEAR(container->speed, LiftingContainer::kCrawl, 1e-6f) << "from a crawl";
  Steps(98);
  EXPECT_LT(container->speed, 1.0f);
  Steps(1);
  EXPECT_GE(container->speed, 0.999f) << "full speed after a hundred steps";
  EXPECT_NEAR(heightAfter(10), 10 * 0.02f * 3, 0.05f) << "3 m/s at full speed, straight up";

  Volume(lift->transform().Position(), {4, 4, 4}, "containerstop");
  Steps(1);
  EXPECT_EQ(container->cardirection, 0);
  EXPECT_NEAR(heightAfter(10), 0, 1e-4f);
  EXPECT_GE(container->speed, 0.999f) << "a stop keeps the speed it had";

  Volume(lift->transform().Position(), {4, 4, 4}, "containerup");
  Steps(1);
  EXPECT_NEAR(container->speed, LiftingContainer::kCrawl, 1e-6f) << "starting again begins at a crawl";

  container->slowDirectionChange = false;
  Steps(120);
  Volume(lift->transform().Position(), {4, 4, 4}, "containerdown");
  Steps(1);
  EXPECT_EQ(container->cardirection, -1);
  EXPECT_GE(container->speed, 0.999f) << "without slow changes it turns round at speed";
  EXPECT_LT(heightAfter(5), -0.25f);
}

// When the car arrives, a tag changer takes its new tag and starts the machine standing in it,
// once: a second car finds it already changed. Both kinds: a cable car and a lifting container.
TEST_F(MachineTest, ATagChangerStartsTheMachineInItOnceWhenTheCarArrives) {
  struct Case {
    const char* tag;
    const char* becomes;
  };
  float x = 0;
  for (Case c : {Case{"changetocablecarforward", "cablecarforward"}, Case{"containerchangetoup", "containerup"}}) {
    SCOPED_TRACE(c.tag);
    bool cable = std::string(c.becomes) == "cablecarforward";
    GameObject* machine = MachineBody(*world, "Machine", {x, 1, 0}, !cable);
    auto* cableCar = cable ? machine->AddComponent<CableCarController>() : nullptr;
    auto* lift = cable ? nullptr : machine->AddComponent<LiftingContainer>();
    if (lift) machine->transform().SetRotation(Quaternion::Euler(-90, 0, 0));
    GameObject* changer = Prefab("world/tag_changer", {x, 1, 0});
    changer->tag = c.tag;
    changer->GetComponent<BoxCollider>()->size = {12, 4, 8};
    Seconds(0.5f);
    auto started = [&] { return cable ? cableCar->cardirection == 1 : lift->cardirection == 1; };
    EXPECT_FALSE(started()) << "standing in the changer is not enough";

    Vector3 home = changer->transform().Position();
    Car({x - 5, 1, 0});  // the car drives into the changer's near end
    EXPECT_EQ(changer->tag, c.becomes);
    EXPECT_NEAR(changer->transform().Position().y, home.y + ChangingTag::kJump, 1e-3f) << "jumped away";
    Seconds(0.2f);
    EXPECT_NEAR(changer->transform().Position().y, home.y, 1e-3f) << "and back";
    EXPECT_TRUE(started());

    Car({x + 5, 1, 0});
    Seconds(0.3f);
    EXPECT_NEAR(changer->transform().Position().y, home.y, 1e-3f) << "a second car finds it changed";
    EXPECT_EQ(changer->tag, c.becomes);
    x += 100;
  }
}

// The swinging kind: it turns from `from` towards `to` at `speed` shares a second, settles at
// `from` three seconds after the car, and keeps its new tag, so it fires only once.
TEST_F(MachineTest, ALeverSwingsOnceAndSettlesBackWithItsNewTag) {
  GameObject* lever = Prefab("world/lever", {0, 0, 3.6f});
  GameObject* arm = &lever->transform().Find("Arm")->gameObject();
  auto* swing = arm->GetComponent<modelRotate>();
  swing->speed = 1;
  Quaternion down = arm->transform().Rotation();
  Quaternion up = lever->transform().Find("Up")->Rotation();
  Steps(5);
  Car({0, 1, 0});
  EXPECT_EQ(arm->tag, "cablecarforward");
  Seconds(0.5f);
  EXPECT_NEAR(Angle(arm->transform().Rotation(), down), 40, 3) << "half way at half a second";
  Seconds(0.8f);
  EXPECT_NEAR(Angle(arm->transform().Rotation(), up), 0, 0.5f);
  Seconds(2);
  EXPECT_NEAR(Angle(arm->transform().Rotation(), down), 0, 1e-3f) << "settled back after three seconds";
  EXPECT_EQ(arm->tag, "cablecarforward");
  EXPECT_FALSE(swing->hasChangedToRotate);
  Car({2, 1, 0});
  Seconds(0.5f);
  EXPECT_NEAR(Angle(arm->transform().Rotation(), down), 0, 1e-3f) << "a second car does not swing it again";
}

}  // namespace
}  // namespace zx::test
