/*
 * Renders a whole looping tune into one sample buffer. Small instrument functions each return a
 * note or drum hit as its own buffer, and SynthesizeMusic walks the bars, picks the chord and adds
 * those buffers at their beat times through MixLoop. Levels are relative until the final
 * Normalize.
 */
#include "content/sounds/music.h"

#include <array>

namespace zx {

namespace {

using namespace synth;

constexpr float kBeat = 0.5f;  // 120 beats a minute
constexpr int kBars = 16;

// Adds `src` at `at`, wrapping the tail around to the start so the loop has no seam.
void MixLoop(Buffer& dst, const Buffer& src, int at, float gain) {
  // The modulo lets a note that starts near the end ring on over the opening bar. `dst` must not
  // be empty.
  for (size_t i = 0; i < src.size(); ++i) dst[(static_cast<size_t>(at) + i) % dst.size()] += src[i] * gain;
}

Buffer Pluck(int midi, float seconds) {
  float hz = NoteHz(midi);
  Buffer b(static_cast<size_t>(Samples(seconds)));
  LowPass lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // A sawtooth from -1 to 1, made from the distance to the nearest whole cycle. The filter below
    // opens at 2100 Hz and closes towards 300 Hz, which gives the plucked attack.
    float saw = 2.0f * (hz * t - std::floor(hz * t + 0.5f));
    b[i] = lp.Step(saw, 300.0f + 1800.0f * std::exp(-t / 0.08f)) * Env(t, 0.004f, 0.25f);
  }
  Fade(b, 0.002f, 0.02f);
  return b;
}

Buffer Lead(int midi, float seconds) {
  float hz = NoteHz(midi);
  Buffer b(static_cast<size_t>(Samples(seconds)));
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Vibrato of 0.4% at 5.5 Hz that fades in over the first quarter second. Phase is summed
    // sample by sample so that the changing pitch causes no jumps.
    phase += kTau * hz * (1.0f + 0.004f * std::sin(kTau * 5.5f * t) * std::min(t * 4.0f, 1.0f)) / kRate;
    b[i] = (std::sin(phase) + 0.25f * std::sin(3 * phase) + 0.1f * std::sin(2 * phase)) * Env(t, 0.01f, seconds * 0.6f);
  }
  Fade(b, 0.003f, 0.04f);
  return b;
}

Buffer Pad(int midi, float seconds) {
  float hz = NoteHz(midi);
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float swell = std::min(t / 0.4f, 1.0f) * std::min((seconds - t) / 0.4f, 1.0f);
    // The second sine is 0.3% sharp, so the two drift in and out of step: at 200 Hz they beat 0.6
    // times a second.
    b[i] = (std::sin(kTau * hz * t) + 0.5f * std::sin(kTau * hz * 1.003f * t)) * swell;
  }
  return b;
}

Buffer Kick() {
  Buffer b(static_cast<size_t>(Samples(0.3f)));
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The pitch drops from 155 Hz towards 45 Hz within a few hundredths of a second.
    phase += kTau * (45.0f + 110.0f * std::exp(-t / 0.03f)) / kRate;
    b[i] = std::sin(phase) * Env(t, 0.001f, 0.12f);
  }
  return b;
}

Buffer Hat(float decay, uint32_t seed) {
  Rng rng(seed);
  HighPass hp;
  // The length follows the decay: 0.02 s gives a 0.1 s hit.
  Buffer b(static_cast<size_t>(Samples(decay * 5)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = hp.Step(rng.Next(), 7000.0f) * Env(static_cast<float>(i) / kRate, 0.001f, decay);
  return b;
}

Buffer Snare() {
  // The rattle is a hat of filtered noise; a short 190 Hz tone adds the body.
  Buffer b = Hat(0.06f, 7);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    b[i] = b[i] * 1.5f + 0.6f * std::sin(kTau * 190.0f * t) * Env(t, 0.001f, 0.05f);
  }
  return b;
}

struct Chord {
  int root;                // bass note
  std::array<int, 3> tones;  // pad and lead chord tones
};

}  // namespace

Buffer SynthesizeMusic() {
  // I-V-vi-IV, then vi-IV-I-V for the second half; two bars each.
  const Chord a[] = {{36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}};
  const Chord b[] = {{45, {60, 64, 69}}, {41, {60, 65, 69}}, {36, {60, 64, 67}}, {43, {59, 62, 67}}};
  int barSamples = Samples(4 * kBeat);
  Buffer out(static_cast<size_t>(barSamples * kBars));
  // Drum hits don't change with the chord, so they are rendered once and mixed in many times.
  Buffer kick = Kick(), snare = Snare(), hat = Hat(0.02f, 3), openHat = Hat(0.08f, 5);
  // The lead motif: eighth-note steps through the chord tones (index 0-2, +3 is an octave up,
  // -1 a rest); the second half answers with a different rhythm.
  const int motifA[16] = {0, -1, 1, 2, 3, -1, 2, 1, 2, -1, -1, 1, 0, -1, -1, -1};
  const int motifB[16] = {3, 2, 3, -1, 4, -1, 3, 2, 1, -1, 2, -1, 1, 0, -1, -1};
  for (int bar = 0; bar < kBars; ++bar) {
    bool second = bar >= 8;
    // Each chord spans two bars: bar 5 uses a[2], and bar 13 uses b[2].
    const Chord& c = second ? b[(bar % 8) / 2] : a[bar / 2];
    int at = bar * barSamples;
    // The pad lasts eight beats, which is two bars, so it starts only where the chord changes.
    if (bar % 2 == 0) {
      for (int tone : c.tones) MixLoop(out, Pad(tone - 12, 8 * kBeat), at, 0.05f);
    }
    for (int e = 0; e < 8; ++e) {
      int t = at + Samples(e * kBeat / 2);
      // The third and seventh eighths jump up an octave.
      int bass = c.root + ((e % 4 == 2) ? 12 : 0);
      MixLoop(out, Pluck(bass, kBeat / 2), t, 0.35f);
      MixLoop(out, (second && e % 2 == 1) ? openHat : hat, t, 0.12f);
      if (e % 4 == 0) MixLoop(out, kick, t, 0.6f);
      if (e % 4 == 2) MixLoop(out, snare, t, 0.3f);
      if (second && e == 7) MixLoop(out, kick, t, 0.4f);
    }
    // The lead rests in the first two bars and the first bars of each half-section vary.
    if (bar < 2) continue;
    const int* motif = second ? motifB : motifA;
    for (int e = 0; e < 8; ++e) {
      // A motif is two bars long: even bars play its first eight steps, odd bars the last eight.
      int step = motif[(bar % 2) * 8 + e];
      if (step < 0) continue;
      // Step 4 over tones 60, 64, 67 is tone 1 plus an octave, plus the lead's own octave: 64 + 12
      // + 12 = 88.
      int note = c.tones[static_cast<size_t>(step % 3)] + 12 * (step / 3) + 12;
      MixLoop(out, Lead(note, kBeat * 0.9f), at + Samples(e * kBeat / 2), 0.13f);
    }
  }
  Normalize(out, 0.75f);
  return out;
}

}  // namespace zx
