#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace zx {

enum class ParticleSpace { Local, World };
ZX_ENUM_NAMES(zx::ParticleSpace, "Local", "World")

// What a system does once it has played, stopped and its last particle has died.
enum class ParticleStopAction { None, Destroy };
ZX_ENUM_NAMES(zx::ParticleStopAction, "None", "Destroy")

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
};

// [time, count] in files.
template <>
struct FieldCodec<ParticleBurst> {
  static Status Read(ParticleBurst& v, const Json& j, FieldContext& ctx);
  static Json Write(const ParticleBurst& v) { return Json::array({v.time, v.count}); }
};

struct Particle {
  Vector3 position, velocity;  // in the system's simulation space
  float age = 0, lifetime = 1, size = 1;
};

// Camera-facing sprites emitted from the object along its forward axis within a cone.
//   {"type": "ParticleSystem", "rateOverTime": 40, "startLifetime": 1.2, "startSpeed": 2,
//    "startSize": 0.6, "endSize": 2, "colorOverLifetime": ["#d9a066cc", "#d9a06600"],
//    "gravity": -0.2, "simulationSpace": "World", "bursts": [[0, 20]], "maxParticles": 200}
// The pool holds maxParticles, allocated once; emission beyond it is dropped. A one-shot
// effect sets "looping": false and "stopAction": "Destroy" so its object goes when it is done.
class ParticleSystem : public Component {
  ZX_COMPONENT(ParticleSystem, Component)
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5.0f;
  float rateOverTime = 10.0f;  // particles per second; scripts may change it every frame
  std::vector<ParticleBurst> bursts;
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.5f;
  float endSize = 0.5f;
  float randomness = 0.3f;  // spread of lifetime, speed and size as a fraction
  Color startColor = Color::White();
  std::vector<Color> colorOverLifetime;  // evenly spaced keys multiplied with startColor
  float gravity = 0.0f;                  // in multiples of 9.81 m/s², down
  float drag = 0.0f;                     // per second
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 200;
  float coneAngle = 20.0f;  // half angle in degrees
  float shapeRadius = 0.1f;
  BlendMode blend = BlendMode::Alpha;
  TextureSource texture{"soft", Json::object(), nullptr};
  uint32_t randomSeed = 1;  // 0: a seed of its own per object
  ParticleStopAction stopAction = ParticleStopAction::None;

  static void Describe(TypeBuilder<ParticleSystem>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Play();
  // Stops emitting; live particles finish their lives unless cleared.
  void Stop(bool clear = false);
  void Pause();
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsEmitting() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  float SystemTime() const { return time_; }

  // Advances by dt seconds; the world's particle system does this once per frame.
  void Simulate(float dt);
  Vector3 ToWorld(const Vector3& p) const;
  Color ColorAt(float ageFraction) const;

 private:
  float Random01();
  void Spawn();
  void EmitOverTime(float from, float to);
  void FinishIfDone();

  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false, played_ = false;
  float time_ = 0, emitDebt_ = 0;
  uint32_t rng_ = 1;
  bool seeded_ = false;
};

// Steps every enabled particle system after LateUpdate with the scaled frame time.
class ParticleSimulation : public WorldSystem {
 public:
  static constexpr SystemKind kKind = SystemKind::Particles;
  void AfterLateUpdate() override;
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);

 private:
  std::vector<ParticleSystem*> systems_;
};

}  // namespace zx
