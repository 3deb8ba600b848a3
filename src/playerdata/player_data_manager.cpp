/*
 * Holds what the player owns and has selected, spends the two currencies, and turns the selected
 * parts and their upgrade levels into the car's settings. Init fills in the name, the upgrade
 * prices and the country code, while InitCarData resets cars and parts and SetDefaultValues resets
 * the balances and the open cars. UnlockSkins and UnlockCars change the ownership lists and then
 * save through LocalDataManager; the purchases and SetSkin change memory only. GetEngineValue
 * combines the values of the separate parts, and a part picked by chooseTemporaryUpgradePart
 * counts only while useTemporaryPart is set.
 */
#include "playerdata/player_data_manager.h"

#include <algorithm>
#include <cmath>

#include "playerdata/local_data_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

// These numbers index the price tables and are stored in temporaryPartType, so the order must
// match the table rows. Suspension comes last because the upgrade prices cover only the first
// three kinds.
enum PartKind { kEngine = 0, kExhaust = 1, kTires = 2, kSuspension = 3 };

// An empty list accepts no index. Only size() is used, so this works for std::vector<bool> as
// well.
template <typename T>
bool Inside(const std::vector<T>& list, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

void SaveStore() { LocalDataManager::Instance().Save(); }

}  // namespace

void PlayerDataManager::Describe(TypeBuilder<PlayerDataManager>& t) {
  t.Field("countryLookupAddress", &PlayerDataManager::countryLookupAddress);
}

void PlayerDataManager::Init() {
  InitPlayerName();
  CalculatePartPrices();
  InitCountryCode();
}

// Leaves the balances, selectedCar and skinsAvailable as they are.
void PlayerDataManager::InitCarData() {
  selectedEngine = selectedExhaust = selectedSuspension = selectedTires = selectedSkin = selectedMagnet = 0;
  carsOpen.assign(static_cast<size_t>(KNumberOfCars), false);
  // Needs KNumberOfCars to be at least 1, otherwise there is no element 0 to open.
  carsOpen[0] = true;
  engineUpgradeStatus = exhaustUpgradeStatus = suspensionUpgradeStatus = tireUpgradeStatus = DefaultPartStatus();
  skinUpgradeStatus.assign(5, 0);
}

void PlayerDataManager::SetDefaultValues() {
  selectedCar = 0;
  nitroLevel = 0;
  coins = 2000;
  notes = 50;
  carsOpen.assign(static_cast<size_t>(KNumberOfCars), false);
  carsOpen[0] = true;
}

std::vector<int32_t> PlayerDataManager::DefaultPartStatus() {
  std::vector<int32_t> status(kPartsPerKind, PART_LOCKED);
  status[0] = 0;
  return status;
}

std::vector<std::vector<bool>> PlayerDataManager::DefaultSkinsAvailable() const {
  std::vector<std::vector<bool>> table;
  for (int32_t car = 0; car < KNumberOfCars; ++car) {
    // A car past the end of numberOfSkins counts as having no skins. With the default counts the
    // five lists hold 6, 5, 5, 7 and 0 entries.
    int32_t count = Inside(numberOfSkins, car) ? numberOfSkins[static_cast<size_t>(car)] : 0;
    std::vector<bool> skins(static_cast<size_t>(std::max(count, 0)), false);
    // A car without skins keeps an empty list, which has no first entry to mark.
    if (!skins.empty()) skins[0] = true;
    table.push_back(std::move(skins));
  }
  return table;
}

int32_t PlayerDataManager::round(float n) {
  // For example 12345 uses step 100: 123.45 becomes 123 and the result is 12300. 25 uses step 10:
  // 2.5 is a tie, goes to the even 2 and gives 20.
  float step = n >= 100000 ? 1000.0f : n >= 10000 ? 100.0f : 10.0f;
  return static_cast<int32_t>(std::nearbyint(n / step)) * static_cast<int32_t>(step);
}

// Each price is base * partFactor^part * levelFactor^level, rounded. Engine part 1 at level 1
// costs 20 * 1.772 * 1.2 = 42.5, so 40 coins.
void PlayerDataManager::CalculatePartPrices() {
  for (int kind = 0; kind < kPricedKinds; ++kind) {
    auto [base, partFactor, levelFactor] = priceParameters[static_cast<size_t>(kind)];
    for (int part = 0; part < kPartsPerKind; ++part) {
      auto& row = CarPartsLevelPrices[static_cast<size_t>(kind)][static_cast<size_t>(part)];
      // The powers are taken in double and narrowed to float before multiplying; other precision
      // could move a price across a rounding boundary.
      auto partPower = static_cast<float>(std::pow(static_cast<double>(partFactor), part));
      for (int level = 0; level + 1 < kLevelsPerPart; ++level) {
        auto levelPower = static_cast<float>(std::pow(static_cast<double>(levelFactor), level));
        float price = base * partPower;
        price *= levelPower;
        row[static_cast<size_t>(level)] = round(price);
      }
      // The loop stops one short of the top level, since there is no further step to buy from
      // there.
      row[kLevelsPerPart - 1] = 0;
    }
  }
}

// A balance equal to the price is enough. On false the balance is unchanged.
bool PlayerDataManager::TryCoinPurchase(int32_t price) {
  if (coins < price) return false;
  coins -= price;
  return true;
}

bool PlayerDataManager::TryNotesPurchase(int32_t price) {
  if (notes < price) return false;
  notes -= price;
  return true;
}

// Cars 0 to 3 cost 0, 200, 400 and 600 notes; a number outside 0 to 4 costs 50.
int32_t PlayerDataManager::CarCostNotes(int32_t car) {
  if (car >= 0 && car <= 3) return car * 200;
  return car == 4 ? 1000 : 50;
}

std::string PlayerDataManager::CarOpenWithLevel(int32_t car) {
  switch (car) {
    case 1: return "or complete Arizona level 22 to open";
    case 2: return "or complete streets level 19 to open";
    case 3: return "or complete port level 19 to open";
    default: return {};
  }
}

// The price follows selectedCar, so select the car before asking. The skin index matters only for
// car 0.
int32_t PlayerDataManager::GetSkinCostNotes(int32_t skinIndex) const {
  switch (selectedCar) {
    case 0: return skinIndex == 3 ? 40 : skinIndex == 2 ? 20 : 10;
    case 3: return 15;
    case 5: return 40;
    case 6: return 20;
    default: return 25;
  }
}

int32_t PlayerDataManager::GetSkinValue() const {
  if (!Inside(skinUpgradeStatus, selectedCar) || !Inside(numberOfSkins, selectedCar)) return 0;
  int32_t skin = skinUpgradeStatus[static_cast<size_t>(selectedCar)];
  int32_t last = numberOfSkins[static_cast<size_t>(selectedCar)] - 1;
  if (skin < 0 || last < 0) return 0;
  // Caps a stored index at the car's last skin: a stored 9 on car 0 with 6 skins gives 5.
  return std::min(skin, last);
}

// Does not check the skin number; GetSkinValue brings it into range when it is read.
void PlayerDataManager::SetSkin(int32_t car, int32_t skin) {
  if (!Inside(skinUpgradeStatus, car)) return;
  skinUpgradeStatus[static_cast<size_t>(car)] = skin;
}

void PlayerDataManager::UnlockSkins(int32_t car, int32_t skin) {
  if (!Inside(skinsAvailable, car)) return;
  auto& skins = skinsAvailable[static_cast<size_t>(car)];
  // A skin already owned returns here, which avoids a needless save.
  if (!Inside(skins, skin) || skins[static_cast<size_t>(skin)]) return;
  skins[static_cast<size_t>(skin)] = true;
  SaveStore();
}

void PlayerDataManager::UnlockSkins(int32_t car) {
  if (!Inside(skinsAvailable, car)) return;
  auto& skins = skinsAvailable[static_cast<size_t>(car)];
  std::fill(skins.begin(), skins.end(), true);
  SaveStore();
}

void PlayerDataManager::UnlockCars(int32_t car) { UnlockCars(std::vector<int32_t>{car}); }

void PlayerDataManager::UnlockCars(const std::vector<int32_t>& cars) {
  for (int32_t car : cars) {
    // A bad number is logged and skipped, so the other cars in the list still open.
    if (!Inside(carsOpen, car)) {
      log::Error("UnlockCars: no car " + std::to_string(car));
      continue;
    }
    carsOpen[static_cast<size_t>(car)] = true;
  }
  // One save covers the whole list.
  SaveStore();
}

int32_t PlayerDataManager::UpgradeStatus(int32_t type, int32_t part) const {
  const std::vector<int32_t>* status = nullptr;
  switch (type) {
    case kEngine: status = &engineUpgradeStatus; break;
    case kExhaust: status = &exhaustUpgradeStatus; break;
    case kTires: status = &tireUpgradeStatus; break;
    case kSuspension: status = &suspensionUpgradeStatus; break;
    default: return 0;
  }
  // A part number outside 0..9 reads the nearest end, so 12 reads part 9. An unknown kind or a
  // short list gives 0.
  int32_t index = std::clamp(part, 0, kPartsPerKind - 1);
  return Inside(*status, index) ? (*status)[static_cast<size_t>(index)] : 0;
}

float PlayerDataManager::GetSuspensionValue(int32_t suspension) const {
  // Counting starts at one step: suspension 0 gives 0.1, not 0. Suspension 4 gives 0.5 and so 0.16
  // + 2.24 * 0.5 = 1.28.
  float s = std::clamp(static_cast<float>(suspension + 1) / static_cast<float>(numberOfSuspensions), 0.0f, 1.0f);
  return suspensionMin + (suspensionMax - suspensionMin) * s;
}

// Depends on the tyre number alone; upgrade levels enter through GetFrictionValue.
float PlayerDataManager::GetTireValue() const {
  bool lent = useTemporaryPart && temporaryPartType == kTires;
  int32_t tires = lent ? temporaryPart : selectedTires;
  return static_cast<float>(tires + 1) / static_cast<float>(numberOfTires);
}

float PlayerDataManager::GetTireValue(int32_t tires) { return static_cast<float>(tires + 1) / 10.0f; }

// Interpolates between four corner values, with u running over the parts and v over the levels. In
// Corners the first word is the part and the second the level: with the engine values, part 0 at
// level 20 gives 0.608 and part 9 at level 0 gives 1.952. Both counts must be at least 2, or the
// division is by zero.
float PlayerDataManager::Blend(int32_t part, int32_t parts, int32_t level, int32_t levels, Corners c) {
  float u = static_cast<float>(std::clamp(part, 0, parts - 1)) / static_cast<float>(parts - 1);
  float v = static_cast<float>(std::clamp(level, 0, levels - 1)) / static_cast<float>(levels - 1);
  return (c.maxAtMax * u + c.minAtMax * (1 - u)) * v + (c.maxAtMin * u + c.minAtMin * (1 - u)) * (1 - v);
}

int32_t PlayerDataManager::LevelOf(const std::vector<int32_t>& status, int32_t part) {
  if (!Inside(status, part)) return 0;
  // The negative codes for locked and purchasable parts count as level 0.
  return std::max(status[static_cast<size_t>(part)], 0);
}

// Ignores a lent engine; GetEngineValue puts that in through TemporaryOr.
float PlayerDataManager::GetOnlyEngineValue() const {
  float value = Blend(selectedEngine, numberOfEngines, LevelOf(engineUpgradeStatus, selectedEngine),
                      numberOfEngineLevels, {minEngineMinLevel, minEngineMaxLevel, maxEngineMinLevel, maxEngineMaxLevel});
  return std::clamp(value, minEngineMinLevel, maxEngineMaxLevel);
}

float PlayerDataManager::GetExhaustValue() const {
  float value =
      Blend(selectedExhaust, numberOfExhausts, LevelOf(exhaustUpgradeStatus, selectedExhaust), numberOfExhaustLevels,
            {minExhaustMinLevel, minExhaustMaxLevel, maxExhaustMinLevel, maxExhaustMaxLevel});
  return std::clamp(value, minExhaustMinLevel, maxExhaustMaxLevel);
}

float PlayerDataManager::GetFrictionValue() const {
  return Blend(selectedTires, numberOfTires, LevelOf(tireUpgradeStatus, selectedTires), numberOfTireLevels,
               {minFrictionMinLevel, minFrictionMaxLevel, maxFrictionMinLevel, maxFrictionMaxLevel});
}

// A lent part replaces the value only of its own kind: 2.4 for part 9, 1.9 for another.
float PlayerDataManager::TemporaryOr(int32_t kind, float own) const {
  if (!useTemporaryPart || temporaryPartType != kind) return own;
  return temporaryPart == 9 ? 2.4f : 1.9f;
}

float PlayerDataManager::GetEngineValue() const {
  float engine = TemporaryOr(kEngine, GetOnlyEngineValue());
  float exhaust = TemporaryOr(kExhaust, GetExhaustValue());
  float friction = TemporaryOr(kTires, GetFrictionValue());
  float suspension = GetSuspensionValue(selectedSuspension);
  // The exhaust tables are indexed by the selected engine even while another engine is lent.
  auto e = static_cast<size_t>(std::clamp(selectedEngine, 0, kPartsPerKind - 1));
  float range = e < exhaustEffectOnEngineRange.size() ? exhaustEffectOnEngineRange[e] : 0.0f;
  float most = e < exhaustEffectOnEngineMax.size() ? exhaustEffectOnEngineMax[e] : 0.0f;
  // An engine stronger than its exhaust loses power in proportion to the gap; a weaker one gives a
  // negative gap, clamped to 0. The zero test avoids a division when the table has no entry.
  float cut = range == 0 ? 0.0f : std::clamp((engine - exhaust) / range, 0.0f, 1.0f);
  // With engine 0 at 0.608 and an exhaust at 0.16, the gap 0.448 over range 0.4 clamps to 1, the
  // limit 0.096 applies, and the engine term is 0.6 * 0.608 * 0.904.
  float value = 0.1f * suspension + 0.3f * friction + 0.6f * engine * (1 - std::min(cut, most));
  return std::clamp(value, minEngineMinLevel, maxEngineMaxLevel);
}

float PlayerDataManager::GetMagnetValue() const {
  return std::clamp(static_cast<float>(selectedMagnet) / 10.0f, 0.0f, 1.0f);
}

// Offers part 9 or 6 of a kind whose part 9 is not yet owned; suspension is not offered. The
// caller must set useTemporaryPart for the choice to take effect.
bool PlayerDataManager::chooseTemporaryUpgradePart() {
  std::vector<int32_t> candidates;
  if (UpgradeStatus(kEngine, 9) < 0) candidates.push_back(kEngine);
  if (UpgradeStatus(kExhaust, 9) < 0) candidates.push_back(kExhaust);
  if (UpgradeStatus(kTires, 9) < 0) candidates.push_back(kTires);
  // Cleared before the early return, so a failed call leaves no earlier choice behind.
  temporaryPartType = -1;
  temporaryPart = 0;
  if (candidates.empty()) return false;
  // The index must stay below the candidate count, so this relies on Range leaving out its upper
  // bound.
  temporaryPartType = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
  switch (temporaryPartType) {
    case kTires: temporaryPart = selectedTires > 2 ? 9 : 6; break;
    case kEngine: temporaryPart = selectedEngine > 3 ? 9 : 6; break;
    default: temporaryPart = selectedExhaust > 3 ? 9 : 6; break;
  }
  return true;
}

void PlayerDataManager::InitPlayerName() {
  std::string fallback = "ZentraxRacer" + std::to_string(Random::Range(1, 1000));
  if (Prefs::HasKey("PlayerName")) {
    PlayerName = Prefs::GetString("PlayerName");
    return;
  }
  PlayerName = fallback;
  // Stored at once, so the generated name stays the same on later starts.
  Prefs::SetString("PlayerName", PlayerName);
}

// Uses the stored code only when the fetched flag is set, with "US" if the code itself is absent.
// Otherwise the code stays empty.
void PlayerDataManager::InitCountryCode() {
  if (Prefs::HasKey("CountryCodeFetched") && Prefs::GetInt("CountryCodeFetched") != 0) {
    mCountryCode = Prefs::GetString("CountryCode", "US");
    return;
  }
  mCountryCode.clear();
  if (!countryLookupAddress.empty()) log::Info("Country lookup is not available in this build");
}

}  // namespace zx
