/*
 * Emits, ages and moves particles. Enabled systems sit in the world's ParticleSimulation, which
 * calls Simulate on them after LateUpdate. A step emits first, so new particles already age and
 * move in it, then swaps out the dead, and checks last whether the effect is finished. Positions
 * and velocities stay in the chosen simulation space, and ToWorld converts on reading.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace zx {

Status FieldCodec<ParticleBurst>::Read(ParticleBurst& v, const Json& j, FieldContext& ctx) {
  // Checks the whole pair before writing, so a bad entry leaves v as it was.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number_integer()) {
    return detail::TypeError(ctx, "[time, count]");
  }
  v.time = j[0].get<float>();
  v.count = j[1].get<int>();
  return Status::Ok();
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("randomness", &ParticleSystem::randomness)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("blend", &ParticleSystem::blend)
      .Field("texture", &ParticleSystem::texture)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("stopAction", &ParticleSystem::stopAction);
}

void ParticleSystem::Awake() {
  particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  if (!texture.texture) {
    if (auto tex = TextureLibrary::Get(texture.name, texture.params)) texture.texture = tex.value();
  }
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { gameObject().world().GetSystem<ParticleSimulation>().Add(this); }
void ParticleSystem::OnDisable() { gameObject().world().GetSystem<ParticleSimulation>().Remove(this); }

void ParticleSystem::Play() {
  if (!seeded_) {
    // Seed 0: every copy of a spawned effect scatters its own way.
    uint32_t seed = randomSeed ? randomSeed : static_cast<uint32_t>(InstanceId() * 2654435761u);
    // The xorshift in Random01 would stay at zero for ever, so a zero seed becomes 1.
    rng_ = seed ? seed : 1;
    seeded_ = true;
  }
  // Play after Pause finds playing_ still set and carries on without restarting the clock or
  // repeating bursts.
  if (!playing_) {
    time_ = 0;
    emitDebt_ = 0;
    // The range excludes its lower end, so starting at -1 lets a burst at time 0 fire. The first
    // step then begins just after 0 and does not repeat it.
    EmitOverTime(-1.0f, 0.0f);
  }
  playing_ = true;
  played_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() { paused_ = true; }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits over 2^24 give a value from 0 up to but not including 1, which a float holds
  // exactly.
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::Spawn() {
  float vary = [this] { return 1.0f + randomness * (Random01() * 2.0f - 1.0f); }();
  // The square root spreads directions about evenly over the cone; a plain random factor would
  // crowd them round the axis.
  float angle = coneAngle * mathf::kDeg2Rad * std::sqrt(Random01());
  float around = Random01() * 2.0f * mathf::kPi;
  Vector3 dir{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
  Vector3 offset = Vector3{dir.x, dir.y, 0}.Normalized() * (shapeRadius * Random01());
  Particle p;
  p.position = offset;
  p.velocity = dir * (startSpeed * vary);
  if (simulationSpace == ParticleSpace::World) {
    p.position = transform().TransformPoint(offset);
    p.velocity = transform().TransformDirection(p.velocity);
  }
  p.lifetime = std::max(0.01f, startLifetime * (1.0f + randomness * (Random01() * 2.0f - 1.0f)));
  // Size varies half as much as speed and lifetime: randomness 0.3 gives 0.85 to 1.15 times
  // startSize, against 0.7 to 1.3 for the others.
  p.size = startSize * (1.0f + randomness * 0.5f * (Random01() * 2.0f - 1.0f));
  particles_.push_back(p);
}

// Bursts whose time lies in (from, to] of the current cycle.
void ParticleSystem::EmitOverTime(float from, float to) {
  for (const ParticleBurst& b : bursts) {
    if (b.time > from && b.time <= to) Emit(b.count);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  if (playing_) {
    // Fractions of a particle carry over: at 40 per second and 0.016 s steps the debt is 0.64,
    // then 1.28, which emits one and keeps 0.28. Particles refused by a full pool are not owed
    // later.
    emitDebt_ += std::max(rateOverTime, 0.0f) * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    float before = time_;
    time_ += dt;
    EmitOverTime(before, std::min(time_, duration));
    if (time_ >= duration) {
      if (looping) {
        // With duration 5, a clock at 5.02 wraps to 0.02. Bursts up to 5 have fired above; the
        // next call fires those from 0 to 0.02 of the new cycle.
        time_ = std::fmod(time_, std::max(duration, 1e-3f));
        EmitOverTime(-1.0f, time_);
      } else {
        playing_ = false;
      }
    }
  }
  Vector3 down = Vector3::Down() * (9.81f * gravity * dt);
  if (simulationSpace == ParticleSpace::Local) down = transform().InverseTransformDirection(down);
  // Clamped so that strong drag or a long step stops a particle instead of reversing it.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so i stays put to visit it next. Order in the pool is not
      // kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + down) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  FinishIfDone();
}

// A system that never played is a template waiting for its cue, not a finished effect.
void ParticleSystem::FinishIfDone() {
  if (stopAction != ParticleStopAction::Destroy || !played_ || playing_ || !particles_.empty()) return;
  gameObject().world().Destroy(&gameObject());
}

Vector3 ParticleSystem::ToWorld(const Vector3& p) const {
  return simulationSpace == ParticleSpace::World ? p : transform().TransformPoint(p);
}

Color ParticleSystem::ColorAt(float f) const {
  if (colorOverLifetime.empty()) return startColor;
  if (colorOverLifetime.size() == 1) return startColor * colorOverLifetime[0];
  float x = mathf::Clamp01(f) * static_cast<float>(colorOverLifetime.size() - 1);
  // With three keys, f = 0.75 gives x = 1.5: halfway from key 1 to key 2. At f = 1 the cap keeps i
  // + 1 inside the list.
  size_t i = std::min(static_cast<size_t>(x), colorOverLifetime.size() - 2);
  return startColor * Lerp(colorOverLifetime[i], colorOverLifetime[i + 1], x - static_cast<float>(i));
}

void ParticleSimulation::AfterLateUpdate() {
  float dt = Time::DeltaTime();
  // Loops over a copy, since a step can destroy an object and Add or Remove may change systems_
  // meanwhile.
  for (ParticleSystem* p : std::vector(systems_)) {
    if (p->Alive()) p->Simulate(dt);
  }
}

void ParticleSimulation::Add(ParticleSystem* p) {
  // A system listed twice would be stepped twice a frame.
  if (std::find(systems_.begin(), systems_.end(), p) == systems_.end()) systems_.push_back(p);
}

void ParticleSimulation::Remove(ParticleSystem* p) { std::erase(systems_, p); }

}  // namespace zx
