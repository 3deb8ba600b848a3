/*
 * Init fills the track list and ends in ResumeMusic, so music starts at once; playing holds the
 * last request, even when there is no track to sound.
 */
#include "audio/music_player.h"

#include "audio/clip_lists.h"
#include "audio/sound_sources.h"
#include "platform/audio/audio_source.h"

namespace zx {

void MusicPlayer::Init() {
  tracks.clear();
  for (const std::string& name : audio::MusicTracks()) tracks.emplace_back(audio::AddSource(gameObject(), name, true, kVolume));
  ResumeMusic();
}

void MusicPlayer::StopMusic() {
  playing = false;
  if (!tracks.empty()) audio::StopIfPlaying(tracks.front().Get());
}

void MusicPlayer::ResumeMusic() {
  playing = true;
  if (!tracks.empty()) audio::PlayIfStopped(tracks.front().Get());
}

}  // namespace zx
