#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace zx {

class GameData;

// The hub and the level run are built below the libraries of the managers they create: the
// level catalogue, the player data with the save store, and the sound players. What they ask
// of those managers goes through these links, which each of those libraries installs when its
// types are registered. A hub without a link runs without those managers.
//
// ForHub() is the link while the live hub holds its managers; the value accessors act on the
// live hub's managers and are only called through ForHub().

class LevelLink {
 public:
  static const LevelLink* current;
  static const LevelLink* ForHub();
  virtual ~LevelLink() = default;

  virtual void AddLevelDataManager(GameData& hub) const = 0;
  // Builds the catalogue and its default progress lists.
  virtual void InitializeLevels() const = 0;

  virtual Theme& CurrentTheme() const = 0;
  virtual int32_t& CurrentLevel() const = 0;
  virtual float GoalTime() const = 0;
  virtual int32_t CurrentLevelStars() const = 0;
  virtual void SetCurrentLevelStars(int32_t stars) const = 0;
  // Opens what the stars earned, then the levels that open with the first car.
  virtual void OpenEarnedLevels() const = 0;
  virtual bool IsArenaUnlocked() const = 0;
  virtual int32_t SceneNumberToLoad() const = 0;
  // The layouts a theme scene shows, by level, from the catalogue.
  virtual std::vector<std::string> LayoutsOfScene(const std::string& scene) const = 0;
};

class PlayerLink {
 public:
  static const PlayerLink* current;
  static const PlayerLink* ForHub();
  virtual ~PlayerLink() = default;

  virtual void AddPlayerDataManager(GameData& hub) const = 0;
  virtual void AddLegacySaveReader(GameData& hub) const = 0;
  // Opens the save store (defaults, then data.dat), folds the old save files in once per
  // installation and initialises the player data.
  virtual void LoadPlayer(GameData& hub) const = 0;
  // Writes the whole save; the store logs a failure.
  virtual void Save() const = 0;

  virtual int32_t& Notes() const = 0;
  virtual float& NitroLevel() const = 0;
  virtual int32_t& SelectedCar() const = 0;
  virtual int32_t& SelectedMagnet() const = 0;
  virtual std::vector<bool>& CarsOpen() const = 0;
  virtual bool& UseTemporaryPart() const = 0;
  virtual int32_t Coins() const = 0;
  virtual int32_t Trophies() const = 0;
  virtual int32_t UpgradeStatus(int32_t type, int32_t part) const = 0;
};

// The music and the numbered interface sounds; each call is dropped when its player is missing.
class SoundLink {
 public:
  static const SoundLink* current;
  static const SoundLink* ForHub();
  virtual ~SoundLink() = default;

  // The music player, then the effect player.
  virtual void AddSoundPlayers(GameData& hub) const = 0;
  virtual void InitEffects() const = 0;
  virtual void InitMusic() const = 0;
  virtual void StopMusic() const = 0;
  virtual void ResumeMusic() const = 0;
  virtual void PlaySound(int sound) const = 0;
};

}  // namespace zx
