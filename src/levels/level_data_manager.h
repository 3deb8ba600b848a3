#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"

namespace zx {

class GameObject;

// The single-player levels and the player's progress through them: the current level, stars
// and open flags per level, goal times, names, the scene of a level and the opening rules.
// The content (counts, names, goal times, scenes, layouts) comes from the level catalogue file.
class LevelDataManager : public Behaviour {
  ZX_COMPONENT(LevelDataManager, Behaviour)
 public:
  static constexpr int32_t StarsAmountToOpenPortLevels = 35;
  static constexpr int32_t StarsAmountToOpenStreetLevels = 90;
  static constexpr int32_t StarsAmountToOpenGateLevels = 155;
  static constexpr int32_t StarsAmountToOpenWastelandLevels = 205;
  static constexpr int32_t StarsAmountToOpenCopLevels = 215;

  Theme CurrentTheme = Theme::EArizona;
  int32_t CurrentLevel = 0;

  std::vector<int32_t> arizonaStars, portStars, streetStars, goldenGateStars, wastelandStars, racingStars,
      copChaseStars;
  std::vector<bool> arizonaOpen, portOpen, streetOpen, goldenGateOpen, wastelandOpen, racingOpen, copChaseOpen;
  std::vector<float> arizonaGoalTime, portGoalTime, streetGoalTime, goldenGateGoalTime, wastelandGoalTime,
      copChaseGoalTime;
  std::vector<std::string> ArizonaLevelNamesNew, PortLevelNames, CityLevelNames, GoldenGateLevelNames;

  static void Describe(TypeBuilder<LevelDataManager>& t);

  void Initialize();
  void SetDefaultValues();

  bool GetLevelOpen(Theme theme, int32_t level) const;
  void SetLevelOpen(Theme theme, int32_t level);
  bool GetThemeOpen(Theme theme) const { return GetLevelOpen(theme, 0); }
  int32_t GetLevelStars(Theme theme, int32_t level) const;
  void SetLevelStars(Theme theme, int32_t level, int32_t stars);
  int32_t GetCurrentLevelStars() const { return GetLevelStars(CurrentTheme, CurrentLevel); }
  void SetCurrentLevelStars(int32_t stars) { SetLevelStars(CurrentTheme, CurrentLevel, stars); }

  static int32_t GetNumberOfLevels(Theme theme);
  int32_t GetNextLevelIndexOrMinusOneIfLast() const;
  float GetGoalTime() const { return GetGoalTime(CurrentTheme, CurrentLevel); }
  float GetGoalTime(Theme theme, int32_t level) const;
  std::string GetLevelName() const;
  std::string GetSPLevelNameForAnalytics() const;
  bool IsThisCurrentLevel(Theme theme, int32_t level) const;

  int32_t GetSceneNumberToLoad() const;
  // The course layouts of the levels played in a theme scene, in level order.
  std::vector<std::string> LayoutsOfScene(const std::string& scene) const;
  void LoadNextLevel(GameObject* mainCanvas);
  void LoadTheSameScene(GameObject* mainCanvas);

  void GoThroughLevelsAndOpenIfNecessary();
  void OpenFirstLevels();

  int32_t TotalStarsAchieved() const;
  int32_t StarsAchievedFromTheme(Theme theme) const;
  static int32_t PossibleStarsOfTheme(Theme theme) { return GetNumberOfLevels(theme) * 3; }
  int32_t LevelsOpenFromTheme(Theme theme) const;
  float PercentageLevelsCompleted(Theme theme) const;
  bool IsArenaUnlocked() const { return true; }
  bool IsItArizonaLevel() const;
  bool IsItDustLevel() const { return IsItArizonaLevel(); }

  // Folds the old save's long progress lists into the catalogue; indices missing from the
  // old lists count as no stars and closed.
  void MERGESetStars(const std::vector<int32_t>& stars, const std::vector<int32_t>& newStars,
                     const std::vector<bool>& open, const std::vector<bool>& newOpen);

  // The theme's lists; null for a value that is not a theme.
  std::vector<int32_t>* StarsOf(Theme theme);
  const std::vector<int32_t>* StarsOf(Theme theme) const;
  std::vector<bool>* OpenOf(Theme theme);
  const std::vector<bool>* OpenOf(Theme theme) const;

 private:
  static bool IsTheme(Theme theme);
  static void LogTheme(Theme theme);
  static void LogLevel(Theme theme, int32_t level);
};

}  // namespace zx
