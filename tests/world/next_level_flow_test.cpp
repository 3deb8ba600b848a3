#include <gtest/gtest.h>

#include <string>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/loading_screen.h"
#include "levels/level_catalogue.h"
#include "levels/level_data_manager.h"
#include "level_fixture.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/widgets.h"
#include "screens/result_screens.h"
#include "vehicle/car_health_handler.h"
#include "world/autopilot.h"

namespace zx::test {
namespace {

class NextLevelTest : public LevelSceneTest {
 protected:
  const CatalogueLevel* Level(int n) {
    const auto& catalogue = LevelCatalogue::Shared();
    return catalogue ? catalogue.value().Level(Theme::EArizona, n) : nullptr;
  }
  // A course of its own for each level of the pair: without one there is nothing to win.
  bool Playable(int from) {
    for (int n : {from, from + 1}) {
      const CatalogueLevel* level = Level(n);
      if (!level || level->layout.empty()) return false;
    }
    return true;
  }

  // Starts level `n` in its own theme scene and carries the car over its finish line.
  void WinLevel(int n) {
    Prefs::SetInt(LoadingScreen::kFirstLaunchKey, 0);
    ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
    levels().CurrentLevel = n;
    ASSERT_TRUE(world->Scenes().LoadNow(Level(n)->scene).ok());
    Frames(2);
    engine().pressingForwardButton = true;
    for (int i = 0; i < 600 && !engine().raceStarted; ++i) Frames(1);
    ASSERT_TRUE(engine().raceStarted);
    GameObject* car = world->FindWithTag("car");
    GameObject* line = world->FindWithTag("finishline");
    ASSERT_TRUE(car && line);
    car->GetComponent<CarHealthHandler>()->OnTriggerEnter(*line->GetComponent<Collider>());
    engine().pressingForwardButton = false;
    auto* success = world->FindObjectOfType<GameSucceededScript>();
    ASSERT_NE(success, nullptr);
    for (int i = 0; i < 600 && !success->IsGameSucceeded(); ++i) Frames(1);
    ASSERT_TRUE(success->IsGameSucceeded()) << "level " << n << " shows its success screen";
  }

  // Presses Next on the success screen and follows the load to the level that comes of it,
  // in a scene of its own or the same one loaded again.
  void PressNext(int to) {
    GameObject* next = world->Find("GameSucceededCanvas/Panel/Buttons/Next");
    ASSERT_NE(next, nullptr);
    next->GetComponent<Button>()->onClick.Invoke();
    auto arrived = [&] {
      auto course = Autopilot::LevelCourse();
      return world->Scenes().ActiveName() == Level(to)->scene && course && course->name == Level(to)->layout &&
             world->FindWithTag("car");
    };
    for (int i = 0; i < 1200 && !arrived(); ++i) Frames(1);
    ASSERT_TRUE(arrived()) << "now in " << world->Scenes().ActiveName();
    Frames(2);
  }
};

// Winning a level and pressing Next starts the one after it: the first level of the next scene
// after a scene's last, or the next course of the same scene, each with its car and a fresh run.
TEST_F(NextLevelTest, NextAfterAWonLevelStartsTheOneAfterIt) {
  int played = 0;
  for (int from : {9, 10, 19, 20}) {
    SCOPED_TRACE("level " + std::to_string(from));
    if (!Playable(from)) continue;
    ++played;
    Boot();
    WinLevel(from);
    PressNext(from + 1);
    EXPECT_EQ(levels().CurrentLevel, from + 1);
    GameObject* car = world->FindWithTag("car");
    ASSERT_NE(car, nullptr) << "the player's car waits at the start";
    EXPECT_NE(world->FindWithTag("finishline"), nullptr);
    EXPECT_FALSE(engine().raceStarted) << "a fresh run, not the one just won";
    EXPECT_FALSE(world->FindObjectOfType<GameSucceededScript>()->IsGameSucceeded());
    engine().pressingForwardButton = true;
    Frames(150);
    EXPECT_TRUE(engine().raceStarted);
    EXPECT_GT(car->transform().Position().x, Autopilot::LevelCourse()->startX + 3) << "and it drives";
  }
  if (played == 0) GTEST_SKIP() << "levels 9 to 11 and 19 to 21 have no courses yet";
}

}  // namespace
}  // namespace zx::test
