/*
 * Builds the game's sound clips from arithmetic, with no recordings. Shared pieces such as Thump,
 * NoiseBurst, Bell and Whoosh return short buffers; the clip functions layer them with Mix and
 * then set the level. Recipes ties each clip name to the function that makes it, and the public
 * functions at the end walk that table to register, list or render clips. Random parts use fixed
 * seeds, so a clip comes out the same each time it is rendered.
 */
#include "content/sounds/sounds.h"

#include <functional>
#include <utility>

#include "content/sounds/music.h"
#include "content/sounds/synth.h"
#include "platform/audio/audio_clip.h"

namespace zx {

namespace {

using namespace synth;

// A V8-like loop: a 2-revolution cycle whose every fourth harmonic (the firing pulse) is strong
// and the rest weak, which gives the uneven burble. All partials are whole hertz over a 1 s
// loop, so it repeats seamlessly; the top partial stays under ~1 kHz at pitch 1.7.
Buffer Engine(float cycleHz, int partials, float tilt, float others, float noise, float drive, uint32_t seed) {
  Rng rng(seed);
  // One slot more than the partials, because k counts from 1. Random starting phases keep the
  // partials from all peaking at the same instant.
  std::vector<float> phase(static_cast<size_t>(partials) + 1);
  for (float& p : phase) p = rng.Unit() * kTau;
  int n = kRate;
  Buffer b(static_cast<size_t>(n));
  LowPass noiseLp;
  Buffer grit(static_cast<size_t>(n + Samples(0.05f)));
  for (float& g : grit) g = noiseLp.Step(rng.Next(), 700.0f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0;
    for (int k = 1; k <= partials; ++k) {
      // With the idle settings (tilt 1.1, others 0.25), harmonic 4 has level 1 and harmonic 8
      // about 0.47, while harmonic 1 gets 0.21 and harmonic 5 gets 0.125.
      float a = (k % 4 == 0) ? std::pow(static_cast<float>(k) / 4.0f, -tilt) : others / (1.0f + 0.2f * static_cast<float>(k));
      v += a * std::sin(kTau * cycleHz * static_cast<float>(k) * t + phase[static_cast<size_t>(k)]);
    }
    // Swings between 0 and 1 at the firing rate, four times cycleHz, so the noise puffs with each
    // pulse instead of hissing evenly.
    float pulse = 0.5f + 0.5f * std::sin(kTau * cycleHz * 4.0f * t);
    v += noise * grit[static_cast<size_t>(i)] * pulse * 8.0f;
    // tanh bends peaks smoothly towards 1 and -1. A higher drive flattens more of the wave and
    // sounds rougher.
    b[static_cast<size_t>(i)] = std::tanh(drive * v);
  }
  Normalize(b, 0.8f);
  return b;
}

// Renders 0.1 s more than asked and gives that excess to CloseLoop for joining the ends. `shape`
// is called once per sample in time order, so it may carry filter state from one call to the next.
Buffer NoiseLoop(float seconds, uint32_t seed, const std::function<float(float t, float noise)>& shape) {
  Rng rng(seed);
  int fade = Samples(0.1f);
  Buffer b(static_cast<size_t>(Samples(seconds) + fade));
  for (size_t i = 0; i < b.size(); ++i) b[i] = shape(static_cast<float>(i) / kRate, rng.Next());
  CloseLoop(b, fade);
  Normalize(b, 0.7f);
  return b;
}

Buffer Skid() {
  BandPass bp, bp2;
  // The lambda is mutable because its own copies of the filters must remember the previous
  // samples.
  return NoiseLoop(1.5f, 11, [bp, bp2](float t, float x) mutable {
    // Stays between 0.88 and 1.12 and scales both filters, so hiss and squeal waver together; the
    // squeal moves between about 792 and 1008 Hz.
    float wobble = 1.0f + 0.08f * std::sin(kTau * 3.0f * t) + 0.04f * std::sin(kTau * 7.3f * t);
    float hiss = bp.Step(x, 1300.0f * wobble, 4.0f);
    float squeal = bp2.Step(x, 900.0f * wobble, 30.0f) * 3.0f;
    return hiss + squeal;
  });
}

Buffer Nitro() {
  HighPass hp;
  LowPass lp;
  return NoiseLoop(1.0f, 12, [hp, lp](float t, float x) mutable {
    float roar = lp.Step(x, 180.0f) * 4.0f;
    // The hiss trembles between 0.6 and 1.0 of its level, six whole times in the one second loop.
    float hiss = hp.Step(x, 2500.0f) * (0.8f + 0.2f * std::sin(kTau * 6.0f * t));
    return roar + 0.5f * hiss;
  });
}

Buffer Fire() {
  LowPass lp;
  Rng crackle(13);
  float pop = 0;
  return NoiseLoop(2.0f, 14, [lp, crackle, pop](float, float x) mutable {
    float rumble = lp.Step(x, 400.0f) * 3.0f;
    // About one sample in 1400 sets off a crackle. It then loses 0.5% per sample, halving in about
    // 138 samples, and a new one restarts it at full level.
    if (crackle.Unit() > 0.9993f) pop = 1.0f;
    pop *= 0.995f;
    return rumble + pop * crackle.Next() * 0.8f;
  });
}

// A struck bell: inharmonic partials with their own decays.
Buffer Bell(float hz, float seconds, float bright) {
  // `bright` scales the upper partials only, so a lower value gives a duller bell at the same
  // pitch.
  const std::pair<float, float> partials[] = {{1.0f, 1.0f}, {2.0f, 0.5f * bright}, {2.76f, 0.35f * bright}, {5.4f, 0.15f * bright}};
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0;
    // Dividing by the ratio makes high partials die first, as in real metal: in a 0.4 s bell the
    // lowest decays over 0.14 s and the highest over about 0.026 s.
    for (auto [ratio, amp] : partials) v += amp * std::sin(kTau * hz * ratio * t) * Env(t, 0.002f, seconds * 0.35f / ratio);
    b[i] = v;
  }
  Fade(b);
  return b;
}

Buffer Coin() {
  Buffer b = Bell(NoteHz(88), 0.4f, 1.0f);  // E6
  // The second note is seven semitones higher, a fifth, and enters while the first still rings.
  Mix(b, Bell(NoteHz(95), 0.35f, 0.8f), Samples(0.06f), 0.7f);
  Normalize(b, 0.7f);
  return b;
}

// A sine whose pitch slides from `from` to `to` Hz with an exponential decay.
Buffer Thump(float from, float to, float seconds, float decay) {
  Buffer b(static_cast<size_t>(Samples(seconds)));
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The pitch settles twice as fast as the loudness. For 110 to 45 Hz with a decay of 0.15, it
    // is down to about 69 Hz after 0.075 s.
    float hz = to + (from - to) * std::exp(-t / (decay * 0.5f));
    // Adding up phase keeps the wave continuous while the frequency changes; multiplying hz by t
    // would give the wrong pitch during the slide.
    phase += kTau * hz / kRate;
    b[i] = std::sin(phase) * Env(t, 0.003f, decay);
  }
  return b;
}

Buffer NoiseBurst(float seconds, float cutoff, float decay, uint32_t seed) {
  Rng rng(seed);
  LowPass lp;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The cutoff closes to 30% of its start as the burst fades, 5000 Hz towards 1500 Hz, so the
    // tail is darker than the hit.
    b[i] = lp.Step(rng.Next(), cutoff * (0.3f + 0.7f * std::exp(-t / decay))) * Env(t, 0.002f, decay);
  }
  return b;
}

// The last step of most one-shot clips. Gains used in the mixes before it only set the balance
// between layers; `peak` decides the final level. The fade comes last so that the edges stay quiet
// after scaling.
Buffer Finish(Buffer b, float peak = 0.8f) {
  Normalize(b, peak);
  Fade(b);
  return b;
}

Buffer BoxShatter() {
  Buffer b = Thump(220, 140, 0.45f, 0.06f);
  Rng rng(21);
  // Seven splinters start 15 ms apart, each with up to 30 ms of random delay. Each has its own
  // seed, or they would be copies of one burst.
  for (int k = 0; k < 7; ++k) Mix(b, NoiseBurst(0.12f, 5000.0f, 0.02f, 30 + k), Samples(0.015f * k + 0.03f * rng.Unit()), 1.2f);
  return Finish(b);
}

Buffer ImpactLight() {
  Buffer b = Thump(140, 70, 0.3f, 0.07f);
  Mix(b, NoiseBurst(0.05f, 3000.0f, 0.01f, 41), 0, 0.6f);
  return Finish(b, 0.7f);
}

Buffer ImpactHeavy() {
  Buffer b = Thump(110, 45, 0.7f, 0.15f);
  Mix(b, NoiseBurst(0.3f, 2500.0f, 0.05f, 42), 0, 1.0f);
  Mix(b, Bell(310.0f, 0.6f, 0.6f), 0, 0.25f);  // a little metal
  return Finish(b);
}

Buffer Explosion() {
  Buffer b = NoiseBurst(1.8f, 3500.0f, 0.45f, 51);
  Mix(b, Thump(70, 28, 1.2f, 0.35f), 0, 1.6f);
  // A duller second burst 0.12 s later makes the blast roll on rather than stop at one hit.
  Mix(b, NoiseBurst(0.5f, 1200.0f, 0.12f, 52), Samples(0.12f), 0.6f);
  return Finish(b, 0.9f);
}

Buffer Click(float hz, float seconds) {
  // The tone starts 30% high, so a 1400 Hz click slides down from 1820 Hz.
  Buffer b = Thump(hz * 1.3f, hz, seconds, seconds * 0.25f);
  Mix(b, NoiseBurst(0.004f, 6000.0f, 0.002f, 61), 0, 0.3f);
  return Finish(b, 0.5f);
}

Buffer Arpeggio(std::initializer_list<int> notes, float step, float length, float bright) {
  // Leaves room for the last note to ring out: four notes at 0.07 s steps with 0.4 s bells make
  // 0.68 s, and the last note ends at 0.61 s.
  Buffer b(static_cast<size_t>(Samples(step * static_cast<float>(notes.size()) + length)));
  int i = 0;
  for (int n : notes) Mix(b, Bell(NoteHz(n), length, bright), Samples(step * static_cast<float>(i++)));
  return Finish(b, 0.7f);
}

// Soft square-ish tone: odd harmonics only, a few of them.
Buffer Buzz(float hz, float seconds) {
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = std::sin(kTau * hz * t) + std::sin(kTau * 3 * hz * t) / 3 + std::sin(kTau * 5 * hz * t) / 8;
    b[i] = v * Env(t, 0.01f, seconds * 0.5f);
  }
  Fade(b, 0.005f, 0.03f);
  return b;
}

Buffer Refusal() {
  Buffer b(static_cast<size_t>(Samples(0.45f)));
  Mix(b, Buzz(NoteHz(52), 0.18f), 0);
  // The lower note starts just as the first one ends, a drop of five semitones.
  Mix(b, Buzz(NoteHz(47), 0.25f), Samples(0.18f));
  return Finish(b, 0.5f);
}

Buffer CoinCount() {
  Buffer b(static_cast<size_t>(Samples(0.5f)));
  for (int k = 0; k < 6; ++k) {
    Buffer tick = Bell(NoteHz(k % 2 ? 93 : 91), 0.08f, 0.6f);
    // Six ticks a twelfth of a second apart fill the half second exactly, so the rhythm stays even
    // when the clip loops.
    Mix(b, tick, Samples(k / 12.0f));
  }
  return Finish(b, 0.5f);
}

Buffer Whoosh(float seconds, float fromHz, float toHz, uint32_t seed) {
  Rng rng(seed);
  BandPass bp;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(b.size());
    // The band slides from fromHz to toHz in a straight line, and the half sine brings the level
    // from silence to a peak midway and back.
    b[i] = bp.Step(rng.Next(), fromHz + (toHz - fromHz) * u, 2.0f) * std::sin(3.14159265f * u);
  }
  return b;
}

Buffer Flip() {
  Buffer b = Whoosh(0.45f, 400.0f, 2200.0f, 71);
  Mix(b, Arpeggio({79, 84}, 0.12f, 0.25f, 0.7f), Samples(0.15f), 0.4f);
  return Finish(b, 0.7f);
}

Buffer Fireworks() {
  Buffer b(static_cast<size_t>(Samples(2.2f)));
  Buffer whistle(static_cast<size_t>(Samples(0.7f)));
  float phase = 0;
  for (size_t i = 0; i < whistle.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(whistle.size());
    // The whistle climbs from 900 to 2300 Hz while growing louder, and stops at 0.7 s, where the
    // burst and thump begin.
    phase += kTau * (900.0f + 1400.0f * u) / kRate;
    whistle[i] = std::sin(phase) * 0.25f * u;
  }
  Mix(b, whistle, 0);
  Mix(b, NoiseBurst(1.2f, 4000.0f, 0.25f, 81), Samples(0.7f));
  Mix(b, Thump(90, 40, 0.5f, 0.12f), Samples(0.7f), 0.8f);
  Rng rng(82);
  // Forty tiny crackles are scattered between 0.8 and 2.0 s, after the main burst.
  for (int k = 0; k < 40; ++k) Mix(b, NoiseBurst(0.02f, 8000.0f, 0.004f, 90 + k), Samples(0.8f + 1.2f * rng.Unit()), 0.5f);
  return Finish(b);
}

Buffer Slide() { return Finish(Whoosh(0.7f, 300.0f, 700.0f, 91), 0.5f); }

Buffer Squeak() {
  Buffer b(static_cast<size_t>(Samples(0.35f)));
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // The pitch warbles between 1200 and 1800 Hz, nine times a second.
    phase += kTau * (1500.0f + 300.0f * std::sin(kTau * 9.0f * t)) / kRate;
    b[i] = std::sin(phase) * std::sin(3.14159265f * t / 0.35f);
  }
  return Finish(b, 0.4f);
}

// Wheels over rail joints on a low rumble: two bogies pass a joint each second, "ta-dum
// ta-dum", over a loop of two seconds.
Buffer TrainRolling() {
  int fade = Samples(0.1f);
  Buffer b(static_cast<size_t>(Samples(2.0f) + fade));
  Rng rng(101);
  LowPass rumble, body;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float n = rng.Next();
    b[i] = rumble.Step(n, 90.0f) * 5.0f + body.Step(n, 400.0f) * 0.2f + 0.15f * std::sin(kTau * 43.0f * t);
  }
  // Beats are half a second apart across the loop point too: 1.6 s is followed by 0.1 s of the
  // next pass. The inner loop adds the second wheel 0.13 s later.
  for (float beat : {0.1f, 0.6f, 1.1f, 1.6f}) {
    for (float at : {beat, beat + 0.13f}) {
      Mix(b, Thump(190, 95, 0.12f, 0.03f), Samples(at), 1.5f);
      // The seed comes from the hit time, so the joints don't all sound alike.
      Mix(b, NoiseBurst(0.05f, 4000.0f, 0.008f, 102 + static_cast<uint32_t>(at * 100)), Samples(at), 0.8f);
    }
  }
  CloseLoop(b, fade);
  Normalize(b, 0.7f);
  return b;
}

// A three-chime horn: each note a bright buzz through a soft filter, sagging into pitch as the
// air comes up.
Buffer TrainHorn() {
  float seconds = 1.8f;
  Buffer b(static_cast<size_t>(Samples(seconds)));
  for (float hz : {311.0f, 370.0f, 494.0f}) {
    LowPass tone;
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // Each note begins 4% flat, 311 Hz at about 299 Hz, and rises to pitch in a fraction of a
      // second under a slight 5 Hz vibrato.
      float f = hz * (1.0f - 0.04f * std::exp(-t / 0.08f)) * (1.0f + 0.004f * std::sin(kTau * 5.0f * t));
      // Phase is counted in cycles here, not radians, because the sawtooth needs only its
      // fractional part.
      phase += f / kRate;
      float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
      float env = std::min(1.0f, t / 0.06f) * std::min(1.0f, (seconds - t) / 0.35f);
      b[i] += tone.Step(saw, 1800.0f) * env;
    }
  }
  return Finish(b, 0.8f);
}

// A clang: inharmonic partials ringing on after a bright hit.
Buffer MetalImpact() {
  const std::pair<float, float> partials[] = {{1.0f, 1.0f}, {2.32f, 0.7f}, {4.25f, 0.45f}, {6.63f, 0.3f}};
  Buffer b(static_cast<size_t>(Samples(0.9f)));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0;
    // The same idea as Bell with other ratios: the lowest partial decays over 0.32 s and the
    // highest over about 0.05 s.
    for (auto [ratio, amp] : partials) v += amp * std::sin(kTau * 520.0f * ratio * t) * Env(t, 0.001f, 0.32f / ratio);
    b[i] = v;
  }
  Mix(b, NoiseBurst(0.06f, 7000.0f, 0.012f, 111), 0, 1.2f);
  Mix(b, Thump(160, 90, 0.2f, 0.04f), 0, 0.6f);
  return Finish(b);
}

// A hollow plastic knock.
Buffer ConeHit() {
  Buffer b = Thump(420, 260, 0.25f, 0.04f);
  Rng rng(121);
  BandPass bp;
  Buffer knock(static_cast<size_t>(Samples(0.08f)));
  for (size_t i = 0; i < knock.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    knock[i] = bp.Step(rng.Next(), 900.0f, 3.0f) * Env(t, 0.001f, 0.02f);
  }
  // The filtered knock gives the contact, and the 650 Hz tone below it the hollow ring.
  Mix(b, knock, 0, 2.0f);
  Buffer hollow(static_cast<size_t>(Samples(0.2f)));
  for (size_t i = 0; i < hollow.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    hollow[i] = std::sin(kTau * 650.0f * t) * Env(t, 0.002f, 0.05f);
  }
  Mix(b, hollow, 0, 0.5f);
  return Finish(b, 0.7f);
}

// Tons of steel arriving: a deep thump with a bounce, a crash of noise and a low clang.
Buffer BoltSlam() {
  Buffer b = Thump(90, 32, 1.2f, 0.3f);
  // The bounce: a weaker, shorter thump 0.09 s after the first.
  Mix(b, Thump(70, 30, 0.6f, 0.12f), Samples(0.09f), 0.5f);
  Mix(b, NoiseBurst(0.4f, 3000.0f, 0.06f, 131), 0, 0.7f);
  const std::pair<float, float> partials[] = {{1.0f, 1.0f}, {2.76f, 0.5f}, {5.4f, 0.25f}};
  Buffer clang(static_cast<size_t>(Samples(1.0f)));
  for (size_t i = 0; i < clang.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    for (auto [ratio, amp] : partials) clang[i] += amp * std::sin(kTau * 180.0f * ratio * t) * Env(t, 0.002f, 0.5f / ratio);
  }
  Mix(b, clang, 0, 0.3f);
  return Finish(b, 0.9f);
}

// A motor and its gears under load, for doors and the bridge while they move: whole-hertz
// partials over a one second loop, so it repeats seamlessly.
Buffer MachineHum() {
  int fade = Samples(0.1f);
  Buffer b(static_cast<size_t>(kRate + fade));
  Rng rng(141);
  BandPass grind;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float hum = std::sin(kTau * 50.0f * t) + 0.6f * std::sin(kTau * 100.0f * t) + 0.35f * std::sin(kTau * 150.0f * t) +
                0.2f * std::sin(kTau * 200.0f * t);
    // The whine swells and sinks four times a second, between 0.4 and 1.0 of its level.
    float whine = 0.25f * std::sin(kTau * 620.0f * t) * (0.7f + 0.3f * std::sin(kTau * 4.0f * t));
    b[i] = hum + whine + grind.Step(rng.Next(), 1500.0f, 2.0f) * 0.3f;
  }
  CloseLoop(b, fade);
  Normalize(b, 0.6f);
  return b;
}

// Accelerating raises the firing rate from 56 to 80 Hz and adds more partials, stronger upper
// harmonics, more noise and more drive.
Buffer Engine(bool accelerating) {
  return accelerating ? Engine(20.0f, 56, 0.8f, 0.18f, 0.06f, 2.2f, 2) : Engine(14.0f, 48, 1.1f, 0.25f, 0.03f, 1.4f, 1);
}

using ClipRecipe = std::pair<const char*, std::function<Buffer()>>;

// Built on the first call and then shared. It holds functions rather than samples, so listing the
// names renders nothing. A new clip needs an entry here, and one in LoopingClipNames too if it
// loops.
const std::vector<ClipRecipe>& Recipes() {
  static const std::vector<ClipRecipe> clips{
      {sounds::kEngineIdle, [] { return Engine(false); }},
      {sounds::kEngineAccelerating, [] { return Engine(true); }},
      {sounds::kSkid, Skid},
      {sounds::kNitro, Nitro},
      {sounds::kFire, Fire},
      {sounds::kCoin, Coin},
      {sounds::kBoxShatter, BoxShatter},
      {sounds::kImpactLight, ImpactLight},
      {sounds::kImpactHeavy, ImpactHeavy},
      {sounds::kExplosion, Explosion},
      {sounds::kClick, [] { return Click(1400.0f, 0.05f); }},
      {sounds::kClickSoft, [] { return Click(900.0f, 0.04f); }},
      {sounds::kPurchase, [] { return Arpeggio({84, 88, 91, 96}, 0.07f, 0.4f, 1.0f); }},
      {sounds::kRefusal, Refusal},
      {sounds::kCoinCount, CoinCount},
      {sounds::kCheckpoint, [] { return Arpeggio({79, 86}, 0.12f, 0.6f, 0.9f); }},
      {sounds::kFlip, Flip},
      {sounds::kFireworks, Fireworks},
      {sounds::kSlide, Slide},
      {sounds::kSqueak, Squeak},
      {sounds::kTrainRolling, TrainRolling},
      {sounds::kTrainHorn, TrainHorn},
      {sounds::kMetalImpact, MetalImpact},
      {sounds::kConeHit, ConeHit},
      {sounds::kBoltSlam, BoltSlam},
      {sounds::kMachineHum, MachineHum},
      {sounds::kMusic, SynthesizeMusic},
  };
  return clips;
}

}  // namespace

// Renders and stores the whole table on the first call; the flag makes later calls return at once.
void RegisterSynthesizedClips() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const auto& [name, make] : Recipes()) AudioClipLibrary::Put(AudioClip::FromFloats(name, kRate, 1, make()));
}

std::vector<std::string> SynthesizedClipNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Recipes()) names.push_back(name);
  return names;
}

// Renders the clip anew on each call, and returns an empty vector for an unknown name.
std::vector<float> SynthesizeClip(std::string_view name) {
  for (const auto& [clip, make] : Recipes()) {
    if (name == clip) return make();
  }
  return {};
}

// Kept by hand apart from Recipes, so a renamed or removed looping clip must be changed in both.
std::vector<std::string> LoopingClipNames() {
  return {sounds::kEngineIdle, sounds::kEngineAccelerating, sounds::kSkid,         sounds::kNitro,      sounds::kFire,
          sounds::kCoinCount,  sounds::kTrainRolling,        sounds::kMachineHum, sounds::kMusic};
}

}  // namespace zx
