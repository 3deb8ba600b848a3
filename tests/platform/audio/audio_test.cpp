/*
 * Plays generated tones and checks what the mixer is given, then decodes WAV bytes and measures
 * the built-in clips. Tests of a source's settings read AppliedGain() and AppliedPitch(), mostly
 * after world.Frame() has carried the settings over. Tests of the sound itself open a loopback,
 * where Render() returns samples and moves playback on by that many, so no real time has to pass.
 * The clip library, the clock and the listener volume are global; the fixture sets the last two
 * afresh before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "content/sounds/sounds.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/app_info.h"
#include "platform/time/time.h"

namespace zx {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// At 0.1 s this makes 4410 samples holding 44 whole waves of 440 Hz, so the tone loops without a
// jump. Put() files it under its name, by which a source refers to it.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / 44100.0f);
  auto clip = AudioClip::FromFloats(name, 44100, 1, s);
  AudioClipLibrary::Put(clip);
  return clip;
}

float Peak(const std::vector<float>& v) {
  float m = 0;
  for (float x : v) m = std::max(m, std::abs(x));
  return m;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    AppInfo::SetHeadless(true);
    AudioListener::SetVolume(1.0f);
    Tone("tone", 0.1f);
    // The sources are heard from this camera at the origin, so the length of a source's position
    // is its distance.
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
  }
  // The volume is static and outlives the world. Left at 0 by one test, it would reach code
  // outside this fixture.
  void TearDown() override { AudioListener::SetVolume(1.0f); }
  AudioSource* Source(const Vector3& at, bool loop = false) {
    GameObject* g = world.CreateObject("Speaker");
    g->transform().localPosition = at;
    auto* s = g->AddComponent<AudioSource>();
    // The source must stay quiet until the test has set it up and calls Play() itself.
    s->playOnAwake = false;
    s->clip = "tone";
    s->loop = loop;
    return s;
  }
  World world;
};

TEST_F(AudioTest, PitchAndGainReachTheMixer) {
  ASSERT_TRUE(world.GetSystem<AudioSystem>().Ready());
  AudioSource* s = Source({0, 0, 0}, true);
  s->volume = 0.6f;
  s->pitch = 1.3f;
  s->Play();
  world.Frame(kFrame);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->AppliedGain(), 0.6f, 1e-5f);
  EXPECT_NEAR(s->AppliedPitch(), 1.3f, 1e-5f);
  s->pitch = 0.5f;
  // Muting brings the gain to 0 while volume stays at 0.6, and the pitch goes on following.
  s->mute = true;
  world.Frame(kFrame);
  EXPECT_NEAR(s->AppliedPitch(), 0.5f, 1e-5f);
  EXPECT_EQ(s->AppliedGain(), 0.0f);
}

TEST_F(AudioTest, AnIdleSourceStartsWithWhatWasSetMeanwhileAndAPausedOneKeepsFollowing) {
  AudioSource* s = Source({0, 0, 0}, true);
  world.Frame(kFrame);
  s->volume = 0.3f;
  s->pitch = 1.2f;
  world.Frame(kFrame);
  s->Play();
  EXPECT_NEAR(s->AppliedGain(), 0.3f, 1e-5f) << "no frame needed between the change and the start";
  EXPECT_NEAR(s->AppliedPitch(), 1.2f, 1e-5f);
  s->Pause();
  s->volume = 0.7f;
  world.Frame(kFrame);
  EXPECT_NEAR(s->AppliedGain(), 0.7f, 1e-5f);
}

TEST_F(AudioTest, RolloffAtHalfTheMaximumDistance) {
  struct Case {
    AudioRolloffMode mode;
    float blend;
    float expected;
  };
  // min 1, max 21, heard from 10.5 m away.
  const Case cases[] = {
      {AudioRolloffMode::Linear, 1.0f, (21.0f - 10.5f) / 20.0f},
      {AudioRolloffMode::Logarithmic, 1.0f, 1.0f / 10.5f},
      {AudioRolloffMode::Custom, 1.0f, 0.25f},
      {AudioRolloffMode::Linear, 0.0f, 1.0f},
      {AudioRolloffMode::Linear, 0.5f, 0.5f + 0.5f * (21.0f - 10.5f) / 20.0f},
  };
  // The linear gain at 10.5 m is 10.5 / 20 = 0.525. A blend of 0 ignores the distance and gives 1;
  // a blend of 0.5 lies half way between them, 0.5 + 0.2625 = 0.7625.
  for (const Case& c : cases) {
    AudioSource* s = Source({0, 0, 10.5f}, true);
    s->rolloffMode = c.mode;
    s->spatialBlend = c.blend;
    s->minDistance = 1;
    s->maxDistance = 21;
    // The curve runs over distance / maxDistance. 10.5 / 21 = 0.5 is half way between the keys at
    // 0.4 and 0.6, so the gain is half way between 0.4 and 0.1, which is 0.25.
    s->customRolloff = {{0, 1}, {0.4f, 0.4f}, {0.6f, 0.1f}, {1, 0}};
    s->Play();
    world.Frame(kFrame);
    EXPECT_NEAR(s->AppliedGain(), c.expected, 1e-4f) << EnumName(c.mode) << " blend " << c.blend;
    world.Destroy(&s->gameObject());
  }
}

TEST_F(AudioTest, LinearRolloffIsSilentBeyondTheMaximum) {
  AudioSource* s = Source({0, 0, 250}, true);
  s->spatialBlend = 1;
  s->rolloffMode = AudioRolloffMode::Linear;
  // At 250 m the falling line would already be below zero, so the gain has to be held at exactly
  // 0.
  s->maxDistance = 200;
  s->Play();
  world.Frame(kFrame);
  EXPECT_EQ(s->AppliedGain(), 0.0f);
}

TEST_F(AudioTest, MasterVolumeZeroSilencesTheMix) {
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.OpenLoopback(44100));
  AudioSource* s = Source({0, 0, 0}, true);
  s->Play();
  world.Frame(kFrame);
  // The tone swings to 0.5, so 0.1 tells sound from silence without relying on the mixer's exact
  // level.
  EXPECT_GT(Peak(audio.Render(2048)), 0.1f);
  AudioListener::SetVolume(0.0f);
  world.Frame(kFrame);
  audio.Render(1024);  // the mixer ramps gain changes over a few hundred samples
  EXPECT_EQ(Peak(audio.Render(2048)), 0.0f);
  EXPECT_EQ(audio.ListenerGain(), 0.0f);
}

TEST_F(AudioTest, ALoopingClipKeepsPlayingAndAOneShotClipEnds) {
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.OpenLoopback(44100));
  AudioSource* looping = Source({0, 0, 0}, true);
  AudioSource* once = Source({0, 0, 0}, false);
  looping->Play();
  once->Play();
  audio.Render(44100 / 2);  // five lengths of the clip
  EXPECT_TRUE(looping->IsPlaying());
  // No frame has run since Play(), so the end has to be known from rendering alone.
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_GT(Peak(audio.Render(512)), 0.1f);
}

TEST_F(AudioTest, PauseKeepsThePlaceAndDisablingStops) {
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.OpenLoopback(44100));
  AudioSource* s = Source({0, 0, 0}, true);
  s->Play();
  // 2205 samples are 0.05 s, half the clip, so the place kept is not the start. Rendering as much
  // again while paused must not move it.
  audio.Render(2205);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  float at = s->PlaybackTime();
  audio.Render(2205);
  EXPECT_FLOAT_EQ(s->PlaybackTime(), at);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSceneDoes) {
  // Staging holds the object back while clip and loop are set. playOnAwake keeps its default here,
  // so FinishStaging() is what starts the sound.
  world.BeginStaging();
  GameObject* g = world.CreateObject("Music");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = "tone";
  s->loop = true;
  world.FinishStaging({g});
  EXPECT_TRUE(s->IsPlaying());
  ASSERT_TRUE(s->Clip());
  EXPECT_EQ(s->Clip()->name, "tone");
}

// Builds a WAV file at 22050 Hz, where `format` is 1 for integer samples and 3 for floats. A frame
// takes channels * bits / 8 bytes, so 16-bit stereo has 4 a frame and 88200 a second. The numbers
// are copied in the machine's byte order, which suits RIFF on a little-endian machine.
std::string Wav(int channels, int bits, int format, const std::string& data) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string fmt = u16(static_cast<uint16_t>(format)) + u16(static_cast<uint16_t>(channels)) + u32(22050) +
                    u32(22050u * static_cast<uint32_t>(channels * bits / 8)) +
                    u16(static_cast<uint16_t>(channels * bits / 8)) + u16(static_cast<uint16_t>(bits));
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

TEST(AudioClipDecode, WavFormatsAndBadFiles) {
  // Four samples in two channels make two frames. The lowest 16-bit value has to come through
  // unchanged.
  int16_t pcm[4] = {1000, -1000, 32767, -32768};
  auto stereo = AudioClip::Decode("s", Wav(2, 16, 1, std::string(reinterpret_cast<const char*>(pcm), sizeof pcm)));
  ASSERT_TRUE(stereo) << stereo.error();
  EXPECT_EQ(stereo.value()->channels, 2);
  EXPECT_EQ(stereo.value()->sampleRate, 22050);
  EXPECT_EQ(stereo.value()->Frames(), 2);
  EXPECT_EQ(stereo.value()->samples[3], -32768);

  // 0.5 * 32767 = 16383.5 is rounded to 16384. -2 is outside the range of a float sample and is
  // held at -1, giving -32767, instead of wrapping round.
  float f[2] = {0.5f, -2.0f};
  auto floats = AudioClip::Decode("f", Wav(1, 32, 3, std::string(reinterpret_cast<const char*>(f), sizeof f)));
  ASSERT_TRUE(floats) << floats.error();
  EXPECT_EQ(floats.value()->samples[0], 16384);
  EXPECT_EQ(floats.value()->samples[1], -32767);

  std::string cut = Wav(1, 16, 1, "abcd");
  // The header still promises 4 bytes of samples, but only 2 are left.
  cut.resize(cut.size() - 2);
  for (const std::string& bad : {std::string("hello"), Wav(1, 24, 1, "abc"), cut, std::string("OggS-not-really")}) {
    auto r = AudioClip::Decode("bad", bad);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("'bad'"), std::string::npos) << r.error();
  }
}

TEST(SynthesizedClips, AllThereLoudEnoughNeverClippedAndLoopsClose) {
  RegisterSynthesizedClips();
  for (const char* name : {sounds::kEngineIdle, sounds::kEngineAccelerating, sounds::kSkid, sounds::kNitro,
                           sounds::kFire, sounds::kCoin, sounds::kBoxShatter, sounds::kImpactLight,
                           sounds::kImpactHeavy, sounds::kExplosion, sounds::kClick, sounds::kPurchase,
                           sounds::kRefusal, sounds::kCoinCount, sounds::kCheckpoint, sounds::kFlip,
                           sounds::kFireworks, sounds::kMusic}) {
    auto clip = AudioClipLibrary::Find(name);
    ASSERT_TRUE(clip) << name;
    int16_t peak = 0;
    for (int16_t s : clip->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // 8000 is about a quarter of the 16-bit range, and a peak under 32000 stays short of its end
    // at 32767.
    EXPECT_GT(peak, 8000) << name;
    EXPECT_LT(peak, 32000) << name;
    EXPECT_GT(clip->Length(), 0.03f) << name;
  }
  for (const std::string& name : LoopingClipNames()) {
    auto clip = AudioClipLibrary::Find(name);
    ASSERT_TRUE(clip) << name;
    // The step across the loop point is no bigger than an ordinary step inside the clip.
    int maxStep = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i) maxStep = std::max(maxStep, std::abs(clip->samples[i] - clip->samples[i - 1]));
    EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), maxStep) << name;
  }
  EXPECT_GE(AudioClipLibrary::Find(sounds::kMusic)->Length(), 30.0f);
}

// Pitch 0.5 to 1.7 plays the engine loop at 0.5x to 1.7x: its content must stay low enough to be
// warm at the top and carry enough above the fundamental to stay audible at the bottom.
TEST(SynthesizedClips, EngineLoopsStayWarmAcrossThePitchRange) {
  RegisterSynthesizedClips();
  auto energyAbove = [](const AudioClip& c, float hz) {
    // Energy passing a first-order high-pass relative to the whole.
    float a = std::exp(-6.2831853f * hz / static_cast<float>(c.sampleRate));
    double all = 0, high = 0;
    float lp = 0;
    for (int16_t s : c.samples) {
      float x = s / 32768.0f;
      // lp follows the slow part of the signal, so x - lp is what lies above the cut-off. Dividing
      // by the whole energy makes the result independent of loudness.
      lp = a * lp + (1 - a) * x;
      all += x * x;
      high += (x - lp) * (x - lp);
    }
    return high / all;
  };
  for (const char* name : {sounds::kEngineIdle, sounds::kEngineAccelerating}) {
    auto clip = AudioClipLibrary::Find(name);
    // At pitch 1.7, content at 3000 / 1.7, about 1765 Hz, is heard at 3000 Hz, and less than a
    // tenth of the energy may lie above that. At pitch 0.5, content at 80 Hz is heard at 40 Hz,
    // and more than 0.3 must lie above it.
    EXPECT_LT(energyAbove(*clip, 3000.0f / 1.7f), 0.1) << name;
    EXPECT_GT(energyAbove(*clip, 40.0f / 0.5f), 0.3) << name;
  }
  auto idle = AudioClipLibrary::Find(sounds::kEngineIdle), accel = AudioClipLibrary::Find(sounds::kEngineAccelerating);
  // Of the two loops the accelerating one must be the brighter, with a larger share above 500 Hz.
  EXPECT_GT(energyAbove(*accel, 500.0f), energyAbove(*idle, 500.0f));
}

}  // namespace
}  // namespace zx
