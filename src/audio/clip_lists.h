#pragma once

#include <string>
#include <vector>

namespace zx::audio {

// The hub's clip lists, or the game's own clips when the hub names none.
std::vector<std::string> CarSounds();
std::vector<std::string> InterfaceSounds();
std::vector<std::string> MusicTracks();

}  // namespace zx::audio
