#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/result.h"

namespace zx {

// Decoded sound: interleaved 16-bit samples.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;

  int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float Length() const { return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0; }

  // Samples in -1..1, clipped.
  static std::shared_ptr<AudioClip> FromFloats(std::string name, int sampleRate, int channels,
                                               const std::vector<float>& samples);
  // PCM WAV (8, 16 or 32-bit float) or Ogg Vorbis, by content.
  static Result<std::shared_ptr<AudioClip>> Decode(std::string name, std::string_view bytes);
  static Result<std::shared_ptr<AudioClip>> Load(const std::filesystem::path& file);
};

// Clips by name, filled at start (synthesized clips, files) and read by audio sources.
class AudioClipLibrary {
 public:
  static void Put(std::shared_ptr<AudioClip> clip);
  static std::shared_ptr<AudioClip> Find(std::string_view name);
  static std::vector<std::string> Names();
  static void Clear();
};

}  // namespace zx
