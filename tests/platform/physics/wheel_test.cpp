/*
 * Builds a four-wheeled car on a flat box and checks how its wheel colliders carry, drive, brake
 * and grip it. SetUp steps the simulation before each test, so the tests begin with a car already
 * settled on its springs. They then change torque, velocity or position, step again and read back
 * the wheels and the body.
 */
#include <cmath>

#include "physics_fixture.h"

namespace zx::test {
namespace {

class WheelTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // One unit high and centred at y = -0.5, so the top face lies at y = 0, which the height check
    // at rest counts from.
    ground = StaticBox("ground", {0, -0.5f, 0}, {200, 1, 200});
    GameObject* car = Object("car", {0, 0.8f, 0});
    body = car->AddComponent<Rigidbody>();
    body->mass = 1000;
    AddBox(car, {2, 0.5f, 4});
    for (Vector3 at : {Vector3(-0.9f, 0, 1.5f), Vector3(0.9f, 0, 1.5f), Vector3(-0.9f, 0, -1.5f), Vector3(0.9f, 0, -1.5f)}) {
      auto* w = Object("wheel", at, &car->transform())->AddComponent<WheelCollider>();
      w->radius = 0.35f;
      w->ConfigureVehicleSubsteps(5, 10, 10);
      wheels.push_back(w);
    }
    Steps(100);
  }
  float TotalLoad() const {
    float sum = 0;
    for (WheelCollider* w : wheels) {
      WheelHit hit;
      if (w->GetGroundHit(hit)) sum += hit.force;
    }
    return sum;
  }
  GameObject* ground = nullptr;
  Rigidbody* body = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, SuspensionCarriesTheCarAtRest) {
  for (WheelCollider* w : wheels) {
    ASSERT_TRUE(w->IsGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    // The wheels are mounted within the car's own box, so this also shows that they find the
    // ground and not the body carrying them.
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GT(w->Compression(), 0.5f);  // past the rest point by the weight
    EXPECT_LT(w->Compression(), 1.0f);
  }
  EXPECT_NEAR(TotalLoad(), 1000 * 9.81f, 1000 * 9.81f * 0.05f);
  EXPECT_LT(body->Velocity().Magnitude(), 0.05f);
  // The spring settles where it balances the weight: 0.15 m rest point + 2452 N / 35000 N/m.
  float expectedHeight = 0.35f + 0.3f - (0.15f + 1000 * 9.81f / 4 / 35000);
  // The sum above comes to 0.65 - (0.15 + 0.07), about 0.43.
  EXPECT_NEAR(body->transform().Position().y, expectedHeight, 0.01f);
}

TEST_F(WheelTest, MotorTorqueDrivesForwardAndBrakesStop) {
  for (WheelCollider* w : wheels) w->motorTorque = 400;
  Steps(100);
  Vector3 v = body->Velocity();
  EXPECT_GT(v.z, 2.0f);
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
  // Speed over radius gives rad/s, and 60 / 2π turns that into rpm: 2 m/s is about 55 rpm. The 15%
  // margin leaves room for tyre slip.
  float expectedRpm = v.z / 0.35f * 60 / (2 * mathf::kPi);
  EXPECT_NEAR(wheels[0]->Rpm(), expectedRpm, expectedRpm * 0.15f);
  for (WheelCollider* w : wheels) {
    w->motorTorque = 0;
    w->brakeTorque = 3000;
  }
  Steps(150);
  EXPECT_LT(body->Velocity().Magnitude(), 0.1f);
  EXPECT_NEAR(wheels[0]->Rpm(), 0.0f, 1.0f);
}

TEST_F(WheelTest, SidewaysFrictionStopsASlide) {
  body->SetVelocity({3, 0, 0});
  Steps(60);
  EXPECT_LT(std::fabs(body->Velocity().x), 0.1f);
}

TEST_F(WheelTest, InTheAirTheWheelSpinsFreely) {
  body->transform().SetPosition({0, 20, 0});
  wheels[0]->motorTorque = 50;
  Steps(5);
  EXPECT_FALSE(wheels[0]->IsGrounded());
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  EXPECT_GT(wheels[0]->Rpm(), 10.0f);
  EXPECT_EQ(wheels[0]->Compression(), 0.0f);
  EXPECT_EQ(wheels[0]->Substeps(4.0f), 10);
}

}  // namespace
}  // namespace zx::test
