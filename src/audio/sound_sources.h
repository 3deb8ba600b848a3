#pragma once

#include <string>

namespace zx {

class AudioSource;
class GameObject;

namespace audio {

// A looping or one-shot source on a child object named "audio" of `owner`, silent until played.
AudioSource* AddSource(GameObject& owner, const std::string& clip, bool loop, float volume = 1.0f);

// Starts a source unless it plays already (a looping sound is never cut and restarted).
void PlayIfStopped(AudioSource* source);
void StopIfPlaying(AudioSource* source);

}  // namespace audio
}  // namespace zx
