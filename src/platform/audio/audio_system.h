#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/world.h"
#include "platform/storage/result.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace zx {

// The game-wide volume and pause of everything heard.
class AudioListener {
 public:
  static float Volume();
  static void SetVolume(float volume);  // 0..1
  static bool Paused();
  static void SetPaused(bool paused);
};

// The sound device of a world: uploads clips, places the listener at the object tagged
// "MainCamera", applies the master volume and refreshes every source once a frame. Without a
// device it stays silent and says so once in the log; headless runs use OpenAL's null output.
class AudioSystem : public WorldSystem {
 public:
  AudioSystem() = default;
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the device on first use; false when there is none.
  bool Ready();
  // Makes every device opened later a silent one. The sound library reads this from the
  // environment, and changing the environment while another thread reads it is unsafe, so
  // this is called before the window and the renderer start their threads.
  static void ChooseSilentDevice();
  // Mixes into memory instead of a device (tests listen to what the game would play).
  Status OpenLoopback(int sampleRate);
  // Interleaved stereo frames from the loopback device.
  std::vector<float> Render(int frames);

  unsigned Buffer(const std::shared_ptr<AudioClip>& clip);
  // Plays a clip to its end on a source of its own (one shots).
  void PlayDetached(const std::shared_ptr<AudioClip>& clip, float gain, float pitch);
  float ListenerGain() const;

  void AfterLateUpdate() override;
  static constexpr SystemKind kKind = SystemKind::Audio;

 private:
  void Close();
  void Configure();
  void PlaceListener();
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool tried_ = false;
  std::map<const AudioClip*, std::pair<std::shared_ptr<AudioClip>, unsigned>> buffers_;
  std::vector<unsigned> detached_;
};

}  // namespace zx
