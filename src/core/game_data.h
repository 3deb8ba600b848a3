#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class PlayerDataManager;
class TrackDataManager;
class LevelDataManager;
class LocalDataManagerOLD;
class GameEngine;
class Settings;
class MusicPlayer;
class sfxPlayer;
class Res;

// The one object that lives for the whole run: it creates the managers as its own components,
// runs the start-up sequence and is how every other behaviour reaches them (GameData::data).
class GameData : public Behaviour {
  ZX_COMPONENT(GameData, Behaviour)
 public:
  // The live hub; null before the first hub wakes and after it is destroyed.
  static GameData* data;

  PlayerDataManager* mPlayerDataManager = nullptr;
  // Added by name when its library registered the type; it sets this field when it wakes.
  TrackDataManager* mTrackDataManager = nullptr;
  LevelDataManager* mLevelDataManager = nullptr;
  LocalDataManagerOLD* mLocalDataManagerOLD_DONT_USE_ANYMORE = nullptr;
  GameEngine* mGameEngine = nullptr;
  Settings* mSettings = nullptr;
  MusicPlayer* mMusicPlayer = nullptr;
  sfxPlayer* mSFXPlayer = nullptr;
  Res* mResources = nullptr;

  int32_t levelRewardCoinsAmount = 150;
  int32_t adFrequency = 240;
  float lastAdTime = 0;
  int32_t adsShown = 0;
  int32_t levelRewardedAdTimeToShow = 6;
  int32_t levelStartedSinceUpgradeAd = 0;
  // 24 February 2022, the origin of the analytics day count.
  std::chrono::year_month_day dayZero{std::chrono::year{2022}, std::chrono::February, std::chrono::day{24}};
  AnalyticsParams analytics;
  int32_t intParamsInAnalytics = 7;
  int32_t stringParamsInAnalytics = 1;
  bool shouldShowNitro = true;
  std::array<bool, 4> shouldShowUpgradeEffect{};
  bool checkpointReached = false;
  bool doNotMoveTheMainCanvas = false;
  std::optional<std::array<int32_t, 4>> garageLevels;

  std::string placement2;
  bool shopAdWatched = false;
  bool levelRewardReceived = false;
  bool chestRewardAdWatched = false;
  std::string latestShownRewardAdType;
  std::string LastVideoRewardWasInLevelName = "none";
  std::string LastRewardedPlacementPersistent = "none";

  static void Describe(TypeBuilder<GameData>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsAndroid() const { return false; }
  bool IsIOS() const { return false; }

  // "Charger", "Mustang", ...; "car_<n>" for a number outside the car table.
  static std::string carEnumToString(CarType carType);

  // Garage prices; `level` is a part's progress in [0, 1).
  int32_t GetImprovementCost(ShopItem theItem, float level) const;
  int32_t GetSellCostCoins(ShopItem theItem) const;
  int32_t GetImprovementCostCoins(ShopItem theItem) const;
  int32_t GetImprovementCostNotes(ShopItem theItem, float level) const;

  bool IsItGhostRacingLevel() const;

  // Whole days from dayZero to the local date-time now, truncated.
  int32_t DaysSinceDayZero() const;

 private:
  void AddManagers();
  Component* AddRegisteredComponent(const char* typeName);
};

}  // namespace zx
