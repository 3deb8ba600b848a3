/*
 * Creates audio sources on child objects and starts or stops them only when that changes their
 * state, so callers may repeat the calls freely; a null source is skipped.
 */
#include "audio/sound_sources.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace zx::audio {

AudioSource* AddSource(GameObject& owner, const std::string& clip, bool loop, float volume) {
  GameObject* holder = owner.world().CreateObject("audio", &owner.transform());
  auto* source = holder->AddComponent<AudioSource>();
  // Cleared so that nothing sounds until a caller plays it.
  source->playOnAwake = false;
  source->loop = loop;
  source->clip = clip;
  source->volume = volume;
  return source;
}

void PlayIfStopped(AudioSource* source) {
  if (source && !source->IsPlaying()) source->Play();
}

void StopIfPlaying(AudioSource* source) {
  if (source && source->IsPlaying()) source->Stop();
}

}  // namespace zx::audio
