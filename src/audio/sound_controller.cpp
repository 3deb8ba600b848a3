/*
 * Drives one car's engine, skid, nitro and fire sounds from its state. Start makes the five
 * sources; from then on Update picks silence, race or idle each frame, while FixedUpdate starts
 * and stops the skid sound from what the wheels report. The ghost flag, read once in Start,
 * decides whether the gas comes from the car itself or from the player's button.
 */
#include "audio/sound_controller.h"

#include "audio/clip_lists.h"
#include "audio/sound_sources.h"
#include "core/game_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"
#include "vehicle/wheel.h"

namespace zx {

namespace {
// These values index the list CarSounds returns, so both must keep the same order.
enum CarSound : size_t { kEngine, kAccelerating, kSkid, kNitro, kFire };
constexpr int kGarageScene = 1;
}  // namespace

void SoundController::Describe(TypeBuilder<SoundController>& t) {
  t.Field("sfxMaxDistance", &SoundController::sfxMaxDistance)
      .Field("car", &SoundController::car)
      .Field("drivetrain", &SoundController::drivetrain);
}

AudioSource* SoundController::MakeSource(const std::vector<std::string>& clips, size_t index) {
  // A list that is too short gives an empty name, so a source is made for every index.
  AudioSource* source = audio::AddSource(gameObject(), index < clips.size() ? clips[index] : std::string(), true);
  source->spatialBlend = 1;
  source->rolloffMode = AudioRolloffMode::Linear;
  source->maxDistance = sfxMaxDistance;
  return source;
}

void SoundController::Start() {
  // A link that is already set is kept; otherwise the part is looked for on the same object.
  if (!car) car = GetComponent<CarController>();
  if (!drivetrain) drivetrain = GetComponent<Drivetrain>();
  std::vector<std::string> clips = audio::CarSounds();
  engine_ = MakeSource(clips, kEngine);
  accelerating_ = MakeSource(clips, kAccelerating);
  skid_ = MakeSource(clips, kSkid);
  nitro_ = MakeSource(clips, kNitro);
  fire_ = MakeSource(clips, kFire);
  ghostcar = car && car->isRaceCarOpponent;
  engine_->Play();
}

void SoundController::PlaySkidSound() {
  // Starting the count again at each mark carries the sound over short gaps: it stops only when
  // more than kSkidHold has added up since.
  playedSkidsince = 0;
  if (!skid_ || skid_->IsPlaying()) return;
  skid_->volume = 0.6f;
  skid_->pitch = 1;
  skid_->loop = true;
  skid_->Play();
}

void SoundController::StopSkidSound() {
  playedSkidsince += Time::DeltaTime();
  if (skid_ && skid_->IsPlaying() && playedSkidsince > kSkidHold) skid_->Stop();
}

// The wheels that lay skid marks ask for the skid sound each step they mark, and stop it otherwise.
void SoundController::FixedUpdate() {
  // Walking the car's tree every step cost more than the rest of this; it changes rarely.
  uint64_t revision = gameObject().world().HierarchyRevision();
  if (wheels_.revision != revision) {
    wheels_.wheels = gameObject().GetComponentsInChildren<Wheel>();
    wheels_.revision = revision;
  }
  for (Wheel* wheel : wheels_.wheels) {
    if (wheel->noSkidMarks) continue;
    if (wheel->isWheelSkidding) {
      PlaySkidSound();
    } else {
      StopSkidSound();
    }
  }
}

void SoundController::Update() {
  // Start makes all the sources together, so engine_ stands for the rest here.
  if (!engine_) return;
  if (run::ActiveSceneIndex() == kGarageScene || Time::TimeScale() == 0) {
    Silence();
    return;
  }
  // A ghost takes the race branch even before the race has started.
  if (run::RaceStarted() || ghostcar) {
    Race();
    return;
  }
  Idle();
}

void SoundController::Silence() {
  audio::StopIfPlaying(engine_);
  audio::StopIfPlaying(accelerating_);
  audio::StopIfPlaying(fire_);
  audio::StopIfPlaying(nitro_);
}

void SoundController::Race() {
  audio::StopIfPlaying(fire_);
  if (!engine_->IsPlaying() && Time::SinceLevelLoad() > kEngineStartDelay) engine_->Play();
  bool gas = Gas();
  if (gas) {
    audio::PlayIfStopped(accelerating_);
  } else {
    audio::StopIfPlaying(accelerating_);
  }
  if (Drivetrain* d = drivetrain.Get()) {
    // A maxRPM of 0 counts as no revs instead of dividing by it. At 3000 of 6000 revs is 0.5, so
    // the engine's pitch is 0.5 * 1.1 + 0.5 = 1.05.
    float revs = d->maxRPM > 0 ? d->rpm / d->maxRPM : 0.0f;
    engine_->pitch = revs * 1.1f + 0.5f;
    // With the gas on, the engine drops to 0.1 beneath the accelerating clip.
    engine_->volume = gas ? 0.1f : d->throttle * 0.3f + 0.3f;
    accelerating_->pitch = revs * 0.7f + 1.0f;
    accelerating_->volume = d->throttle * 0.6f + 0.4f;
  }
  // The nitro button is the player's, so a ghost must not sound from it.
  if (IsPlayer() && NitroBurning()) {
    nitro_->pitch = 1;
    nitro_->volume = 1;
    audio::PlayIfStopped(nitro_);
  } else {
    audio::StopIfPlaying(nitro_);
  }
}

void SoundController::Idle() {
  if (IsPlayer() && !run::IsLive()) audio::PlayIfStopped(fire_);
  audio::StopIfPlaying(accelerating_);
  audio::StopIfPlaying(skid_);
  audio::StopIfPlaying(nitro_);
}

bool SoundController::Gas() const {
  if (ghostcar) return car && car->isGhostGasOn;
  GameEngine* engine = run::Engine();
  return engine && engine->pressingForwardButton;
}

bool SoundController::NitroBurning() const {
  GameEngine* engine = run::Engine();
  return engine && engine->pressingNitroButton && run::NitroLevel() > 0;
}

bool SoundController::IsPlayer() const { return !ghostcar && gameObject().CompareTag("car"); }

}  // namespace zx
