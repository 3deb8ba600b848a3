#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AudioSource;

// Plays the numbered interface and event sounds on flat sources of the hub, in the order of the
// hub's interface sound list. Nothing is heard in the first second of the run, so scene set-up
// clicks stay silent.
class sfxPlayer : public Behaviour {
  ZX_COMPONENT(sfxPlayer, Behaviour)
 public:
  std::vector<Ref<AudioSource>> clips;
  // The last request and how many there were, heard or not.
  int lastPlayed = -1;
  int playCount = 0;

  static constexpr int kLoopingSound = 4;
  static constexpr float kSilentStart = 1.0f;

  void Init();
  void PlaySound(int index);
  void StopSound(int index);
  void StopAllSounds();
  void PlaySoundDelayed(int sound, float waitTime);
  void StopSoundDelayed(int sound, float waitTime);

 private:
  AudioSource* Source(int index) const;
  Routine After(float waitTime, int sound, bool play);
};

}  // namespace zx
