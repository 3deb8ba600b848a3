/*
 * Makes coins spin and drift toward a car with a magnet, and handles what the car touches: coins,
 * fireworks, boxes, ground and nitro canisters. Trigger contacts lead to TakeCoin or the
 * fireworks; solid contacts lead to ShatterTheBox or to ground effects and a thump. The audio
 * sources are built once in Awake and reused, while effects are copied from templates for each
 * event. A coin, box or canister is switched off when used, and that inactive state is what stops
 * a second collider of the same car from using it again.
 */
#include "world/coins.h"

#include <cmath>

#include "core/game_data.h"
#include "audio/sfx_player.h"
#include "core/game_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/types.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr float kCoinPitchStep = 0.05f;
// Counted from the latest coin, not the first, so a long row keeps climbing as long as no single
// pause exceeds this.
constexpr float kCoinPitchHold = 0.5f;   // s between coins that keeps the scale rising
// 35 is a speed of about 5.9 m/s; keeping it squared lets the collision code compare without a
// square root.
constexpr float kImpactSpeedSqr = 35;    // squared m/s below which a bump is silent
constexpr float kBoxBreakSpeed = 10;
// Sparks and dust share this limit, so it is full after eight contacts that spawn both.
constexpr size_t kMaxGroundHits = 16;  // live spark and dust effects per car

// Gives direction only, and 1 when both are equal, so the caller's step has the same size at every
// distance.
float Toward(float from, float to) { return to - from >= 0 ? 1.0f : -1.0f; }

// Police cars are built from the same tagged parts as the player's car.
bool OnPoliceCar(Collider& part) {
  // The tag sits on the car's main object, not on the part that was touched, so go up to the
  // body's object, or to the root when the collider has no body.
  Rigidbody* body = part.attachedRigidbody();
  GameObject& car = body ? body->gameObject() : part.transform().Root()->gameObject();
  return car.CompareTag("policecar") || car.CompareTag("policecarjava");
}

}  // namespace

bool IsCarPartTag(const std::string& tag) {
  return tag == "car" || tag == "carmainframe" || tag == "carfront" || tag == "carback";
}

// AnimateCoin

void AnimateCoin::Describe(TypeBuilder<AnimateCoin>& t) {
  t.Field("carObject", &AnimateCoin::carObject)
      .Field("magnetPower", &AnimateCoin::magnetPower)
      .Message("SetCarTarget", &AnimateCoin::SetCarTarget);
}

// With no player data the magnetPower already set on the component stays; at 0 the coin spins but
// is not pulled.
void AnimateCoin::Awake() {
  if (PlayerDataManager* player = run::Player()) magnetPower = player->GetMagnetValue();
}

// A null or an object that is not a GameObject clears both references, which ends the pull. The
// health is looked up here once so FixedUpdate need not search for it on each step.
void AnimateCoin::SetCarTarget(Object* car) {
  auto* go = dynamic_cast<GameObject*>(car);
  carObject = go;
  carHealth = go ? go->GetComponent<CarHealthHandler>() : nullptr;
}

// The spin comes before the checks, so a coin turns even with no car or magnet: 180 degrees a
// second, one turn in two seconds. The pull then needs a target, a positive magnet and a car with
// health left.
void AnimateCoin::FixedUpdate() {
  transform().Rotate({0, 0, 180 * Time::DeltaTime()});
  if (!carObject || magnetPower <= 0 || !carHealth || carHealth->carHealth <= 0) return;
  Transform* holder = transform().Parent();
  if (!holder) return;
  Vector3 coin = transform().Position();
  Vector3 car = carObject->transform().Position();
  // Reach grows with the magnet: power 1 pulls from under 15 m, power 2 from under 25 m.
  if (Distance(coin, car) >= magnetPower * 10 + 5) return;
  float step = magnetPower * 0.5f;
  Vector3 p = holder->Position();
  // The parent is moved, carrying the coin with it, while the direction is taken from the coin's
  // own position. Each physics step shifts x and y by the full step, 0.5 m at power 1, and leaves
  // z alone.
  holder->SetPosition({p.x + step * Toward(coin.x, car.x), p.y + step * Toward(coin.y, car.y), p.z});
}

// CoinCollisionHandler

void CoinCollisionHandler::Describe(TypeBuilder<CoinCollisionHandler>& t) {
  t.Field("explosion", &CoinCollisionHandler::explosion)
      .Field("groundHitSparks", &CoinCollisionHandler::groundHitSparks)
      .Field("groundHitDust", &CoinCollisionHandler::groundHitDust)
      .Field("boxShattering", &CoinCollisionHandler::boxShattering)
      .Field("barrelExplosion", &CoinCollisionHandler::barrelExplosion)
      .Field("barrelFireworks", &CoinCollisionHandler::barrelFireworks)
      .Field("hitSoundclip", &CoinCollisionHandler::hitSoundclip)
      .Field("coinSoundclip", &CoinCollisionHandler::coinSoundclip)
      .Field("boxShatterSoundclip", &CoinCollisionHandler::boxShatterSoundclip)
      .Field("lastCoinSoundTimeDelta", &CoinCollisionHandler::lastCoinSoundTimeDelta)
      .Field("lastCoinSoundPitch", &CoinCollisionHandler::lastCoinSoundPitch)
      .Field("currentHitSource", &CoinCollisionHandler::currentHitSource);
}

// Each clip gets a child object and source of its own, so changing pitch or volume for one sound
// leaves the others as they are. Being children, they travel with the car.
AudioSource* CoinCollisionHandler::MakeSource(const std::string& clip, bool positional) {
  GameObject* holder = gameObject().world().CreateObject("audio", &transform());
  holder->transform().localPosition = Vector3::Zero();
  auto* source = holder->AddComponent<AudioSource>();
  source->clip = clip;
  source->playOnAwake = false;
  source->loop = false;
  source->volume = 0.5f;
  if (positional) {
    source->rolloffMode = AudioRolloffMode::Custom;
    source->maxDistance = 500;
    source->spatialBlend = 1;
  }
  return source;
}

void CoinCollisionHandler::Awake() {
  // Emptied first so that the list matches hitSoundclip index for index.
  hitSource.clear();
  for (const std::string& clip : hitSoundclip) hitSource.push_back(MakeSource(clip, true));
  coinSource = MakeSource(coinSoundclip, false);
  boxShatterSource = MakeSource(boxShatterSoundclip, false);
  currentHitSource = 0;
  lastCoinSoundTimeDelta = 0;
  lastCoinSoundPitch = 1;
}

void CoinCollisionHandler::OnEnable() {
  for (auto& s : hitSource) {
    if (s) s->Stop();
  }
  if (coinSource) coinSource->Stop();
  if (boxShatterSource) boxShatterSource->Stop();
}

// Together with TakeCoin this makes the rising scale: coins taken in quick succession play at 1,
// 1.05, 1.1, and after a pause of more than kCoinPitchHold the next is back at 1.
void CoinCollisionHandler::Update() {
  lastCoinSoundTimeDelta += Time::DeltaTime();
  if (lastCoinSoundTimeDelta > kCoinPitchHold) lastCoinSoundPitch = 1;
}

// Templates wait inactive in the scene; their copies play at once.
GameObject* CoinCollisionHandler::Spawn(const Ref<GameObject>& effect, const Vector3& at, const Quaternion& rotation) {
  if (!effect) return nullptr;
  GameObject* copy = gameObject().world().Instantiate(*effect, at, rotation);
  copy->SetActive(true);
  return copy;
}

// Faces the effect out of the surface that was hit, so sparks and dust fly off it.
void CoinCollisionHandler::SpawnGroundHit(const Ref<GameObject>& effect, const ContactPoint& contact) {
  if (!effect) return;
  // Effects that have ended leave empty references; dropping them before the count frees their
  // places. At the limit a new effect is skipped, not queued.
  std::erase_if(groundHits_, [](const Ref<GameObject>& e) { return !e; });
  if (groundHits_.size() >= kMaxGroundHits) return;
  groundHits_.push_back(Spawn(effect, contact.point, Quaternion::FromToRotation(Vector3::Forward(), contact.normal)));
}

void CoinCollisionHandler::TakeCoin(GameObject& coin) {
  auto* health = GetComponent<CarHealthHandler>();
  // A wrecked car collects nothing, and an inactive coin has already been counted.
  if (!health || health->carHealth <= 0 || !coin.ActiveSelf()) return;
  coin.SetActive(false);
  Spawn(explosion, coin.transform().Position(), coin.transform().Rotation());
  if (coinSource) {
    // The pitch is used before it is raised below, so the first coin of a row sounds at the plain
    // pitch.
    coinSource->pitch = lastCoinSoundPitch;
    coinSource->Play();
  }
  lastCoinSoundTimeDelta = 0;
  lastCoinSoundPitch += kCoinPitchStep;
  // The run's count and the player's balance are kept separately, and either is skipped if its
  // owner does not exist.
  if (GameEngine* engine = run::Engine()) engine->singleRunCoins += 1;
  if (PlayerDataManager* player = run::Player()) {
    player->coins += 1;
    if (LocalDataManager* store = LocalDataManager::Existing()) store->SaveLater();
  }
}

void CoinCollisionHandler::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("dollar")) {
    if (!gameObject().CompareTag("policecar")) TakeCoin(o);
    // Returns for police cars too: the coin stays where it is for the player.
    return;
  }
  if (!o.CompareTag("burningbarrel") && !o.CompareTag("fireworks")) return;
  auto* fireworks = o.GetComponent<fireworskhandler>();
  if (!fireworks) return;
  if (GameData::data && GameData::data->mSFXPlayer) GameData::data->mSFXPlayer->PlaySound(8);
  fireworks->LaunchTheFireworks();
}

void CoinCollisionHandler::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  float speed = collision.relativeVelocity.Magnitude();
  // Boxes leave here even when hit too slowly to break, so they give no sparks, dust or thump.
  if (collision.gameObject->CompareTag("box")) {
    ShatterTheBox(collision.gameObject, speed);
    return;
  }
  // Ground effects come before the speed test below, so even a silent bump shows them.
  for (const ContactPoint& c : collision.contacts) {
    SpawnGroundHit(groundHitSparks, c);
    SpawnGroundHit(groundHitDust, c);
  }
  float sqr = collision.relativeVelocity.SqrMagnitude();
  if (sqr <= kImpactSpeedSqr || hitSource.empty()) return;
  // The index is a described field and can be set from outside, so it is brought into range before
  // use.
  if (currentHitSource < 0 || currentHitSource >= static_cast<int>(hitSource.size())) currentHitSource = 0;
  if (AudioSource* s = hitSource[static_cast<size_t>(currentHitSource)].Get()) {
    // Volume runs from about 0.17 just above the threshold to 0.4 at a squared speed of 150 or
    // more; 75 gives 0.25.
    s->volume = std::min(sqr / 150, 1.0f) * 0.3f + 0.1f;
    s->Play();
  }
  // Moving on to the next source lets a thump ring out while another clip plays the following hit.
  currentHitSource = (currentHitSource + 1) % static_cast<int>(hitSource.size());
}

// Reached from body collisions and from the wheels, so it repeats the tag check itself. The speed
// must be above kBoxBreakSpeed; exactly 10 leaves the box whole.
void CoinCollisionHandler::ShatterTheBox(GameObject* box, float speed) {
  if (!box || !box->CompareTag("box") || !box->ActiveSelf() || speed <= kBoxBreakSpeed) return;
  Spawn(boxShattering, box->transform().Position(), box->transform().Rotation());
  if (boxShatterSource) boxShatterSource->Play();
  box->SetActive(false);
}

// HitBonusObject

void HitBonusObject::Describe(TypeBuilder<HitBonusObject>& t) { t.Field("explosion", &HitBonusObject::explosion); }

void HitBonusObject::OnTriggerEnter(Collider& other) {
  // The canister reacts only to tagged car parts, and police cars have to be excluded separately
  // because their parts carry the same tags.
  if (!gameObject().ActiveSelf() || !IsCarPartTag(other.gameObject().tag) || OnPoliceCar(other)) return;
  gameObject().SetActive(false);
  if (GameEngine* engine = run::Engine()) engine->AddNitroBonus();
  if (explosion) gameObject().world().Instantiate(*explosion, transform().Position(), transform().Rotation());
}

}  // namespace zx
