#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"

namespace zx {

// What the player owns and has chosen, the garage price tables and the functions that turn the
// chosen parts into the car's settings. Part status codes: -2 locked, -1 can be bought,
// 0..20 owned at that upgrade level; kind 0 engine, 1 exhaust, 2 tyres, 3 suspension.
class PlayerDataManager : public Behaviour {
  ZX_COMPONENT(PlayerDataManager, Behaviour)
 public:
  static constexpr int kPartsPerKind = 10;
  static constexpr int kLevelsPerPart = 21;
  static constexpr int kPricedKinds = 3;
  static constexpr int PART_LOCKED = -2;

  int32_t KNumberOfCars = 5;
  int32_t numberOfEngines = 10;
  int32_t numberOfEngineLevels = 21;
  int32_t numberOfExhausts = 10;
  int32_t numberOfExhaustLevels = 21;
  int32_t numberOfTires = 10;
  int32_t numberOfTireLevels = 21;
  int32_t numberOfSuspensions = 10;
  int32_t numberOfCarPartTypes = 4;
  int32_t numberOfCarParts = 10;
  int32_t maxPlayerNameLength = 15;
  float suspensionMin = 0.16f, suspensionMax = 2.4f;
  float minEngineMinLevel = 0.16f, minEngineMaxLevel = 0.608f, maxEngineMinLevel = 1.952f, maxEngineMaxLevel = 2.4f;
  float minExhaustMinLevel = 0.16f, minExhaustMaxLevel = 0.608f, maxExhaustMinLevel = 1.952f,
        maxExhaustMaxLevel = 2.4f;
  float minFrictionMinLevel = 0.16f, minFrictionMaxLevel = 0.608f, maxFrictionMinLevel = 1.952f,
        maxFrictionMaxLevel = 2.4f;
  std::vector<float> exhaustEffectOnEngineMax = {0.096f, 0.112f, 0.128f, 0.144f, 0.16f,
                                                 0.176f, 0.192f, 0.208f, 0.224f, 0.24f};
  std::vector<float> exhaustEffectOnEngineRange = {0.4f, 0.48f, 0.48f, 0.56f, 0.56f,
                                                   0.64f, 0.64f, 0.72f, 0.72f, 0.8f};
  std::vector<int32_t> numberOfSkins = {6, 5, 5, 7, 0, 6, 6, 0, 6, 0, 0};

  // Saved.
  int32_t coins = 0;
  int32_t notes = 0;
  int32_t selectedCar = 0;
  float nitroLevel = 0;
  std::vector<bool> carsOpen;
  int32_t selectedEngine = 0;
  int32_t selectedExhaust = 0;
  int32_t selectedSuspension = 0;
  int32_t selectedTires = 0;
  int32_t selectedSkin = 0;
  int32_t selectedMagnet = 0;
  std::vector<int32_t> engineUpgradeStatus;
  std::vector<int32_t> exhaustUpgradeStatus;
  std::vector<int32_t> suspensionUpgradeStatus;
  std::vector<int32_t> tireUpgradeStatus;
  std::vector<int32_t> skinUpgradeStatus;
  std::vector<std::vector<bool>> skinsAvailable;
  std::vector<float> racingLevelTimes;
  std::vector<int32_t> numberOfForwardFlipsDone;
  std::vector<int32_t> numberOfBackwardFlipsDone;
  int32_t trophies = 0;
  int32_t deltaTrophies = 0;
  std::vector<int32_t> arenaSaveIndexes;
  std::vector<int32_t> lastArenaSaveIndex;
  std::vector<int32_t> lastLoadedDriveIndex;

  // Run-time only.
  bool useTemporaryPart = false;
  int32_t temporaryPartType = -1;
  int32_t temporaryPart = 0;
  std::string PlayerName;
  std::string mCountryCode;
  int32_t arena = 0;
  // Where the country of a new installation would be looked up; empty: no lookup.
  std::string countryLookupAddress;

  // Part purchase prices in notes, [kind][part].
  static constexpr std::array<std::array<int32_t, kPartsPerKind>, 4> CarPartsPurchasePrices = {{
      {0, 10, 25, 100, 200, 400, 800, 1200, 1600, 2000},
      {0, 10, 20, 80, 150, 300, 600, 1000, 1400, 1800},
      {0, 10, 20, 80, 150, 300, 600, 1000, 1400, 1800},
      {0, 10, 20, 60, 120, 200, 400, 600, 800, 1000},
  }};
  // Base, part factor, level factor of the upgrade prices of engines, exhausts and tyres.
  static constexpr std::array<std::array<float, 3>, kPricedKinds> priceParameters = {{
      {20, 1.772f, 1.2f},
      {20, 1.707f, 1.2f},
      {20, 1.707f, 1.2f},
  }};
  // Coins for one upgrade step, [kind][part][level]; the top level costs 0.
  using LevelPriceGrid = std::array<std::array<int32_t, kLevelsPerPart>, kPartsPerKind>;
  std::array<LevelPriceGrid, kPricedKinds> CarPartsLevelPrices{};

  static void Describe(TypeBuilder<PlayerDataManager>& t);

  void Init();
  void InitCarData();
  void SetDefaultValues();
  void CalculatePartPrices();
  // Nearest multiple of 10, 100 from 10000, 1000 from 100000; ties go to even.
  static int32_t round(float n);

  bool TryCoinPurchase(int32_t price);
  bool TryNotesPurchase(int32_t price);
  static int32_t CarCostNotes(int32_t car);
  static std::string CarOpenWithLevel(int32_t car);
  int32_t GetSkinCostNotes(int32_t skinIndex) const;
  int32_t GetSkinValue() const;
  int32_t GetCarSkin() const { return GetSkinValue(); }
  void SetSkin(int32_t car, int32_t skin);
  void UnlockSkins(int32_t car, int32_t skin);
  void UnlockSkins(int32_t car);
  void UnlockCars(int32_t car);
  void UnlockCars(const std::vector<int32_t>& cars);
  int32_t UpgradeStatus(int32_t type, int32_t part) const;
  int32_t GetSuspension() const { return selectedSuspension; }
  float GetSuspensionValue() const { return GetSuspensionValue(selectedSuspension); }
  float GetSuspensionValue(int32_t suspension) const;
  float GetTireValue() const;
  static float GetTireValue(int32_t tires);
  float GetEngineValue() const;
  float GetOnlyEngineValue() const;
  float GetExhaustValue() const;
  float GetFrictionValue() const;
  float GetMagnetValue() const;
  bool chooseTemporaryUpgradePart();
  static std::string GetRandomStartHelpReward() { return "NitroReward"; }

  // 0 followed by nine locked parts.
  static std::vector<int32_t> DefaultPartStatus();
  // One list per car, numberOfSkins[car] long, the first skin owned.
  std::vector<std::vector<bool>> DefaultSkinsAvailable() const;

 private:
  struct Corners {
    float minAtMin, minAtMax, maxAtMin, maxAtMax;
  };
  static float Blend(int32_t part, int32_t parts, int32_t level, int32_t levels, Corners c);
  static int32_t LevelOf(const std::vector<int32_t>& status, int32_t part);
  float TemporaryOr(int32_t kind, float own) const;
  void InitPlayerName();
  void InitCountryCode();
};

}  // namespace zx
