/*
 * Makes the three sound components known to the type registry, then installs the link that carries
 * the hub's requests.
 */
#include "audio/register.h"

#include "audio/hub_link.h"
#include "audio/music_player.h"
#include "audio/sfx_player.h"
#include "audio/sound_controller.h"

namespace zx {

void RegisterSoundPlayerTypes() {
  TypeRegistry::Register<MusicPlayer>();
  TypeRegistry::Register<sfxPlayer>();
  TypeRegistry::Register<SoundController>();
  InstallSoundLink();
}

}  // namespace zx
