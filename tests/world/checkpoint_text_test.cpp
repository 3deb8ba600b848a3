#include <string>
#include <vector>

#include "audio/sfx_player.h"
#include "opponents/register.h"
#include "platform/ui/graphic.h"
#include "props_fixture.h"
#include "screens/checkpoint_text.h"
#include "screens/register.h"
#include "vehicle/car_health_handler.h"

namespace zx::test {
namespace {

// The HUD's checkpoint line, from the level HUD prefab.
class CheckpointTextTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    RegisterScreenTypes();
    RegisterOpponentTypes();  // the HUD's opponent indicator
    hud = Prefab("ui/GameCanvas", {0, 0, 0});
    ASSERT_NE(hud, nullptr);
    line = world->FindWithTag("checkpointtext");
    ASSERT_NE(line, nullptr) << "the HUD carries the line, active, for the car to find";
    text = line->GetComponent<Text>();
    script = line->GetComponent<CheckpointTextScript>();
    Steps(1);
  }
  sfxPlayer& sounds() { return *GameData::data->mSFXPlayer; }

  GameObject* hud = nullptr;
  GameObject* line = nullptr;
  Text* text = nullptr;
  CheckpointTextScript* script = nullptr;
};

// Each message shows its line at full strength, a little large, with the effect sound 7 but for
// the back flip; it then fades out evenly over 1.5 s and shrinks back to its size.
TEST_F(CheckpointTextTest, EachMessageShowsItsLineAndFadesItOut) {
  EXPECT_FALSE(text->Enabled()) << "hidden until something is to be said";
  struct Case {
    const char* message;
    const char* line;
    bool sound;
  };
  for (Case c : {Case{"ShowCheckPointText", "Checkpoint!", true}, Case{"ShowFrontFlipText", "Front Flip", true},
                 Case{"ShowBackFlipText", "Back Flip", false}}) {
    SCOPED_TRACE(c.message);
    int played = sounds().playCount;
    line->SendMessage(c.message);
    EXPECT_EQ(text->text, c.line);
    EXPECT_TRUE(text->Enabled());
    EXPECT_TRUE(text->bestFit);
    EXPECT_EQ(sounds().playCount - played, c.sound ? 1 : 0);
    if (c.sound) {
      EXPECT_EQ(sounds().lastPlayed, CheckpointTextScript::kSound);
    }
    EXPECT_FLOAT_EQ(text->color.a, 1);
    EXPECT_FLOAT_EQ(text->outlineColor.a, 1);
    EXPECT_NEAR(line->transform().localScale.x, 1.3f, 1e-5f);
    Seconds(0.75f);
    EXPECT_NEAR(text->color.a, 0.5f, 0.015f);
    EXPECT_NEAR(text->shadowColor.a, 0.5f, 0.015f);
    EXPECT_NEAR(line->transform().localScale.x, 1.15f, 0.01f);
    Seconds(0.8f);
    EXPECT_FALSE(script->fading);
    EXPECT_FLOAT_EQ(text->color.a, 0);
    EXPECT_FLOAT_EQ(line->transform().localScale.x, 1);
  }
}

// Counts the lines asked of the HUD.
class LineSpy : public Behaviour {
  ZX_COMPONENT(LineSpy, Behaviour)
 public:
  int shown = 0;
  static void Describe(TypeBuilder<LineSpy>& t) { t.Message("ShowCheckPointText", &LineSpy::Show); }
  void Show() { ++shown; }
};

// Through a checkpoint, back and through it again: the checkpoint sound both times, the line
// once; a second checkpoint shows it again.
TEST_F(CheckpointTextTest, ACheckpointCrossedTwiceShowsTheLineOnce) {
  auto* spy = line->AddComponent<LineSpy>();
  Volume({20, 0, 0}, {1, 4, 8}, "checkpoint");
  Volume({60, 0, 0}, {1, 4, 8}, "checkpoint");
  GameObject* car = Car({0, 0, 0});
  car->AddComponent<CarHealthHandler>();
  Steps(1);
  auto moveTo = [&](float x) {
    int before = sounds().playCount;
    sounds().lastPlayed = -1;
    car->transform().SetPosition({x, 0, 0});
    Steps(1);
    return sounds().playCount - before;
  };
  EXPECT_EQ(moveTo(20), 2) << "the checkpoint's sound and the line's";
  moveTo(0);
  EXPECT_EQ(moveTo(20), 1) << "again the checkpoint's sound, without the line";
  EXPECT_EQ(sounds().lastPlayed, 5);
  EXPECT_EQ(spy->shown, 1) << "the line once";
  EXPECT_TRUE(GameData::data->checkpointReached);
  moveTo(60);
  EXPECT_EQ(spy->shown, 2) << "a new checkpoint says so again";
}

}  // namespace
}  // namespace zx::test
