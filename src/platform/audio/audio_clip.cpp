/*
 * Turns WAV and Ogg Vorbis bytes, or float samples, into AudioClip objects holding interleaved
 * 16-bit samples, and keeps a process-wide table of clips by name. Load reads a file and hands its
 * bytes to Decode, which picks the decoder from the leading signature. Decoding does not register
 * a clip; that takes a separate AudioClipLibrary::Put. Unreadable input comes back as a failed
 * Result whose message names the clip or carries the file error.
 */
#include "platform/audio/audio_clip.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/storage/files.h"

namespace zx {

namespace {

// std::less<> lets Find look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  return clips;
}

// Copies the bytes because a chunk field may be unaligned. The value is read in host byte order,
// which matches WAV on little-endian machines, and the caller must ensure that four bytes remain.
uint32_t U32(std::string_view b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(std::string_view b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// Clamping comes first so loud input cannot overflow: 1.5 becomes 32767 and -1 becomes -32767.
int16_t ToPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

Result<std::shared_ptr<AudioClip>> DecodeWav(std::string name, std::string_view b) {
  auto fail = [&](const std::string& why) { return Result<std::shared_ptr<AudioClip>>::Fail("audio clip '" + name + "': " + why); };
  int format = 0, channels = 0, rate = 0, bits = 0;
  // Chunks start after the 12-byte RIFF/WAVE header, each with a 4-byte id and a 4-byte size.
  // Unknown ones are skipped.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    size_t size = U32(b, at + 4);
    size_t body = at + 8;
    if (body + size > b.size()) return fail("chunk '" + std::string(id) + "' runs past the end");
    if (id == "fmt " && size >= 16) {
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
    } else if (id == "data") {
      // The format chunk has to come before the data chunk; otherwise channels is still 0 and
      // decoding fails here.
      if (channels < 1 || channels > 2 || rate <= 0) return fail("missing or unsupported format chunk");
      auto clip = std::make_shared<AudioClip>();
      clip->name = name;
      clip->sampleRate = rate;
      clip->channels = channels;
      if (format == 1 && bits == 16) {
        // Halving rounds down, so an odd last byte is left out of the copy.
        clip->samples.resize(size / 2);
        std::memcpy(clip->samples.data(), b.data() + body, clip->samples.size() * 2);
      } else if (format == 1 && bits == 8) {
        // 8-bit WAV is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (size_t i = 0; i < size; ++i) clip->samples.push_back(static_cast<int16_t>((static_cast<uint8_t>(b[body + i]) - 128) * 256));
      } else if (format == 3 && bits == 32) {
        for (size_t i = 0; i + 4 <= size; i += 4) {
          float f = 0;
          std::memcpy(&f, b.data() + body + i, 4);
          clip->samples.push_back(ToPcm(f));
        }
      } else {
        return fail("sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits is not supported");
      }
      return clip;
    }
    // Chunks are padded to even length: a 5-byte chunk at 12 has its body at 20 and the next chunk
    // at 26.
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

Result<std::shared_ptr<AudioClip>> DecodeOgg(std::string name, std::string_view b) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                        &channels, &rate, &out);
  if (frames < 0 || !out) return Result<std::shared_ptr<AudioClip>>::Fail("audio clip '" + name + "': not a readable Ogg Vorbis stream");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = rate;
  clip->channels = channels;
  // frames counts samples per channel, so 100 stereo frames copy 200 values.
  clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // The decoder allocates its output with malloc. It is freed before the channel check so a
  // rejected clip releases it too.
  std::free(out);
  if (channels < 1 || channels > 2) return Result<std::shared_ptr<AudioClip>>::Fail("audio clip '" + clip->name + "': only mono and stereo are supported");
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, int sampleRate, int channels,
                                                 const std::vector<float>& samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples.reserve(samples.size());
  for (float s : samples) clip->samples.push_back(ToPcm(s));
  return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::Decode(std::string name, std::string_view bytes) {
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return DecodeWav(std::move(name), bytes);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return DecodeOgg(std::move(name), bytes);
  return Result<std::shared_ptr<AudioClip>>::Fail("audio clip '" + name + "': neither WAV nor Ogg");
}

Result<std::shared_ptr<AudioClip>> AudioClip::Load(const std::filesystem::path& file) {
  auto bytes = files::ReadAll(file);
  if (!bytes) return Result<std::shared_ptr<AudioClip>>::Fail(bytes.error());
  // The clip is named after the file without folder or extension: "sounds/horn.wav" becomes
  // "horn".
  return Decode(file.stem().string(), bytes.value());
}

void AudioClipLibrary::Put(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  std::string name = clip->name;
  // Replaces a clip of the same name. Holders of the old one keep it alive through their
  // shared_ptr, and an AudioSource already using it goes on playing it.
  Clips()[name] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClipLibrary::Find(std::string_view name) {
  auto it = Clips().find(name);
  return it == Clips().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::Names() {
  std::vector<std::string> out;
  for (const auto& [name, clip] : Clips()) out.push_back(name);
  return out;
}

void AudioClipLibrary::Clear() { Clips().clear(); }

}  // namespace zx
