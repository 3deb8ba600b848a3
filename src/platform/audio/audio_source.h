#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace zx {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };
ZX_ENUM_NAMES(zx::AudioRolloffMode, "Logarithmic", "Linear", "Custom")

// One OpenAL source that copies clear of its original.
class AlSourceHandle {
 public:
  AlSourceHandle() = default;
  AlSourceHandle(const AlSourceHandle&) {}
  AlSourceHandle& operator=(const AlSourceHandle&) = delete;
  unsigned id = 0;
};

// A sound played at its object (spatialBlend 1) or flat (0). Volume, pitch and distance are
// applied every frame by the AudioSystem.
class AudioSource : public Component {
  ZX_COMPONENT(AudioSource, Component)
 public:
  std::string clip;  // name in the AudioClipLibrary
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  // Custom roll-off: (distance / maxDistance, gain) points in rising distance.
  std::vector<Vector2> customRolloff;

  static void Describe(TypeBuilder<AudioSource>& t);

  void SetClip(std::shared_ptr<AudioClip> c);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
  // Playback position of the clip in seconds.
  float PlaybackTime() const;

  // What the mixer was handed at the last refresh (read back from OpenAL; 0 without a device).
  float AppliedGain() const;
  float AppliedPitch() const;
  // Distance attenuation alone, 0..1, at `distance` from the listener.
  float Attenuation(float distance) const;
  // Pushes volume, pitch, loop and place to the mixer.
  void Refresh(const Vector3& listener);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool EnsureSource();
  std::shared_ptr<AudioClip> clip_;
  std::string loadedName_;
  AlSourceHandle source_;
  bool paused_ = false;
};

}  // namespace zx
