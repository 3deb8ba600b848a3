#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "vehicle/wheel.h"

namespace zx {

class AudioSource;
class CarHealthHandler;
struct ContactPoint;
class ParticleSystem;

// Spins a coin and, with a magnet, pulls its "dollar" parent toward the car.
class AnimateCoin : public Behaviour {
  ZX_COMPONENT(AnimateCoin, Behaviour)
 public:
  Ref<GameObject> carObject;
  float magnetPower = 0;
  Ref<CarHealthHandler> carHealth;

  static void Describe(TypeBuilder<AnimateCoin>& t);
  void Awake() override;
  void FixedUpdate() override;
  void SetCarTarget(Object* car);
};

// The pick-up side of a car: coins, fireworks, boxes and the thumps of body contacts.
class CoinCollisionHandler : public Behaviour, public BoxShatterer {
  ZX_COMPONENT(CoinCollisionHandler, Behaviour)
 public:
  Ref<GameObject> explosion;
  Ref<GameObject> groundHitSparks;
  Ref<GameObject> groundHitDust;
  Ref<GameObject> boxShattering;
  Ref<GameObject> barrelExplosion;
  Ref<GameObject> barrelFireworks;
  std::vector<std::string> hitSoundclip{"impact_light", "impact_heavy"};
  std::string coinSoundclip = "coin";
  std::string boxShatterSoundclip = "box_shatter";
  float lastCoinSoundTimeDelta = 0;
  float lastCoinSoundPitch = 1;
  std::vector<Ref<AudioSource>> hitSource;
  Ref<AudioSource> coinSource;
  Ref<AudioSource> boxShatterSource;
  int currentHitSource = 0;

  static void Describe(TypeBuilder<CoinCollisionHandler>& t);
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void ShatterTheBox(GameObject* box, float speed);
  // Box-breaking tyres call this through the wheel.
  void ShatterTheBox(GameObject& box, float carSpeed) override { ShatterTheBox(&box, carSpeed); }

  // Pitch the next coin sound plays at; for tests and the HUD.
  float NextCoinPitch() const { return lastCoinSoundPitch; }

 private:
  AudioSource* MakeSource(const std::string& clip, bool positional);
  void TakeCoin(GameObject& coin);
  GameObject* Spawn(const Ref<GameObject>& effect, const Vector3& at, const Quaternion& rotation);
  void SpawnGroundHit(const Ref<GameObject>& effect, const ContactPoint& contact);

  // Ground-hit effects of this car still playing; a car scraping along the road would
  // otherwise start a pair at every new contact.
  std::vector<Ref<GameObject>> groundHits_;
};

// A nitro canister: one more nitro charge for this run.
class HitBonusObject : public Behaviour {
  ZX_COMPONENT(HitBonusObject, Behaviour)
 public:
  Ref<GameObject> explosion;

  static void Describe(TypeBuilder<HitBonusObject>& t);
  void OnTriggerEnter(Collider& other) override;
};

// A firework prop that goes off when the car drives through it.
class fireworskhandler : public Behaviour {
  ZX_COMPONENT(fireworskhandler, Behaviour)
 public:
  Ref<GameObject> theFireworks;
  Ref<ParticleSystem> theFireworksparticlesystem;
  Ref<AudioSource> theAudio;

  static void Describe(TypeBuilder<fireworskhandler>& t);
  void Awake() override;
  void LaunchTheFireworks();
};

// True for the tags a car's own colliders carry.
bool IsCarPartTag(const std::string& tag);

}  // namespace zx
