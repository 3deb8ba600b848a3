// Engine services of a world may start other services from inside their own step.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/world.h"

namespace zx {
namespace {

struct Counted : WorldSystem {
  int fixed = 0, before = 0, after = 0;
  void FixedStep(float) override { ++fixed; }
  void BeforeUpdate() override { ++before; }
  void AfterLateUpdate() override { ++after; }
};
struct Late : Counted {
  static constexpr SystemKind kKind = SystemKind::Audio;
};
struct Early : Counted {
  static constexpr SystemKind kKind = SystemKind::Physics;
};

// Starts the other two on its first step, as the physics does when a collision makes the
// world's first particles.
struct Starter : WorldSystem {
  static constexpr SystemKind kKind = SystemKind::Physics;
  World* world = nullptr;
  int fixed = 0;
  void FixedStep(float) override {
    if (fixed++ == 0) {
      world->GetSystem<Early>();
      world->GetSystem<Late>();
    }
  }
};

template <int N>
struct Other : WorldSystem {
  static constexpr SystemKind kKind = SystemKind::Tweens;
};

TEST(WorldSystems, ASystemStartedDuringAStepJoinsFromTheNextWalkOn) {
  World world;
  world.GetSystem<Starter>().world = &world;
  // Room in the list for the newcomers, so a walk over the live list would see them land.
  world.GetSystem<Other<1>>();
  world.GetSystem<Other<2>>();
  world.GetSystem<Other<3>>();
  world.GetSystem<Other<4>>();
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(world.GetSystem<Starter>().fixed, 2);
  EXPECT_EQ(world.GetSystem<Early>().fixed, 1) << "not stepped in the step that started it";
  EXPECT_EQ(world.GetSystem<Late>().fixed, 1);
  EXPECT_EQ(world.GetSystem<Late>().before, 2);
  EXPECT_EQ(world.GetSystem<Late>().after, 2);
}

}  // namespace
}  // namespace zx
