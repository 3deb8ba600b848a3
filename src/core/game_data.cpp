/*
 * Starts the game's central object and answers questions about prices, scenes and dates. The first
 * GameData to wake claims the static pointer, adds the managers to its own object and initialises
 * levels, player, engine and sound effects in that order; Start follows with settings, music and a
 * save. Managers from other libraries are reached through links, and a step whose link is null is
 * skipped. Improvement prices also depend on the selected car, which is looked up at each call.
 */
#include "core/game_data.h"

#include <array>
#include <cmath>
#include <ctime>

#include "core/game_engine.h"
#include "core/manager_links.h"
#include "core/res.h"
#include "core/settings.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"

namespace zx {

GameData* GameData::data = nullptr;

void GameData::Describe(TypeBuilder<GameData>& t) {
  t.Field("levelRewardCoinsAmount", &GameData::levelRewardCoinsAmount)
      .Field("adFrequency", &GameData::adFrequency)
      .Field("levelRewardedAdTimeToShow", &GameData::levelRewardedAdTimeToShow)
      .Field("intParamsInAnalytics", &GameData::intParamsInAnalytics)
      .Field("stringParamsInAnalytics", &GameData::stringParamsInAnalytics);
}

void GameData::Awake() {
  // A second hub, such as one from a scene loaded again, destroys its object and returns before
  // adding any managers.
  if (data) {
    World::Current()->Destroy(&gameObject());
    return;
  }
  World::Current()->DontDestroyOnLoad(&gameObject());
  // Set before AddManagers, so a manager that wakes while being added can already find the hub.
  data = this;
  AddManagers();
  if (const LevelLink* levels = LevelLink::ForHub()) levels->InitializeLevels();
  if (const PlayerLink* player = PlayerLink::ForHub()) player->LoadPlayer(*this);
  mGameEngine->Init();
  if (const SoundLink* sound = SoundLink::ForHub()) sound->InitEffects();
}

void GameData::Start() {
  // Keeps a duplicate that is waiting to be destroyed from running the start-up steps again.
  if (data != this) return;
  Time::SetTimeScale(1);
  mSettings->Init();
  if (const SoundLink* sound = SoundLink::ForHub()) sound->InitMusic();
  if (const PlayerLink* player = PlayerLink::ForHub()) player->Save();
}

void GameData::OnDestroy() {
  // Only the live hub clears the pointer; a duplicate going away must leave it alone.
  if (data == this) data = nullptr;
}

// The managers of the libraries above this one come through their links, in the same order.
void GameData::AddManagers() {
  GameObject& self = gameObject();
  const PlayerLink* player = PlayerLink::current;
  const LevelLink* levels = LevelLink::current;
  const SoundLink* sound = SoundLink::current;
  if (!player || !levels || !sound) {
    log::Info(std::string("GameData: starting without") + (levels ? "" : " the level catalogue") +
              (player ? "" : " the player data") + (sound ? "" : " the sound players") +
              ", whose library registered no link");
  }
  if (player) player->AddPlayerDataManager(*this);
  AddRegisteredComponent("TrackDataManager");
  if (levels) levels->AddLevelDataManager(*this);
  if (player) player->AddLegacySaveReader(*this);
  mGameEngine = self.AddComponent<GameEngine>();
  mSettings = self.AddComponent<Settings>();
  if (sound) sound->AddSoundPlayers(*this);
  // A Res already on the object is kept, so there is never a second one from here.
  mResources = self.GetComponent<Res>();
  if (!mResources) mResources = self.AddComponent<Res>();
}

// Managers of libraries that build on this one join by their registered type name.
Component* GameData::AddRegisteredComponent(const char* typeName) {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  // An unregistered type isn't an error: nothing is added and the caller carries on without that
  // manager.
  if (!type || !type->Creatable()) return nullptr;
  return gameObject().AddComponent(type->Create());
}

std::string GameData::carEnumToString(CarType carType) {
  static constexpr std::array<const char*, 11> kKeys = {"Charger", "Mustang",  "Vette",       "Camaro",
                                                        "Schoolbus", "HotRod", "Lincoln",     "ChevyVan",
                                                        "PickupTruck", "Beetle", "Chopper"};
  auto value = static_cast<int32_t>(carType);
  // Numbers outside the table get a generated key: 11 gives "car_11" and -1 gives "car_-1".
  if (value >= 0 && static_cast<size_t>(value) < kKeys.size()) return kKeys[static_cast<size_t>(value)];
  return "car_" + std::to_string(value);
}

namespace {

int32_t Trunc(float value) { return static_cast<int32_t>(value); }

// Price before the car's multiplier. Dearer bands begin just above a tenth, so level 0.6 still
// counts as the lower band despite float rounding. Tires at 0.5 cost 450 + 0.5 * 14 * 80 = 1010.
int32_t BasePrice(ShopItem item, float level) {
  switch (item) {
    case ShopItem::ShopStrength: return 100 + Trunc(level * 10 * 50);
    case ShopItem::ShopSuspension: return 400 + Trunc(level * 10 * 80);
    case ShopItem::ShopTires:
      if (level > 0.61f) return 800 + Trunc(level * 18 * 150);
      if (level > 0.21f) return 450 + Trunc(level * 14 * 80);
      return 200 + Trunc(level * 10 * 50);
    case ShopItem::ShopMagnet: return 600 + Trunc(level * 10 * 80);
    case ShopItem::ShopEngine:
      if (level == 0) return 300;
      if (level > 0.71f) return 800 + Trunc(level * 16 * 160);
      if (level > 0.51f) return 500 + Trunc(level * 13 * 90);
      if (level > 0.41f) return 350 + Trunc(level * 10 * 40);
      return 300 + Trunc(level * 10 * 30);
    case ShopItem::ShopExhaust:
      if (level > 0.61f) return 500 + Trunc(level * 14 * 100);
      if (level > 0.21f) return 400 + Trunc(level * 12 * 50);
      return 300 + Trunc(level * 10 * 30);
    default: return 0;
  }
}

}  // namespace

int32_t GameData::GetImprovementCost(ShopItem theItem, float level) const {
  bool inRange = level >= 0 && level < 1;
  // Nitro has a flat price that the selected car doesn't change.
  if (theItem == ShopItem::ShopNitro) return inRange ? 30 : 0;
  int32_t base = inRange ? BasePrice(theItem, level) : 0;
  const PlayerLink* player = PlayerLink::ForHub();
  int32_t car = player ? player->SelectedCar() : 0;
  // Strength at level 0.5 has a base of 350, which becomes 500 for car 1, 650 for car 4 and 600
  // for cars 2, 3 and 5 to 8. Other cars pay the base.
  if (car == 1) return base * 2 - 200;
  if (car == 4) return base * 3 - 400;
  if (car == 2 || car == 3 || (car >= 5 && car <= 8)) return base * 2 - 100;
  return base;
}

// Selling pays half the price at level 0.1, whatever level the part has reached; nitro gives 15.
int32_t GameData::GetSellCostCoins(ShopItem theItem) const { return GetImprovementCost(theItem, 0.1f) / 2; }

int32_t GameData::GetImprovementCostCoins(ShopItem theItem) const {
  if (theItem == ShopItem::ShopMagnet) {
    const PlayerLink* player = PlayerLink::ForHub();
    // Each magnet step adds 200, so selected magnet 2 costs 800.
    return 400 + 200 * (player ? player->SelectedMagnet() : 0);
  }
  return theItem == ShopItem::ShopNitro ? 30 : 0;
}

int32_t GameData::GetImprovementCostNotes(ShopItem theItem, float level) const {
  // The exhaust goes from 5 to 9 notes as level rises towards 1; 0.5 gives 5 + 2 = 7, as the
  // fraction is dropped.
  return theItem == ShopItem::ShopExhaust ? 5 + Trunc(level * 5) : 10;
}

bool GameData::IsItGhostRacingLevel() const {
  int index = World::Current()->Scenes().ActiveIndex();
  // Tied to the order of the scene list: moving scenes around means updating this range.
  return index >= 87 && index <= 93;
}

int32_t GameData::DaysSinceDayZero() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  auto today = std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                           std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                           std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  // Subtracting calendar dates rather than clock times keeps daylight-saving changes out of the
  // day count.
  auto days = std::chrono::sys_days{today} - std::chrono::sys_days{dayZero};
  // Before dayZero a part of a day truncates toward zero.
  double seconds = static_cast<double>(days.count()) * 86400.0 + local.tm_hour * 3600.0 + local.tm_min * 60.0 +
                   local.tm_sec;
  // One hour before dayZero is -86400 + 82800 = -3600 seconds, which gives day 0, not -1.
  return static_cast<int32_t>(std::trunc(seconds / 86400.0));
}

}  // namespace zx
