#include <cmath>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/ui/animator.h"
#include "props_fixture.h"
#include "world/props/bolt.h"
#include "world/props/moving_props.h"

namespace zx::test {
namespace {

using MovingPropTest = PropsTest;

// Only the car's body starts a bridge leaf; it then rises at its speed until its rotation's z
// reaches the top (about 41 degrees), a mirrored leaf the other way.
TEST_F(MovingPropTest, ABridgeLeafRisesForTheCarsBodyToItsTopAndAMirroredOneTheOtherWay) {
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0 ? "near leaf" : "mirrored leaf");
    GameObject* leaf = Prefab("world/bascule_leaf", {0, 0, 0});
    leaf->transform().localScale = {side, 1, 1};
    auto* bridge = leaf->GetComponent<BasculeBridgeHandler>();
    float approach = -8 * side;  // where its trigger lies, on the road leading to the hinge
    GameObject* other = MovingVolume({approach, 1.5f, 0}, {1, 1, 1}, "car");
    GameObject* wrongSide = MovingVolume({-approach, 1.5f, 0}, {1, 1, 1}, "carmainframe");
    Seconds(0.5f);
    EXPECT_FALSE(bridge->riseUp) << "only the body of the car counts";
    world->Destroy(other);
    world->Destroy(wrongSide);
    GameObject* body = MovingVolume({approach, 1.5f, 0}, {1, 1, 1}, "carmainframe");
    Steps(1);
    EXPECT_TRUE(bridge->riseUp);
    float z0 = leaf->transform().Rotation().z;
    Seconds(1);
    EXPECT_NEAR(leaf->transform().Rotation().z - z0, side * 0.05f, 0.004f) << "riseSpeed a second";
    Seconds(12);
    float z = leaf->transform().Rotation().z;
    EXPECT_NEAR(side * z, BasculeBridgeHandler::kTopZ, 0.002f);
    EXPECT_NEAR(leaf->transform().Rotation().Normalized().w, leaf->transform().Rotation().w, 1e-5f) << "a proper rotation";
    Vector3 tip = leaf->transform().TransformPoint({8, 0, 0});
    EXPECT_GT(tip.y, 4.5f) << "the tip is up";
    Seconds(2);
    EXPECT_NEAR(leaf->transform().Rotation().z, z, 1e-6f) << "and stays there";
    world->Destroy(leaf);
    world->Destroy(body);
    Steps(1);
  }
}

// Anything whose tag merely contains "car" opens the sliding door, a fixed step a frame, to
// `amountToSlide` and no further, either way.
TEST_F(MovingPropTest, TheSlidingDoorOpensForAnythingCarLikeAStepAFrame) {
  struct Case {
    const char* tag;
    bool slideRight;
    bool opens;
  };
  const Case cases[] = {{"car", false, true},     {"policecar", false, true}, {"cablecar", true, true},
                        {"carmainframe", true, true}, {"train", false, false}, {"Untagged", false, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    GameObject* gate = Prefab("world/sliding_door", {x, 0, 0});
    GameObject* door = &gate->transform().Find("Door")->gameObject();
    door->GetComponent<SlidingDoor>()->SlideRight = c.slideRight;
    Steps(1);
    MovingVolume({x - 9, 1.5f, 0}, {1, 1, 1}, c.tag);
    Steps(11);
    float z = door->transform().Position().z;
    float sign = c.slideRight ? -1.0f : 1.0f;
    EXPECT_NEAR(z, c.opens ? sign * 1.0f : 0, 0.11f) << "0.1 a frame";
    Seconds(2);
    z = door->transform().Position().z;
    if (c.opens) {
      EXPECT_NEAR(sign * z, 5.05f, 0.06f) << "open by its amount to slide";
    } else {
      EXPECT_NEAR(z, 0, 1e-5f);
    }
    x += 50;
  }
}

// Anything entering the gate's trigger plays the opening on both leaves.
TEST_F(MovingPropTest, SwingDoorsOpenBothLeavesForAnyArrival) {
  GameObject* gate = Prefab("world/swing_doors", {0, 0, 0});
  auto* left = gate->transform().Find("HingeL/Swing")->gameObject().GetComponent<Animator>();
  auto* right = gate->transform().Find("HingeR/Swing")->gameObject().GetComponent<Animator>();
  Seconds(0.2f);
  EXPECT_EQ(left->CurrentState(), "Closed");
  MovingVolume({-11, 1.5f, 0}, {1, 1, 1}, "Untagged");
  Seconds(1);
  EXPECT_EQ(left->CurrentState(), "Door Open");
  EXPECT_EQ(right->CurrentState(), "Door Open");
  // The leaves have turned away from the road, towards where the car goes.
  Vector3 leftTip = gate->transform().Find("HingeL/Swing/Leaf")->TransformPoint({0, 1, 3});
  Vector3 rightTip = gate->transform().Find("HingeR/Swing/Leaf")->TransformPoint({0, 1, -3});
  EXPECT_GT(leftTip.x, 2.5f);
  EXPECT_GT(rightTip.x, 2.5f);
}

// The forklift runs its lane at 6 m/s, turns round at each end and comes back.
TEST_F(MovingPropTest, TheForkliftShuttlesAlongItsLaneAndTurnsAtTheEnds) {
  GameObject* lane = Prefab("world/forklift", {0, 0, 0});
  GameObject* forklift = &lane->transform().Find("Lane/Forklift")->gameObject();
  auto* move = forklift->GetComponent<ForkliftMove>();
  Seconds(1);
  EXPECT_NEAR(forklift->transform().Position().x, 6, 0.13f) << "6 m/s along the lane";
  EXPECT_TRUE(move->directionRight);
  float yaw0 = forklift->transform().EulerAngles().y;
  Seconds(2.5f);
  EXPECT_NEAR(forklift->transform().Position().x, 20, 1e-3f) << "held at the end while it turns";
  Seconds(3);
  EXPECT_FALSE(move->turn180);
  EXPECT_FALSE(move->directionRight);
  EXPECT_NEAR(std::fabs(mathf::DeltaAngle(forklift->transform().EulerAngles().y, yaw0)), 180, 6) << "turned round";
  EXPECT_LT(forklift->transform().Position().x, 20) << "on its way back";
}

// The hammer swings 85 degrees either way with a period of 2 pi seconds.
TEST_F(MovingPropTest, TheHammerSwingsEightyFiveDegreesEitherWay) {
  GameObject* gate = Prefab("world/hammer", {0, 0, 0});
  Transform& arm = gate->transform().Find("Arm")->gameObject().transform();
  float most = 0, least = 0, mostAt = 0;
  for (int i = 0; i < 350; ++i) {
    Steps(1);
    float a = mathf::DeltaAngle(0, arm.LocalEulerAngles().z);
    if (a > most) {
      most = a;
      mostAt = Time::Now();
    }
    least = std::min(least, a);
  }
  EXPECT_NEAR(most, 85, 0.1f);
  EXPECT_NEAR(least, -85, 0.1f);
  EXPECT_NEAR(mostAt, mathf::kPi / 2, 0.03f);
  EXPECT_NEAR(arm.LocalEulerAngles().x, 0, 1e-3f);
}

// A cone the car hits is kicked away from the point of impact; another car leaves it be.
TEST_F(MovingPropTest, AConeHitByTheCarFliesOff) {
  for (const char* driver : {"car", "policecar"}) {
    SCOPED_TRACE(driver);
    GameObject* cone = Prefab("world/cone", {6, -0.35f, 0});
    cone->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* car = Car({0, 0, 0}, 8, driver);
    Seconds(1);
    bool byPlayer = std::string(driver) == "car";
    EXPECT_EQ(cone->GetComponent<ConeHitHandler>()->amIhit, byPlayer);
    if (byPlayer) {
      EXPECT_GT(SpeedX(cone), SpeedX(car) + 2) << "thrown ahead of the car";
    }
    world->Destroy(cone);
    world->Destroy(car);
    Steps(1);
  }
}

// Hears the tickers' "Slam" beside them.
class SlamSpy : public Behaviour {
  ZX_COMPONENT(SlamSpy, Behaviour)
 public:
  std::vector<std::pair<float, int>> slams;  // time, amount
  static void Describe(TypeBuilder<SlamSpy>& t) { t.Message("Slam", &SlamSpy::Slam); }
  void Slam(int amount) { slams.push_back({Time::Now(), amount}); }
};

// The bolt shuttles for ever, 1.9 s a leg: arriving right it slams the tickers with -25, -35,
// -45, arriving left with 45, 35, 25; each slam swings the ticker and shakes the camera.
TEST_F(MovingPropTest, TheBoltSlamsAtEachEndAndTheTickersSwing) {
  GameObject* cam = world->CreateObject("Main Camera");
  cam->tag = "MainCamera";
  GameObject* bolt = Prefab("world/bolt", {0, 0, 0});
  std::vector<SlamSpy*> spies;
  for (const char* t : {"Ticker1", "Ticker2", "Ticker3"}) {
    spies.push_back(bolt->transform().Find(t)->gameObject().AddComponent<SlamSpy>());
  }
  Transform& block = bolt->transform().Find("Block")->gameObject().transform();
  Transform& ticker = *bolt->transform().Find("Ticker1");
  float start = Time::Now(), blockLeft = block.localPosition.x, blockRight = blockLeft;
  float shake = 0, swing = 0;
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    shake = std::max(shake, std::fabs(cam->transform().Position().x));
    swing = std::max(swing, Angle(ticker.localRotation, Quaternion::Identity()));
    blockRight = std::max(blockRight, block.localPosition.x);
  }
  ASSERT_GE(spies[0]->slams.size(), 4u);
  const int amounts[2][3] = {{-25, -35, -45}, {45, 35, 25}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("slam " + std::to_string(k));
    float previous = k == 0 ? start : spies[0]->slams[k - 1].first;
    EXPECT_NEAR(spies[0]->slams[k].first - previous, 1.9f, 0.05f) << "a leg every 1.9 s";
    for (size_t t = 0; t < 3; ++t) EXPECT_EQ(spies[t]->slams[k].second, amounts[k % 2][t]);
  }
  EXPECT_NEAR(blockRight - blockLeft, 7, 0.01f) << "the block slides the length of its guide";
  EXPECT_GT(swing, 10) << "the paddles swing";
  EXPECT_GT(shake, 0.01f);
  EXPECT_LE(shake, Bolt::kShake + 1e-4f);
  Seconds(1.9f - std::fmod(Time::Now() - start, 1.9f) - 0.3f);  // between two slams
  EXPECT_NEAR(cam->transform().Position().x, 0, 1e-5f) << "the shake leaves the camera where it was";
}

}  // namespace
}  // namespace zx::test
