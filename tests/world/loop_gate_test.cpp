#include "props_fixture.h"
#include "world/course/course.h"
#include "world/course/course_scene.h"
#include "world/course_props.h"

namespace zx::test {
namespace {

using nlohmann::json;

// The gate at a loop's top closes the way down behind the player's car only: a police car that
// goes round first leaves the loop open for the player coming after it.
TEST_F(PropsTest, ALoopsGateClosesForThePlayersCarNotForAPoliceCar) {
  auto c = course::BuildCourse({{"pieces", json::array({{{"type", "flat"}, {"length", 30}},
                                                        {{"type", "loop"}, {"radius", 8}},
                                                        {{"type", "flat"}, {"length", 30}},
                                                        {{"type", "finish"}}})}});
  ASSERT_TRUE(c.ok()) << c.error();
  auto made = course::Spawn(*world, c.value());
  ASSERT_TRUE(made.ok()) << made.error();
  Steps(2);
  auto* gate = world->FindObjectOfType<LoopGate>();
  ASSERT_NE(gate, nullptr);
  Vector3 top = gate->transform().Position();

  GameObject* police = Car(top - Vector3{6, 0, 0}, 12, "policecar");
  Seconds(1.2f);
  EXPECT_GT(police->transform().Position().x, top.x + 1.5f) << "the police car went through the top";
  EXPECT_FALSE(gate->Closed()) << "the way down stays open for the player";

  Car(top - Vector3{6, 0, 0}, 12);
  Seconds(1.2f);
  EXPECT_TRUE(gate->Closed());
}

}  // namespace
}  // namespace zx::test
