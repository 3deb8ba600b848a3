/*
 * Lets code that knows only SoundLink create and control the sound players: one object without
 * state passes each request to the players stored on the hub.
 */
#include "audio/hub_link.h"

#include "audio/music_player.h"
#include "audio/sfx_player.h"
#include "core/game_data.h"
#include "core/manager_links.h"

namespace zx {

namespace {

class HubSoundLink final : public SoundLink {
 public:
  void AddSoundPlayers(GameData& hub) const override {
    hub.mMusicPlayer = hub.gameObject().AddComponent<MusicPlayer>();
    hub.mSFXPlayer = hub.gameObject().AddComponent<sfxPlayer>();
  }
  void InitEffects() const override {
    if (sfxPlayer* effects = Effects()) effects->Init();
  }
  void InitMusic() const override {
    if (MusicPlayer* music = Music()) music->Init();
  }
  void StopMusic() const override {
    if (MusicPlayer* music = Music()) music->StopMusic();
  }
  void ResumeMusic() const override {
    if (MusicPlayer* music = Music()) music->ResumeMusic();
  }
  void PlaySound(int sound) const override {
    if (sfxPlayer* effects = Effects()) effects->PlaySound(sound);
  }

 private:
  // GameData::data is read untested, so the hub must exist before a request comes; a hub without
  // players just ignores it.
  static MusicPlayer* Music() { return GameData::data->mMusicPlayer; }
  static sfxPlayer* Effects() { return GameData::data->mSFXPlayer; }
};

}  // namespace

void InstallSoundLink() {
  // Static because SoundLink::current keeps its address after the return.
  static const HubSoundLink link;
  SoundLink::current = &link;
}

}  // namespace zx
