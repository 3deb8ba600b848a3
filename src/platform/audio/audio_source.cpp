/*
 * Plays one clip through one OpenAL source, created when first needed, and works out its own
 * distance gain instead of leaving that to OpenAL. Play resolves the clip name, attaches the
 * buffer obtained from the AudioSystem, calls Refresh and then starts the source. Refresh runs
 * again each frame for playing and paused sources. Without a world or an audio device the source
 * id stays 0 and the methods quietly do nothing. One-shots bypass this source altogether and
 * belong to the AudioSystem.
 */
#include "platform/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

AudioSystem* System() {
  World* w = World::Current();
  return w ? &w->GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("customRolloff", &AudioSource::customRolloff)
      .Message("Play", &AudioSource::Play)
      .Message("Stop", &AudioSource::Stop);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  // Setting the current clip again returns early, so a sound already playing is not cut off.
  if (c == clip_) return;
  // Stopping comes before the buffer is detached because OpenAL refuses to change the buffer of a
  // playing or paused source.
  Stop();
  clip_ = std::move(c);
  clip = clip_ ? clip_->name : std::string();
  loadedName_ = clip;
  if (source_.id) alSourcei(source_.id, AL_BUFFER, 0);
}

bool AudioSource::EnsureSource() {
  // The public name can be changed directly, by a scene file for instance; a difference from
  // loadedName_ is what triggers a new lookup.
  if (clip != loadedName_) {
    auto found = AudioClipLibrary::Find(clip);
    if (!found && !clip.empty()) log::Error(gameObject().name + ": AudioSource: no audio clip named '" + clip + "'");
    SetClip(found);
    // Also remembers a name that was not found, so the error is logged once and not on every Play.
    // A clip registered later under that name is not picked up by itself.
    loadedName_ = clip;
  }
  AudioSystem* sys = System();
  if (!sys || !sys->Ready()) return false;
  if (!source_.id) alGenSources(1, &source_.id);
  return source_.id != 0;
}

void AudioSource::Play() {
  if (!EnsureSource() || !clip_) return;
  alSourceStop(source_.id);
  alSourcei(source_.id, AL_BUFFER, static_cast<ALint>(System()->Buffer(clip_)));
  GameObject* cam = gameObject().world().FindWithTag("MainCamera");
  // Runs before the start so that the first samples already have the right gain, pitch and place.
  // Without a camera the listener counts as being at the origin.
  Refresh(cam ? cam->transform().Position() : Vector3::Zero());
  alSourcePlay(source_.id);
  paused_ = false;
}

void AudioSource::Stop() {
  paused_ = false;
  if (source_.id) alSourceStop(source_.id);
}

void AudioSource::Pause() {
  // Only a playing source can be paused, so paused_ never marks one that was stopped or had ended.
  if (!IsPlaying()) return;
  alSourcePause(source_.id);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_ || !source_.id) return;
  alSourcePlay(source_.id);
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  if (!source_.id) return false;
  ALint state = 0;
  alGetSourcei(source_.id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  AudioSystem* sys = System();
  if (!c || mute || !sys) return;
  // Gain and pitch are fixed at this moment: later changes to this source, its distance and Stop
  // do not affect the one-shot.
  sys->PlayDetached(c, std::max(volume * volumeScale, 0.0f), pitch);
}

float AudioSource::PlaybackTime() const {
  if (!source_.id) return 0.0f;
  float t = 0;
  alGetSourcef(source_.id, AL_SEC_OFFSET, &t);
  return t;
}

float AudioSource::AppliedGain() const {
  if (!source_.id) return 0.0f;
  float g = 0;
  alGetSourcef(source_.id, AL_GAIN, &g);
  return g;
}

float AudioSource::AppliedPitch() const {
  if (!source_.id) return 0.0f;
  float p = 0;
  alGetSourcef(source_.id, AL_PITCH, &p);
  return p;
}

float AudioSource::Attenuation(float distance) const {
  // The floor keeps lo above zero, so the logarithmic case never divides by zero.
  float lo = std::max(minDistance, 1e-3f);
  float hi = std::max(maxDistance, lo + 1e-3f);
  switch (rolloffMode) {
    case AudioRolloffMode::Linear:
      // With distances 10 and 110, a listener at 60 gets (110 - 60) / 100 = 0.5.
      return std::clamp((hi - distance) / (hi - lo), 0.0f, 1.0f);
    case AudioRolloffMode::Logarithmic:
      // With lo 1 and hi 500, distance 4 gives 0.25. Past hi the gain stops falling, so at 1000 it
      // is still 0.002 and not silence.
      return distance <= lo ? 1.0f : lo / std::min(distance, hi);
    case AudioRolloffMode::Custom: {
      if (customRolloff.empty()) return 1.0f;
      // With points (0, 1) and (0.5, 0.4) and hi 500, distance 125 gives x 0.25 and a gain of 0.7.
      // Outside the points the nearest end's gain holds.
      float x = distance / hi;
      if (x <= customRolloff.front().x) return customRolloff.front().y;
      for (size_t i = 1; i < customRolloff.size(); ++i) {
        const Vector2 &a = customRolloff[i - 1], &b = customRolloff[i];
        if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
      }
      return customRolloff.back().y;
    }
  }
  return 1.0f;
}

void AudioSource::Refresh(const Vector3& listener) {
  if (!source_.id) return;
  Vector3 p = transform().Position();
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  // The blend fades the attenuation in: 0.25 at blend 0.5 gives 1 - 0.75 * 0.5 = 0.625, and blend
  // 0 ignores distance.
  float distanceGain = 1.0f + (Attenuation(Distance(p, listener)) - 1.0f) * blend;
  alSourcef(source_.id, AL_GAIN, mute ? 0.0f : std::max(volume, 0.0f) * distanceGain);
  // OpenAL takes no reverse playback; a pitch at or below zero is a near-stop.
  alSourcef(source_.id, AL_PITCH, std::max(pitch, 0.01f));
  alSourcei(source_.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // OpenAL has no partial blend for position, so from 0.5 up the sound is placed in the world and
  // below that it sits on the listener.
  bool positional = blend >= 0.5f;
  alSourcei(source_.id, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
  if (positional) {
    alSource3f(source_.id, AL_POSITION, p.x, p.y, -p.z);
  } else {
    alSource3f(source_.id, AL_POSITION, 0, 0, 0);
  }
}

void AudioSource::Awake() { EnsureSource(); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (!source_.id) return;
  alSourceStop(source_.id);
  alDeleteSources(1, &source_.id);
  // A zero id turns later calls into no-ops and lets EnsureSource create a new source.
  source_.id = 0;
}

}  // namespace zx
