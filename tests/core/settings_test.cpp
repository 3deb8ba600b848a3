/*
 * Checks how stored preferences become the hub's settings record, and how that record drives the
 * engine's global shadow quality and sound volume. Each test writes its preferences first and then
 * starts the hub, since the record is filled during the start. Later changes go through the
 * record's own methods or a scene load, and the tests read the result back from the quality
 * settings and the listener.
 */
#include "hub_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/render/quality.h"

namespace zx::test {
namespace {

class SettingsRecordTest : public HubTest {
 protected:
  // Quality and volume are static and outlive the world, so they are put back here before the next
  // test runs.
  void TearDown() override {
    QualitySettings::Reset();
    AudioListener::SetVolume(1);
    HubTest::TearDown();
  }
  Settings& settings() { return *GameData::data->mSettings; }
};

TEST_F(SettingsRecordTest, EveryStoredPreferenceFillsItsField) {
  struct Case { const char* key; int stored; std::function<bool(const Settings&)> field; bool expected; };
  const std::vector<Case> cases = {
      {"SensorToggle", 1, [](const Settings& s) { return s.sensorControl; }, true},
      {"TouchToggle", 0, [](const Settings& s) { return s.touchControl; }, false},
      {"ReverseTouchToggle", 1, [](const Settings& s) { return s.reverseTouchControl; }, true},
      {"SoundFXToggle", 0, [](const Settings& s) { return s.soundFX; }, false},
      {"MusicToggle", 5, [](const Settings& s) { return s.music; }, false},
      {"NeverRateIt", 1, [](const Settings& s) { return s.neverShowRateItAgain; }, true},
      {"AssistantIntro", 1, [](const Settings& s) { return s.showedAssistantIntro; }, true},
      {"UpgradeTutorial", 1, [](const Settings& s) { return s.showedUpgradeTutorial; }, true},
      {"OldControlsToggle", 1, [](const Settings& s) { return s.useOldControls; }, true},
      {"ArenaTutorial", 1, [](const Settings& s) { return s.arenaTutorialShown; }, true},
  };
  // These must be stored before StartHub, which is when the record reads them. The 5 stored for
  // the music shows that a nonzero number is not enough to turn it on.
  for (const Case& c : cases) Prefs::SetInt(c.key, c.stored);
  Prefs::SetInt("ShowRateItSince", 7);
  StartHub();
  for (const Case& c : cases) EXPECT_EQ(c.field(settings()), c.expected) << c.key;
  EXPECT_EQ(settings().showRateItAgain, 7);
  EXPECT_EQ(settings().LowerFPSThreshold, 49);

  // While an arena level holds tilt off, a reload leaves it off.
  settings().temporarilySensorControlDisabled = true;
  // SensorToggle is still stored as 1, so without the flag this Init would turn tilt back on.
  settings().sensorControl = false;
  settings().Init();
  EXPECT_FALSE(settings().sensorControl);
}

TEST_F(SettingsRecordTest, ShadowsPickTheirPresetAndADistanceForTheScene) {
  GameData& hub = StartHub();
  EXPECT_EQ(QualitySettings::Level(), Settings::kMediumPreset) << "the stored quality, medium when none is";
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kLevelShadowDistance);
  EnterScene("MainMenu");
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kMenuShadowDistance);
  EnterScene("_Scenes/Theme01");
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kLevelShadowDistance);

  // A preset other than the one in use makes it visible whether switching shadows off touches the
  // level.
  QualitySettings::SetLevel(1);
  hub.mSettings->shadowsOn = false;
  hub.mSettings->SetShadowSettings();
  EXPECT_EQ(QualitySettings::ShadowDistance(), 0);
  EXPECT_EQ(QualitySettings::Level(), 1) << "turning shadows off keeps the preset";
  EnterScene("MainMenu");
  EXPECT_EQ(QualitySettings::ShadowDistance(), 0) << "a scene load never brings them back";
  // The main menu is still the active scene, so the shadows return with the menu distance, not the
  // level one.
  hub.mSettings->shadowsOn = true;
  hub.mSettings->SetShadowSettings();
  EXPECT_EQ(QualitySettings::Level(), Settings::kShadowsPreset);
  EXPECT_EQ(QualitySettings::ShadowDistance(), Settings::kMenuShadowDistance);
}

TEST_F(SettingsRecordTest, StoredQualityAndVolumeApplyFromTheStart) {
  struct Case { int quality; float sound; int preset; float volume; };
  // A stored quality of 9 ends on the shadows preset, and a stored sound of 0.5 gives volume 0,
  // not half volume.
  for (Case c : {Case{0, 1, Settings::kLowPreset, 1}, Case{2, 0, Settings::kHighPreset, 0},
                 Case{9, 0.5f, Settings::kShadowsPreset, 0}}) {
    // The old world is destroyed before the next is built, so two hubs never exist at once.
    world.reset();
    world = std::make_unique<World>();
    world->Scenes().SetBuildList(kBuildList);
    Prefs::SetInt("QualityLevel", c.quality);
    Prefs::SetFloat("Sound", c.sound);
    StartHub();
    EXPECT_EQ(QualitySettings::Level(), c.preset) << c.quality;
    EXPECT_EQ(AudioListener::Volume(), c.volume) << c.sound;
  }
}

}  // namespace
}  // namespace zx::test
