#include <functional>

#include "cameras/car_camera.h"
#include "level_fixture.h"
#include "platform/ui/graphic.h"
#include "screens/racing_timer.h"
#include "world/autopilot.h"

namespace zx::test {
namespace {

// A first launch goes straight to the first level, which tours the course before the car may
// move. Gas held through the tour, as a player holds a key, starts the race once the tour
// is over, and the race clock shows the time from then on.
TEST_F(LevelSceneTest, GasHeldThroughTheFirstLevelsTourStartsTheRaceAndTheClockShowsIt) {
  struct Case {
    const char* name;
    int pressAt;  // frame of the press, counted from the loading screen
    std::function<void(World&)> press;
  };
  const Case cases[] = {
      {"a key held from the loading screen on", 0,
       [](World&) { Input::SetAction(Action::Gas, true, PressSource::Script); }},
      {"a key pressed during the tour", 300, [](World&) { Input::SetAction(Action::Gas, true, PressSource::Script); }},
      {"the careless driver", 60, [](World& w) { w.CreateObject("Driver")->AddComponent<Autopilot>()->careless = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    ASSERT_TRUE(world->Scenes().LoadNow("LoadingScene").ok());
    bool toured = false;
    int frame = 0;
    for (; frame < 60 * 40; ++frame) {
      if (frame == c.pressAt) c.press(*world);
      world->Frame(1.0f / 60);
      bool touring = GameData::data && engine().disableCarControl && world->Scenes().ActiveName() == "_Scenes/Theme01";
      if (frame == c.pressAt && c.pressAt > 0) {
        EXPECT_TRUE(touring) << "the press comes during the tour";
      }
      toured |= touring;
      if (toured && !engine().disableCarControl) break;
    }
    ASSERT_TRUE(toured) << "the first level tours the course";
    ASSERT_GT(frame, c.pressAt) << "the tour lasts past the press";
    GameObject* car = world->FindWithTag("car");
    ASSERT_NE(car, nullptr);
    float startX = car->transform().Position().x;
    Frames(180);
    EXPECT_TRUE(engine().raceStarted);
    EXPECT_GT(car->transform().Position().x, startX + 10) << "the car drives off, not spinning its wheels on the spot";
    EXPECT_GT(engine().secondsSinceRaceStart, 2.5f);
    auto* timer = world->FindObjectOfType<RacingTimer>();
    ASSERT_NE(timer, nullptr) << "the HUD's clock is up";
    ASSERT_TRUE(timer->timerText);
    EXPECT_TRUE(timer->timerText->Enabled());
    EXPECT_EQ(timer->timerText->text, RacingTimer::Format(engine().secondsSinceRaceStart));
  }
}

}  // namespace
}  // namespace zx::test
