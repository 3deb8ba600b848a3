/*
 * Drives the ten Arizona levels from start to finish and checks what became of the things along
 * the way. A log is handed to the level drive as a callback; it notes the props when the car first
 * appears and updates their state on later calls. When the drive returns, the log holds the last
 * state seen, which the test compares with what a good run should leave behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../screens/game_types.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"
#include "vehicle/car_health_handler.h"
#include "world/coins.h"
#include "world/level_drive.h"

namespace zx::test {
namespace {

// What became of a course's boxes, nitro canisters, fireworks and police cars in one drive.
struct PropLog {
  bool seen = false;
  std::vector<Ref<GameObject>> boxes, bonuses;
  std::vector<Ref<fireworskhandler>> fireworks;
  std::vector<Ref<GameObject>> police;
  int boxesLeft = 0, bonusesLeft = 0;
  std::vector<bool> launched;
  std::vector<float> policeFrom, policeTo;  // along x

  void Watch(World& world) {
    if (!seen) {
      // Nothing is recorded until a car exists. The lists are then filled once, so props created
      // later are not followed.
      if (!world.FindWithTag("car")) return;
      seen = true;
      for (GameObject* b : world.FindAllWithTag("box")) boxes.push_back(b);
      for (HitBonusObject* b : world.FindObjectsOfType<HitBonusObject>()) bonuses.push_back(&b->gameObject());
      for (fireworskhandler* f : world.FindObjectsOfType<fireworskhandler>()) fireworks.push_back(f);
      for (GameObject* p : world.FindAllWithTag("policecar")) police.push_back(p);
      launched.assign(fireworks.size(), false);
      for (const Ref<GameObject>& p : police) policeFrom.push_back(p->transform().Position().x);
      policeTo = policeFrom;
    }
    boxesLeft = 0;
    // Recounted from zero on every call, so the final value describes the last look. A box counts
    // as gone whether its object was destroyed or just switched off.
    for (const Ref<GameObject>& b : boxes) boxesLeft += b && b->ActiveSelf();
    bonusesLeft = 0;
    for (const Ref<GameObject>& b : bonuses) bonusesLeft += b && b->ActiveSelf();
    for (size_t i = 0; i < fireworks.size(); ++i) {
      ParticleSystem* p = fireworks[i] ? fireworks[i]->theFireworksparticlesystem.Get() : nullptr;
      // Once set, this stays set, because the particles may have stopped playing by the time the
      // drive ends.
      if (p && p->IsPlaying()) launched[i] = true;
    }
    for (size_t i = 0; i < police.size(); ++i) {
      // A police car that is destroyed keeps its last known position, so the distance it covered
      // can still be measured.
      if (police[i]) policeTo[i] = police[i]->transform().Position().x;
    }
  }
};

class ArizonaPropsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log::SetQuiet(true);
    RegisterSceneGameTypes();
  }
  void SetUp() override { paths::SetContentRoot(SourceDir() / "data"); }
  void TearDown() override { Input::Reset(); }

  // The callback holds the log by reference, so the log must outlive the drive. Each level gets
  // its own folder inside the temporary directory.
  nlohmann::json Drive(int level, PropLog& log) {
    LevelDriveOptions o{{Theme::EArizona, level}, dir.path() / std::to_string(level), 200, true, false,
                        [&log](World& w) { log.Watch(w); }};
    return DriveLevel(o);
  }
  TempDir dir;
};

// The good line of every course breaks its boxes, takes its nitro canister and sets off the
// fireworks at the finish; the police chase is a real one, and the good driver wins it.
TEST_F(ArizonaPropsTest, TheGoodLineBreaksTheBoxesTakesTheNitroAndSetsOffTheFireworks) {
  int courses = 0, chases = 0;
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("arizona:" + std::to_string(level));
    PropLog log;
    nlohmann::json report = Drive(level, log);
    // An assert, since prop counts from an unfinished drive would say little. A report without the
    // entry counts as unfinished.
    ASSERT_TRUE(report.value("finished", false)) << report.dump();
    ++courses;
    EXPECT_EQ(log.boxesLeft, 0) << "of " << log.boxes.size() << " boxes";
    EXPECT_EQ(log.bonusesLeft, 0) << "of " << log.bonuses.size() << " nitro canisters";
    EXPECT_GE(log.fireworks.size(), 1u) << "fireworks at the finish";
    for (size_t i = 0; i < log.fireworks.size(); ++i) EXPECT_TRUE(log.launched[i]) << "fireworks " << i;
    for (size_t i = 0; i < log.police.size(); ++i) {
      // Being present is not enough: the car must have moved more than 150 along x. Chases are
      // counted per police car and summed over the levels, since not every course needs one.
      EXPECT_GT(log.policeTo[i] - log.policeFrom[i], 150) << "police car " << i << " gave chase";
      ++chases;
    }
  }
  EXPECT_EQ(courses, 10);
  EXPECT_GE(chases, 1) << "a police chase somewhere in the ten";
}

}  // namespace
}  // namespace zx::test
