/*
 * Forwards the hub's level calls to the one LevelDataManager held by GameData. InstallLevelLink
 * sets the link; AddLevelDataManager then has to attach the component before InitializeLevels or
 * any other call, because those all go through the stored pointer.
 */
#include "levels/hub_link.h"

#include "core/game_data.h"
#include "core/manager_links.h"
#include "levels/level_data_manager.h"

namespace zx {

namespace {

class CatalogueLink final : public LevelLink {
 public:
  void AddLevelDataManager(GameData& hub) const override {
    hub.mLevelDataManager = hub.gameObject().AddComponent<LevelDataManager>();
  }
  void InitializeLevels() const override { Levels().Initialize(); }

  // Theme and level are handed out by reference, so a caller changes the manager's own selection.
  Theme& CurrentTheme() const override { return Levels().CurrentTheme; }
  int32_t& CurrentLevel() const override { return Levels().CurrentLevel; }
  float GoalTime() const override { return Levels().GetGoalTime(); }
  int32_t CurrentLevelStars() const override { return Levels().GetCurrentLevelStars(); }
  void SetCurrentLevelStars(int32_t stars) const override { Levels().SetCurrentLevelStars(stars); }
  void OpenEarnedLevels() const override {
    Levels().GoThroughLevelsAndOpenIfNecessary();
    Levels().OpenFirstLevels();
  }
  bool IsArenaUnlocked() const override { return Levels().IsArenaUnlocked(); }
  int32_t SceneNumberToLoad() const override { return Levels().GetSceneNumberToLoad(); }
  std::vector<std::string> LayoutsOfScene(const std::string& scene) const override {
    return Levels().LayoutsOfScene(scene);
  }

 private:
  // Needs GameData::data and its manager to be set already.
  static LevelDataManager& Levels() { return *GameData::data->mLevelDataManager; }
};

}  // namespace

void InstallLevelLink() {
  // Static, so LevelLink::current stays valid after this returns.
  static const CatalogueLink link;
  LevelLink::current = &link;
}

}  // namespace zx
