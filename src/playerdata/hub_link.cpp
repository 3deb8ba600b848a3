/*
 * Puts the real player data and save store behind the PlayerLink interface through which the core
 * code reaches them. InstallPlayerLink has to run before PlayerLink::current is used. Both Add
 * methods must come before LoadPlayer, which uses the components they create.
 */
#include "playerdata/hub_link.h"

#include "core/game_data.h"
#include "core/manager_links.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/local_data_manager_old.h"
#include "playerdata/player_data_manager.h"

namespace zx {

namespace {

class PlayerDataLink final : public PlayerLink {
 public:
  void AddPlayerDataManager(GameData& hub) const override {
    hub.mPlayerDataManager = hub.gameObject().AddComponent<PlayerDataManager>();
  }
  void AddLegacySaveReader(GameData& hub) const override {
    hub.mLocalDataManagerOLD_DONT_USE_ANYMORE = hub.gameObject().AddComponent<LocalDataManagerOLD>();
  }
  void LoadPlayer(GameData& hub) const override {
    // The first call creates the store, which loads the save in Awake, so MergeDone already
    // reflects the file.
    LocalDataManager& store = LocalDataManager::Instance();
    if (!store.MergeDone()) {
      hub.mLocalDataManagerOLD_DONT_USE_ANYMORE->MergeToNew();
      // Saves at once, so the old data is not merged again on the next start.
      store.SetMergeDone(true);
    }
    hub.mPlayerDataManager->Init();
  }
  void Save() const override { LocalDataManager::Instance().Save(); }

  int32_t& Notes() const override { return Player().notes; }
  float& NitroLevel() const override { return Player().nitroLevel; }
  int32_t& SelectedCar() const override { return Player().selectedCar; }
  int32_t& SelectedMagnet() const override { return Player().selectedMagnet; }
  std::vector<bool>& CarsOpen() const override { return Player().carsOpen; }
  bool& UseTemporaryPart() const override { return Player().useTemporaryPart; }
  int32_t Coins() const override { return Player().coins; }
  int32_t Trophies() const override { return Player().trophies; }
  int32_t UpgradeStatus(int32_t type, int32_t part) const override { return Player().UpgradeStatus(type, part); }

 private:
  // Needs the hub and its player manager to exist; the references handed out point straight into
  // that manager.
  static PlayerDataManager& Player() { return *GameData::data->mPlayerDataManager; }
};

}  // namespace

void InstallPlayerLink() {
  // Static, so the pointer stays valid after this returns.
  static const PlayerDataLink link;
  PlayerLink::current = &link;
}

}  // namespace zx
