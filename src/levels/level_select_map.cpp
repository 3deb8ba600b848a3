/*
 * Sets up the buttons of a level map and hides what lies past the wasteland theme's level count.
 * At start a button finds its label, hangs a lock on itself, asks the level data manager whether
 * its level is open, and then shows either the lock or the name. Level numbers count from 1 here,
 * while the manager and the name lists are indexed from 0, hence the "- 1" at those calls.
 */
#include "levels/level_select_map.h"

#include "core/game_data.h"
#include "core/manager_links.h"
#include "core/res.h"
#include "levels/level_data_manager.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/ui/graphic.h"

namespace zx {

namespace {

LevelDataManager* Levels() { return GameData::data ? GameData::data->mLevelDataManager : nullptr; }

std::string NameAt(const std::vector<std::string>& names, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(index)] : std::string{};
}

}  // namespace

void LevelButtonScript::Describe(TypeBuilder<LevelButtonScript>& t) {
  t.Field("levelNumber", &LevelButtonScript::levelNumber)
      .Field("levelTheme", &LevelButtonScript::levelTheme)
      .Field("levelname", &LevelButtonScript::levelname)
      .Message("NumberOfApocalypticLevels", &LevelButtonScript::NumberOfApocalypticLevels);
}

// Themes without a case, EApocalypse among them, give an empty name. So do the themes with name
// lists when there is no level data manager or n falls outside the list.
std::string LevelButtonScript::NameFor(Theme theme, int32_t n) {
  static constexpr const char* kRaces[] = {"Arizona Race 1",  "Arizona Race 2",  "Arizona Race 3", "The Port Race",
                                           "The City Race 1", "The City Race 2", "The City Race 3"};
  const LevelDataManager* levels = Levels();
  switch (theme) {
    case Theme::EArizona: return levels ? NameAt(levels->ArizonaLevelNamesNew, n - 1) : "";
    case Theme::EPort: return levels ? NameAt(levels->PortLevelNames, n - 1) : "";
    case Theme::ECity: return levels ? NameAt(levels->CityLevelNames, n - 1) : "";
    case Theme::EGoldenGate: return levels ? NameAt(levels->GoldenGateLevelNames, n - 1) : "";
    // The seven names repeat: level 8 gives (8 - 1) % 7 = 0, the first name again. The n >= 1 test
    // keeps the index from going negative.
    case Theme::ERacing: return n >= 1 ? kRaces[(n - 1) % 7] : "";
    case Theme::ECopChase: return "Cop\nchase " + std::to_string(n);
    default: return "";
  }
}

void LevelButtonScript::Start() {
  if (!levelname) {
    if (Transform* t = transform().Find("LevelName")) levelname = t->gameObject().GetComponent<Text>();
  }
  MakeLock();
  LevelDataManager* levels = Levels();
  // Without a level data manager the level counts as closed.
  amILocked = !levels || !levels->GetLevelOpen(levelTheme, levelNumber - 1);
  // Level 1 is open whatever the manager answered, and its button also saves the player when the
  // hub has one.
  if (levelNumber == 1) {
    amILocked = false;
    if (const PlayerLink* player = PlayerLink::ForHub()) player->Save();
  }
  if (GameObject* lock = lockObj.Get()) lock->SetActive(amILocked);
  if (Text* text = levelname.Get()) text->text = amILocked ? "" : NameFor(levelTheme, levelNumber);
}

void LevelButtonScript::MakeLock() {
  std::string prefab = kDefaultLock;
  const Res* res = GameData::data ? GameData::data->mResources : nullptr;
  if (res && !res->miscellaneous.empty() && !res->miscellaneous[0].empty()) prefab = res->miscellaneous[0];
  auto made = InstantiatePrefab(gameObject().world(), prefab, &transform());
  if (!made) {
    log::Error(made.error());
    // lockObj stays empty here; Start then skips the overlay but still blanks the name of a locked
    // level.
    return;
  }
  GameObject* lock = made.value();
  lock->transform().localPosition = Vector3::Zero();
  lock->transform().localScale = {kLockScale, kLockScale, kLockScale};
  lockObj = lock;
}

void LevelButtonScript::NumberOfApocalypticLevels(int count) {
  if (levelTheme == Theme::EApocalypse && levelNumber > count) gameObject().SetActive(false);
}

void LevelConnectionImage::Describe(TypeBuilder<LevelConnectionImage>& t) {
  t.Field("levelNumber", &LevelConnectionImage::levelNumber)
      .Message("NumberOfApocalypticLevels", &LevelConnectionImage::NumberOfApocalypticLevels);
}

void LevelConnectionImage::NumberOfApocalypticLevels(int count) {
  if (levelNumber <= count) return;
  // Only the alpha changes, so the object stays active, unlike a button past the count. With a
  // count of 5, pieces numbered 6 and up vanish.
  for (Graphic* g : gameObject().GetComponents<Graphic>()) g->color.a = 0;
}

}  // namespace zx
