#pragma once

#include "content/sounds/synth.h"

namespace zx {

// The menu and result music: a 32 s loop of bass, drums, a soft pad and a lead in C major.
synth::Buffer SynthesizeMusic();

}  // namespace zx
