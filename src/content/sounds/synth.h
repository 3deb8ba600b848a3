#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Small building blocks for the game's synthesized sounds. Everything is deterministic: the
// same code gives the same samples on every machine.
namespace zx::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

inline int Samples(float seconds) { return static_cast<int>(seconds * kRate); }

struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
  float Next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  float Unit() { return 0.5f * (Next() + 1.0f); }
};

// One-pole low-pass; `cutoff` in Hz.
struct LowPass {
  float y = 0;
  float Step(float x, float cutoff) {
    float a = 1.0f - std::exp(-kTau * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

struct HighPass {
  LowPass lp;
  float Step(float x, float cutoff) { return x - lp.Step(x, cutoff); }
};

// State-variable band-pass; `q` around 1..10.
struct BandPass {
  float low = 0, band = 0;
  float Step(float x, float centre, float q) {
    float f = 2.0f * std::sin(3.14159265f * std::min(centre, kRate / 6.0f) / kRate);
    low += f * band;
    float high = x - low - band / q;
    band += f * high;
    return band;
  }
};

inline float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Adds `src` into `dst` starting at sample `at`.
inline void Mix(Buffer& dst, const Buffer& src, int at, float gain = 1.0f) {
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = static_cast<size_t>(at) + i;
    if (j >= dst.size()) break;
    dst[j] += src[i] * gain;
  }
}

// Scales to the given peak.
inline void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  if (m <= 0) return;
  for (float& v : b) v *= peak / m;
}

// Folds the last `fade` samples over the start so the clip loops without a click; the result
// is `fade` samples shorter.
inline void CloseLoop(Buffer& b, int fade) {
  size_t n = b.size() - static_cast<size_t>(fade);
  for (int i = 0; i < fade; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(fade);
    b[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] * w + b[n + static_cast<size_t>(i)] * (1.0f - w);
  }
  b.resize(n);
}

// Short ramps at both ends so one shots never start or stop with a click.
inline void Fade(Buffer& b, float in = 0.002f, float out = 0.01f) {
  int a = std::min(Samples(in), static_cast<int>(b.size()));
  int z = std::min(Samples(out), static_cast<int>(b.size()));
  for (int i = 0; i < a; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(a);
  for (int i = 0; i < z; ++i) b[b.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(z);
}

inline float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

}  // namespace zx::synth
