#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class AudioSource;
class CarController;
class Drivetrain;
class Wheel;

// The sounds of one car, heard at the car: the engine, the brighter accelerating layer over
// it, tyre skid, nitro and, after a failed run, the fire. Pitch follows the drivetrain's revs.
class SoundController : public Behaviour {
  ZX_COMPONENT(SoundController, Behaviour)
 public:
  float sfxMaxDistance = 200;
  Ref<CarController> car;
  Ref<Drivetrain> drivetrain;
  bool ghostcar = false;
  float playedSkidsince = 0;

  static void Describe(TypeBuilder<SoundController>& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void PlaySkidSound();
  void StopSkidSound();

  AudioSource* EngineSource() const { return engine_; }
  AudioSource* AcceleratingSource() const { return accelerating_; }
  AudioSource* SkidSource() const { return skid_; }
  AudioSource* NitroSource() const { return nitro_; }
  AudioSource* FireSource() const { return fire_; }

  static constexpr float kSkidHold = 0.1f;
  static constexpr float kEngineStartDelay = 0.2f;

 private:
  AudioSource* MakeSource(const std::vector<std::string>& clips, size_t index);
  void ListenToWheels();
  void Silence();
  void Race();
  void Idle();
  bool Gas() const;
  bool NitroBurning() const;
  bool IsPlayer() const;

  AudioSource* engine_ = nullptr;
  AudioSource* accelerating_ = nullptr;
  AudioSource* skid_ = nullptr;
  AudioSource* nitro_ = nullptr;
  AudioSource* fire_ = nullptr;
  // The wheels below the car, as found at a hierarchy revision of the world; a copy finds its own.
  struct WheelList {
    std::vector<Wheel*> wheels;
    uint64_t revision = 0;
    WheelList() = default;
    WheelList(const WheelList&) {}
    WheelList& operator=(const WheelList&) { return *this; }
  };
  WheelList wheels_;
};

}  // namespace zx
