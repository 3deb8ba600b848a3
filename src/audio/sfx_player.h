#pragma once

#include "platform/scene/component.h"

namespace zx {

// Plays the numbered interface sounds. Silent until the game has its sounds; it remembers
// the last request so callers can be checked.
class sfxPlayer : public Behaviour {
  ZX_COMPONENT(sfxPlayer, Behaviour)
 public:
  int lastPlayed = -1;
  int playCount = 0;

  void Init() {}
  void PlaySound(int sound) {
    lastPlayed = sound;
    ++playCount;
  }
};

}  // namespace zx
