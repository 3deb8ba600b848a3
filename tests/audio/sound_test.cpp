/*
 * Drives the car's engine and skid sounds and the interface sounds one frame at a time, reading
 * pitch, playing state and playback time back from the sources. Inputs such as revs, gas pedal,
 * race flag and time scale are set first, then a frame must run before the sources show the
 * change. The engine tests enter a level for its car, while the skid test builds a bare one.
 */
#include "../screens/run_fixture.h"
#include "audio/sfx_player.h"
#include "audio/sound_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "vehicle/drivetrain.h"

namespace zx::test {
namespace {

// Sounds on OpenAL's null output: sources play, pitch and stop as they would on a device.
class SoundTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    ASSERT_TRUE(world->GetSystem<AudioSystem>().Ready()) << "no OpenAL null output";
  }
};

TEST_F(SoundTest, EnginePitchFollowsTheRevs) {
  EnterLevel();
  auto* sound = world->FindWithTag("car")->GetComponent<SoundController>();
  ASSERT_NE(sound, nullptr);
  Drivetrain& drivetrain = *sound->drivetrain;
  drivetrain.SetEnabled(false);  // the revs stay where the test puts them
  engine().raceStarted = true;
  struct Case { float revs; bool gas; float engine, accelerating; };
  // Pitch rises with the share of full revs: at 0 the engine source plays at 0.5 and at 1 it
  // reaches 1.6, while the accelerating source goes from 1.0 to 1.7 and plays only with the gas
  // pressed.
  for (Case c : {Case{0, false, 0.5f, 1.0f}, Case{1, true, 1.6f, 1.7f}}) {
    drivetrain.rpm = c.revs * drivetrain.maxRPM;
    engine().pressingForwardButton = c.gas;
    Frames(1);
    EXPECT_NEAR(sound->EngineSource()->AppliedPitch(), c.engine, 1e-4f) << c.revs;
    EXPECT_NEAR(sound->AcceleratingSource()->AppliedPitch(), c.accelerating, 1e-4f) << c.revs;
    EXPECT_EQ(sound->AcceleratingSource()->IsPlaying(), c.gas);
  }
}

TEST_F(SoundTest, SkidRequestsEveryOtherStepKeepOneSkid) {
  auto* sound = world->CreateObject("Car")->AddComponent<SoundController>();
  engine().raceStarted = true;  // without a race the skid is silenced
  Frames(1);
  float heard = 0;
  for (int step = 0; step < 60; ++step) {
    // Even steps ask for the skid and odd steps ask to stop it, as wheels that disagree would. A
    // single stop request must not cut the sound, and playback time may not drop, which would mean
    // a restart.
    if (step % 2 == 0) {
      sound->PlaySkidSound();
    } else {
      sound->StopSkidSound();
    }
    Frames(1);
    ASSERT_TRUE(sound->SkidSource()->IsPlaying()) << "cut at step " << step;
    ASSERT_GE(sound->SkidSource()->PlaybackTime(), heard) << "restarted at step " << step;
    heard = sound->SkidSource()->PlaybackTime();
  }
  for (int step = 0; step < 8; ++step) {
    sound->StopSkidSound();
    Frames(1);
  }
  EXPECT_FALSE(sound->SkidSource()->IsPlaying()) << "stops once no wheel asks for a tenth of a second";
}

TEST_F(SoundTest, InterfaceSoundsAreSilentInTheFirstSecond) {
  sfxPlayer& sfx = *GameData::data->mSFXPlayer;
  // The clock must still be inside the silent start here, or the first request would be heard.
  ASSERT_LT(Time::Now(), sfxPlayer::kSilentStart);
  sfx.PlaySound(0);
  EXPECT_FALSE(sfx.clips[0]->IsPlaying());
  FramesUntil([] { return Time::Now() >= sfxPlayer::kSilentStart; }, 120);
  sfx.PlaySound(0);
  EXPECT_TRUE(sfx.clips[0]->IsPlaying());
}

TEST_F(SoundTest, PausingStopsTheEngineAndResumingRestartsIt) {
  EnterLevel();
  auto* sound = world->FindWithTag("car")->GetComponent<SoundController>();
  engine().raceStarted = true;
  Frames(20);
  EXPECT_TRUE(sound->EngineSource()->IsPlaying());
  Time::SetTimeScale(0);
  // A zero time scale is noticed during a frame, so one has to run before the source is checked.
  Frames(1);
  EXPECT_FALSE(sound->EngineSource()->IsPlaying());
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_TRUE(sound->EngineSource()->IsPlaying());
}

}  // namespace
}  // namespace zx::test
