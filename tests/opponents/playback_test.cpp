/*
 * Checks how a recorded drive, a list of timed points, is replayed by an opponent car and how the
 * player's own is sampled. The Follow tests call the ghost functions directly with a clock value
 * and a car's state, so the expected numbers can be worked out by hand. The DriveTest ones run
 * cars in a level, where a step is 0.02 s, and read back position, pedals and velocity. World,
 * script, engine() and tracks() are shared within a test, so the order of starting the race,
 * stepping and checking decides what is seen.
 */
#include <cmath>

#include "drive_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace zx::test {
namespace {

// Follow() alone, on a drive of three points: (0, 0) at 1 s, (10, 0) at 2 s, (20, 5) at 3 s.
class Follow : public ::testing::Test {
 protected:
  zx::Drive drive{{0, 0, 1, 0, true, false, false}, {10, 0, 2, 0, false, false, true}, {20, 5, 3, 90, true, true, false}};
};

TEST_F(Follow, AClockOnAPointMakesThatPointTheNext) {
  // NextPoint() gives the first point whose time is not before the clock, so at exactly 2 s it is
  // still point 1.
  EXPECT_EQ(ghost::NextPoint(drive, 0.5f), 0u);
  EXPECT_EQ(ghost::NextPoint(drive, 1.0f), 0u);
  EXPECT_EQ(ghost::NextPoint(drive, 1.5f), 1u);
  EXPECT_EQ(ghost::NextPoint(drive, 2.0f), 1u);
  EXPECT_EQ(ghost::NextPoint(drive, 2.0001f), 2u);
  EXPECT_EQ(ghost::NextPoint(drive, 3.0f), 2u);
}

TEST_F(Follow, AimsAtTheMiddleOfTheNextLegByItsMiddleTime) {
  struct Case {
    float T;
    Vector3 velocity;  // with deltaSpeed 1 the car takes the aim's velocity at once
  };
  // The car is at (3, 0), and the velocity is the way to the aim divided by the time left. At 1.5
  // s the aim (15, 2.5) is one second ahead, giving (12, 2.5); at 2 s it is half a second ahead,
  // giving (24, 5).
  const Case cases[] = {
      // next = 1: the middle of (10, 0) and (20, 5) at 2.5 s.
      {1.5f, {(15 - 3) / 1.0f, (2.5f - 0) / 1.0f, 0}},
      // On point 1 itself: next is 1, half a second to the middle.
      {2.0f, {(15 - 3) / 0.5f, 2.5f / 0.5f, 0}},
      // On the last point the path goes on as the last leg went: the middle of (20, 5) and
      // (30, 10), at 3.5 s.
      {3.0f, {(25 - 3) / 0.5f, 7.5f / 0.5f, 0}},
  };
  for (const Case& c : cases) {
    // The z velocity of 4 goes in to show that it is dropped. Kept, it would carry the ghost out
    // of its lane.
    ghost::Steer s = ghost::Follow(drive, c.T, {3, 0, 7}, {1, 1, 4}, Vector3::Up(), 1);
    ASSERT_TRUE(s.velocitySet) << c.T;
    EXPECT_NEAR(s.velocity.x, c.velocity.x, 1e-4f) << c.T;
    EXPECT_NEAR(s.velocity.y, c.velocity.y, 1e-4f) << c.T;
    EXPECT_EQ(s.velocity.z, 0) << "the lane is kept";
  }
  ghost::Steer part = ghost::Follow(drive, 1.5f, {3, 0, 7}, {1, 1, 0}, Vector3::Up(), 0.15f);
  EXPECT_NEAR(part.velocity.x, 1 + (12 - 1) * 0.15f, 1e-4f) << "a frame goes deltaSpeed of the way";
}

TEST_F(Follow, TakesThePedalsOfTheNearerPoint) {
  // At half way the effects already show the next point while the drivetrain still gets the last.
  ghost::Steer before = ghost::Follow(drive, 1.4f, {}, {}, Vector3::Up(), 0.15f);
  // Steer carries the pedals twice: gasFlag and brakeFlag for the effects, accel and brake for the
  // drivetrain. Point 0 has the gas and point 1 the brake, so at the exact middle brakeFlag and
  // accel are set together. The two pairs break the tie differently and can't be merged.
  ghost::Steer half = ghost::Follow(drive, 1.5f, {}, {}, Vector3::Up(), 0.15f);
  ghost::Steer after = ghost::Follow(drive, 1.6f, {}, {}, Vector3::Up(), 0.15f);
  EXPECT_TRUE(before.gasFlag && before.accel && !before.brakeFlag && !before.brake);
  EXPECT_TRUE(!half.gasFlag && half.brakeFlag && half.accel && !half.brake);
  EXPECT_TRUE(!after.gasFlag && after.brakeFlag && !after.accel && after.brake);
}

TEST_F(Follow, BlendsTheHeadingAndKeepsTheCarsSideUp) {
  // Half way from heading 0 to 90: 45 degrees up.
  ghost::Steer upright = ghost::Follow(drive, 2.5f, {}, {}, Vector3::Up(), 0.15f);
  ASSERT_TRUE(upright.turned);
  EXPECT_NEAR(std::atan2(upright.look.y, upright.look.x) * 57.29578f, 45, 1e-3f);
  EXPECT_GT(upright.up.y, 0);
  // The up axis passed in only chooses the side: the new one is perpendicular to the look
  // direction either way.
  ghost::Steer onRoof = ghost::Follow(drive, 2.5f, {}, {}, Vector3::Down(), 0.15f);
  EXPECT_LT(onRoof.up.y, 0) << "a car on its roof stays on its roof";
  EXPECT_NEAR(Dot(onRoof.up, onRoof.look), 0, 1e-5f);
}

TEST_F(Follow, RepeatedClockValuesLeaveTheVelocityAlone) {
  zx::Drive stuck{{0, 0, 1, 0}, {5, 0, 1, 0}};
  // Both points are at 1 s, so the middle of their leg is too, and the time left to the aim is
  // zero. velocitySet tells the caller that there is no velocity to apply.
  ghost::Steer s = ghost::Follow(stuck, 1, {}, {4, 2, 0}, Vector3::Up(), 0.15f);
  EXPECT_FALSE(s.velocitySet) << "no aim lies in the future, and none is divided by zero";
  EXPECT_TRUE(std::isfinite(s.velocity.x) && std::isfinite(s.velocity.y));
}

TEST_F(Follow, AStrayCarIsBroughtBackToWhereTheRecordedCarWas) {
  struct Case {
    float T;
    Vector3 at, kept;
  };
  // Distance is measured in x and y only. (8, -4) is off by (3, -4), which is 5 m long; cut to the
  // 0.25 m leash it becomes (0.15, -0.2), hence (5.15, -0.2). (5.2, 0.1) is about 0.22 m off and
  // stays.
  const Case cases[] = {
      // Half way from (0, 0) to (10, 0): the recorded car was at (5, 0).
      {1.5f, {5.2f, 0.1f, 3}, {5.2f, 0.1f, 3}},  // near enough: left alone
      {1.5f, {5, 2, 3}, {5, 0.25f, 3}},           // 2 m above: pulled down to the leash, lane kept
      {1.5f, {8, -4, 3}, {5.15f, -0.2f, 3}},      // pulled straight towards it
      {0.5f, {0, 1, 3}, {0, 0.25f, 3}},           // before the first point: the first point
      {2.0f, {10, 1, 3}, {10, 0.25f, 3}},         // on a point: that point
  };
  for (const Case& c : cases) {
    Vector3 kept = ghost::KeepWithin(drive, c.T, c.at, 0.25f);
    EXPECT_NEAR(kept.x, c.kept.x, 1e-4f) << c.T;
    EXPECT_NEAR(kept.y, c.kept.y, 1e-4f) << c.T;
    EXPECT_EQ(kept.z, c.kept.z) << c.T;
  }
}

// Playback on the opponent car, in a level.

TEST_F(DriveTest, TheGhostReplaysADriveInItsLaneAndShowsItsPedals) {
  GameObject& ghost = Ghost(Straight(15, 6), 2.0f);
  auto* car = ghost.GetComponent<CarController>();
  Steps(50);
  EXPECT_NEAR(ghost.transform().Position().x, 0, 0.05f) << "held at the start until the race runs";
  StartRace();
  Steps(150);  // 3 s
  Vector3 p = ghost.transform().Position();
  // 15 m/s for 3 s makes 45 m, and the tolerance is a tenth of a second of travel.
  EXPECT_NEAR(p.x, 45, 1.5f);
  EXPECT_NEAR(p.z, 2 + kGhostLane, 1e-4f);
  EXPECT_TRUE(car->isGhostGasOn);
  EXPECT_TRUE(car->drivetrain()->simulatedGhostDrive);
  EXPECT_TRUE(car->drivetrain()->userForward);
  EXPECT_EQ(ghost.tag, "ghostcar");
}

TEST_F(DriveTest, AnEmptyDriveDoesNothing) {
  auto made = InstantiatePrefab(*world, "cars/opponent");
  ASSERT_TRUE(made.ok()) << made.error();
  GameObject& opponent = *made.value();
  opponent.transform().SetPosition({0, 1, 0});
  opponent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* car = opponent.GetComponent<CarController>();
  StartRace();
  Steps(100);
  EXPECT_TRUE(car->KeepStillUntilStart);
  EXPECT_NEAR(opponent.transform().Position().x, 0, 0.05f);
  EXPECT_FALSE(car->isGhostGasOn || car->drivetrain()->simulatedGhostDrive || car->drivetrain()->userForward);
}

TEST_F(DriveTest, AFinishedDriveCoastsWithThePedalsUp) {
  GameObject& ghost = Ghost(Straight(15, 1));
  auto* car = ghost.GetComponent<CarController>();
  auto* body = ghost.GetComponent<Rigidbody>();
  StartRace();
  // 45 steps are 0.9 s, still inside the drive. The next 15 end at 1.2 s, past it, and give the
  // speed that the coasting is measured against.
  Steps(45);
  ASSERT_TRUE(car->isGhostGasOn);
  float lane = ghost.transform().Position().z;
  Steps(15);  // past the last point at 1 s
  float speed = body->Velocity().x;
  EXPECT_GT(speed, 10);
  Steps(50);
  EXPECT_FALSE(car->isGhostGasOn || car->isGhostBrakeOn || car->drivetrain()->userForward);
  EXPECT_LT(body->Velocity().x, speed) << "nothing steers it: it rolls out";
  EXPECT_GT(ghost.transform().Position().x, 20) << "and keeps going";
  EXPECT_NEAR(ghost.transform().Position().z, lane, 1e-4f);
}

TEST_F(DriveTest, AGhostOnItsRoofStaysOnItsRoof) {
  zx::Drive upsideDown = Straight(5, 4, 3.0f);
  GameObject& ghost = Ghost(upsideDown);
  // The roll of 180 turns the car over without changing where its nose points, so Forward() must
  // still be +x at the end.
  ghost.transform().SetRotation(Quaternion::Euler(0, 90, 180));
  StartRace();
  float lowest = 1;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    lowest = std::min(lowest, -ghost.transform().Up().y);
  }
  EXPECT_GT(lowest, 0.99f) << "its up axis points down the whole way";
  EXPECT_NEAR(ghost.transform().Position().x, 15, 1.0f);
  EXPECT_NEAR(ghost.transform().Forward().x, 1, 1e-3f);
}

TEST_F(DriveTest, ThePlayersCarDrivesThroughTheGhostAsIfItWereNotThere) {
  // Runs the same 200 frames of gas with or without a ghost and returns where the player ended and
  // how fast. Both cars are destroyed afterwards so that the next run starts on an empty road.
  auto drive = [&](bool withGhost) {
    GameObject& player = PlaceCar("cars/charger", {0, 1, 0});
    if (withGhost) {
      // Parked in the player's lane a little ahead, and on the player's car later.
      zx::Drive parked{{12, 0.45f, 0, 0, false, false, true}, {12, 0.45f, 60, 0, false, false, true}};
      // A lane of -kGhostLane cancels the offset a ghost gets and puts it at z = 0, in the
      // player's path.
      Ghost(parked, -kGhostLane);
    }
    // The script goes by absolute frame numbers, so a fresh one is filled from the current frame
    // for each run.
    script = ScriptedInput();
    script.Hold(Time::FrameCount() + 1, Time::FrameCount() + 200, Action::Gas);
    Steps(200);
    Vector3 at = player.transform().Position();
    Vector3 v = player.GetComponent<Rigidbody>()->Velocity();
    world->Destroy(&player);
    if (GameObject* g = world->FindWithTag("ghostcar")) world->Destroy(g);
    Steps(1);
    return std::pair{at, v};
  };
  auto [aloneAt, aloneV] = drive(false);
  ASSERT_GT(aloneAt.x, 20) << "the player passes the ghost's place";
  engine().LevelRestartPressed();
  auto [withAt, withV] = drive(true);
  EXPECT_NEAR(withAt.x, aloneAt.x, 1e-3f);
  EXPECT_NEAR(withAt.y, aloneAt.y, 1e-3f);
  EXPECT_NEAR(withV.x, aloneV.x, 1e-3f);
}

TEST_F(DriveTest, TheGhostIsSeeThroughAndCastsNoShadow) {
  GameObject& ghost = Ghost(Straight(10, 2));
  Steps(1);
  auto renderers = ghost.GetComponentsInChildren<MeshRenderer>();
  ASSERT_GT(renderers.size(), 4u) << "body and wheels are drawn";
  for (MeshRenderer* r : renderers) {
    EXPECT_FALSE(r->castShadows) << r->gameObject().name;
    for (const Material& m : r->materials) {
      EXPECT_EQ(m.blend, BlendMode::Alpha) << r->gameObject().name;
      EXPECT_LT(m.color.a, 0.5f) << r->gameObject().name;
    }
  }
}

// Sampling the player's drive.

TEST_F(DriveTest, ThePlayersDriveIsSampledEveryTenthOfASecondUntilTheFinish) {
  GameObject& player = PlaceCar("cars/charger", {0, 1, 0});
  Steps(30);
  ASSERT_TRUE(tracks().recording) << "a new recording when the player's car starts";
  EXPECT_TRUE(tracks().recording->empty()) << "nothing is sampled before the race";
  script.Hold(Time::FrameCount() + 1, Time::FrameCount() + 1000, Action::Gas);
  Steps(100);  // 2 s
  const zx::Drive& d = *tracks().recording;
  // Two seconds at a tenth each give 20 points, or 21 with one at the start. At the longest gap
  // allowed below, 0.121 s, about 17 fit.
  ASSERT_GE(d.size(), 17u);
  ASSERT_LE(d.size(), 21u);
  for (size_t i = 1; i < d.size(); ++i) {
    EXPECT_NEAR(d[i].t - d[i - 1].t, 0.1f, 0.021f) << i;
    EXPECT_GT(d[i].x, d[i - 1].x - 1e-3f) << i;
  }
  EXPECT_TRUE(d.back().g && !d.back().b && !d.back().n);
  EXPECT_NEAR(d.back().x, player.transform().Position().x, 2.0f);

  // Nose straight down: heading -90.
  auto* body = player.GetComponent<Rigidbody>();
  // Kinematic, so that physics can't turn the car out of this pose during the 0.2 s given for a
  // new sample.
  body->isKinematic = true;
  player.transform().SetRotation(Quaternion::Euler(90, 90, 0));
  Steps(10);
  EXPECT_NEAR(tracks().recording->back().a, -90, 1e-3f);

  script.Add(Time::FrameCount() + 1, Action::Gas, false);
  Steps(2);
  engine().recordWinnerTime();
  // Read before another step runs, so the closing point is not counted yet.
  size_t atFinish = tracks().recording->size();
  Steps(50);
  ASSERT_EQ(tracks().recording->size(), atFinish + 1) << "one more point closes the drive, then none";
  EXPECT_FLOAT_EQ(tracks().recording->back().t, engine().raceWinnerTime);
}

TEST_F(DriveTest, OnlyThePlayersCarIsSampled) {
  Ghost(Straight(10, 2));
  Steps(2);
  EXPECT_FALSE(tracks().recording) << "a replaying car records nothing";
}

}  // namespace
}  // namespace zx::test
