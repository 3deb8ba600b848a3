/*
 * Finds a sound's source by its number in the list that Init fills; a number outside the list is
 * still counted as a request but plays nothing.
 */
#include "audio/sfx_player.h"

#include "audio/clip_lists.h"
#include "audio/sound_sources.h"
#include "platform/audio/audio_source.h"
#include "platform/time/time.h"

namespace zx {

void sfxPlayer::Init() {
  clips.clear();
  std::vector<std::string> names = audio::InterfaceSounds();
  for (size_t i = 0; i < names.size(); ++i) {
    clips.emplace_back(audio::AddSource(gameObject(), names[i], static_cast<int>(i) == kLoopingSound));
  }
}

AudioSource* sfxPlayer::Source(int index) const {
  if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
  return clips[static_cast<size_t>(index)].Get();
}

void sfxPlayer::PlaySound(int index) {
  lastPlayed = index;
  ++playCount;
  AudioSource* source = Source(index);
  if (!source || Time::Now() < kSilentStart) return;
  source->Play();
}

void sfxPlayer::StopSound(int index) {
  if (AudioSource* source = Source(index)) source->Stop();
}

void sfxPlayer::StopAllSounds() {
  for (const Ref<AudioSource>& source : clips) {
    if (source) source->Stop();
  }
}

Routine sfxPlayer::After(float waitTime, int sound, bool play) {
  // The source is looked up only after the wait, so the silent start is judged when the sound is
  // due: asked for at 0.5 s with a wait of 0.8 s, it plays at about 1.3 s.
  co_await WaitSeconds{waitTime};
  if (play) {
    PlaySound(sound);
  } else {
    StopSound(sound);
  }
}

void sfxPlayer::PlaySoundDelayed(int sound, float waitTime) { StartRoutine(After(waitTime, sound, true)); }

void sfxPlayer::StopSoundDelayed(int sound, float waitTime) { StartRoutine(After(waitTime, sound, false)); }

}  // namespace zx
