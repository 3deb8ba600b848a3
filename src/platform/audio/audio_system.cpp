/*
 * Owns the OpenAL device and context, the buffers made from clips, and the one-shot sources that
 * no AudioSource holds. The device opens on the first Ready call, or as a loopback device whose
 * mix Render returns as samples. AfterLateUpdate then places the listener at the main camera,
 * refreshes active sources against it and removes finished one-shots. Listener volume and pause
 * are process-wide values, kept apart from the device and applied again whenever a context is
 * configured.
 */
#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

float gVolume = 1.0f;
bool gPaused = false;
// Shared by all systems, so a machine without sound logs the notice once per process.
bool gWarned = false;

void ApplyListenerGain() {
  // Without a current context the values just stay in the globals, and Configure applies them once
  // one opens.
  if (alcGetCurrentContext()) alListenerf(AL_GAIN, gPaused ? 0.0f : gVolume);
}

}  // namespace

float AudioListener::Volume() { return gVolume; }
void AudioListener::SetVolume(float volume) {
  gVolume = std::clamp(volume, 0.0f, 1.0f);
  ApplyListenerGain();
}
bool AudioListener::Paused() { return gPaused; }
void AudioListener::SetPaused(bool paused) {
  // Pausing only silences the listener. Sources keep running, and the volume is kept for the
  // return.
  gPaused = paused;
  ApplyListenerGain();
}

AudioSystem::~AudioSystem() { Close(); }

void AudioSystem::Close() {
  if (!context_) return;
  // The deletions below act on the current context, so this one has to be current first.
  alcMakeContextCurrent(context_);
  // One-shot sources go before the buffers because OpenAL will not delete a buffer still attached
  // to a source.
  for (unsigned s : detached_) alDeleteSources(1, &s);
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  detached_.clear();
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
  // A null context marks the system as closed and makes a second Close harmless. tried_ stays set,
  // so Ready does not reopen the device.
  context_ = nullptr;
  device_ = nullptr;
}

void AudioSystem::Configure() {
  alcMakeContextCurrent(context_);
  // Sources attenuate themselves (see AudioSource::Refresh) so every roll-off shape is ours.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0.0f);
  ApplyListenerGain();
}

// OpenAL Soft reads this variable when it starts up, so the call has to come before the first
// device is opened. The null driver plays to no hardware.
void AudioSystem::ChooseSilentDevice() { setenv("ALSOFT_DRIVERS", "null", 1); }

bool AudioSystem::Ready() {
  if (context_) {
    // The current context is shared by the whole process; another AudioSystem may have made its
    // own current since the last call.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    return true;
  }
  if (tried_) return false;
  // Set before the attempt, so a failed open is not repeated on every Play.
  tried_ = true;
  device_ = alcOpenDevice(nullptr);
  context_ = device_ ? alcCreateContext(device_, nullptr) : nullptr;
  if (!context_) {
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
    if (!gWarned) log::Info("audio: no sound device could be opened; the game runs silent");
    gWarned = true;
    return false;
  }
  Configure();
  return true;
}

Status AudioSystem::OpenLoopback(int sampleRate) {
  Close();
  // Keeps Ready from opening a real device if the loopback setup fails below.
  tried_ = true;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return Status::Fail("audio: the library has no loopback device");
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  device_ = open ? open(nullptr) : nullptr;
  if (!device_) return Status::Fail("audio: the loopback device did not open");
  // Key and value pairs closed by a 0. Stereo float has to match what Render allocates and reads.
  ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                    ALC_FREQUENCY, sampleRate, 0};
  context_ = alcCreateContext(device_, attrs);
  if (!context_) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return Status::Fail("audio: the loopback device refused stereo float output");
  }
  Configure();
  return Status::Ok();
}

std::vector<float> AudioSystem::Render(int frames) {
  // Two floats per frame, left and right: 480 frames give 960 values. They start at zero, so
  // without a device the result is silence.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
  if (render && device_) render(device_, out.data(), frames);
  return out;
}

unsigned AudioSystem::Buffer(const std::shared_ptr<AudioClip>& clip) {
  if (!clip || !Ready()) return 0;
  auto it = buffers_.find(clip.get());
  // A clip is uploaded once. alBufferData copies the samples, so later changes to clip->samples
  // are not heard.
  if (it != buffers_.end()) return it->second.second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    log::Error("audio clip '" + clip->name + "': the mixer refused its samples");
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // The entry holds the shared_ptr as well as the buffer. That keeps the clip alive, so its
  // address, used as the key, cannot be reused by another clip. A refused clip is not stored and
  // is tried again next time.
  buffers_[clip.get()] = {clip, buffer};
  return buffer;
}

void AudioSystem::PlayDetached(const std::shared_ptr<AudioClip>& clip, float gain, float pitch) {
  unsigned buffer = Buffer(clip);
  if (!buffer) return;
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  // Relative to the listener and left at the default origin, so a one-shot is centred wherever the
  // camera is.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_GAIN, gain);
  alSourcef(s, AL_PITCH, std::max(pitch, 0.01f));
  alSourcePlay(s);
  // Ownership passes to this list; AfterLateUpdate or Close deletes the source.
  detached_.push_back(s);
}

float AudioSystem::ListenerGain() const {
  if (!context_) return 0.0f;
  float g = 0;
  alGetListenerf(AL_GAIN, &g);
  return g;
}

void AudioSystem::PlaceListener() {
  World* world = World::Current();
  GameObject* cam = world ? world->FindWithTag("MainCamera") : nullptr;
  // Without a camera the listener stays where it was last placed.
  if (!cam) return;
  Transform& t = cam->transform();
  Vector3 p = t.Position(), f = t.Forward(), u = t.Up();
  // Our basis is left-handed and OpenAL's right-handed: mirror z.
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  // OpenAL wants forward, then up. A camera looking along +z (0, 0, 1) becomes (0, 0, -1),
  // OpenAL's own default direction.
  float orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::AfterLateUpdate() {
  // Never opens a device itself, so a game that has played nothing does no audio work here.
  if (!context_) return;
  alcMakeContextCurrent(context_);
  PlaceListener();
  World* world = World::Current();
  GameObject* cam = world ? world->FindWithTag("MainCamera") : nullptr;
  Vector3 listener = cam ? cam->transform().Position() : Vector3::Zero();
  if (world) {
    // Idle sources are left alone: Play brings a source up to date before it starts.
    for (AudioSource* s : world->FindObjectsOfType<AudioSource>()) {
      // Paused sources are included so they resume with current volume and distance.
      if (s->IsPlaying() || s->IsPaused()) s->Refresh(listener);
    }
  }
  // A one-shot cannot be paused or restarted, so one no longer playing has ended and its source
  // can be given back.
  std::erase_if(detached_, [](unsigned s) {
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return false;
    alDeleteSources(1, &s);
    return true;
  });
}

}  // namespace zx
