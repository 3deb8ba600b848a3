#pragma once

#include "platform/scene/component.h"

namespace zx {

// Plays the hub's music clips. Silent until the game has its music.
class MusicPlayer : public Behaviour {
  ZX_COMPONENT(MusicPlayer, Behaviour)
 public:
  bool playing = false;

  void Init() { playing = true; }
  void StopMusic() { playing = false; }
  void ResumeMusic() { playing = true; }
};

}  // namespace zx
