/*
 * Hands out the manager links only while a hub is live and, for levels and player data, holds that
 * manager; otherwise callers get null and must check for it.
 */
#include "core/manager_links.h"

#include "core/game_data.h"

namespace zx {

const LevelLink* LevelLink::current = nullptr;
const PlayerLink* PlayerLink::current = nullptr;
const SoundLink* SoundLink::current = nullptr;

const LevelLink* LevelLink::ForHub() {
  return GameData::data && GameData::data->mLevelDataManager ? current : nullptr;
}

const PlayerLink* PlayerLink::ForHub() {
  return GameData::data && GameData::data->mPlayerDataManager ? current : nullptr;
}

const SoundLink* SoundLink::ForHub() { return GameData::data ? current : nullptr; }

}  // namespace zx
