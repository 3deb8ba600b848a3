#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AudioSource;

// One looping flat source per music clip of the hub; only the first is ever played.
class MusicPlayer : public Behaviour {
  ZX_COMPONENT(MusicPlayer, Behaviour)
 public:
  std::vector<Ref<AudioSource>> tracks;
  bool playing = false;

  // Under the engine and the coins.
  static constexpr float kVolume = 0.45f;

  // Makes the sources and starts the first track.
  void Init();
  void StopMusic();
  void ResumeMusic();
};

}  // namespace zx
