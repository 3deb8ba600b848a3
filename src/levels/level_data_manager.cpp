/*
 * Holds the player's progress through the levels, the selected theme and level, and the step from
 * one level to the next. Stars and open flags sit in parallel lists per theme, reached through
 * StarsOf and OpenOf and sized from the shared catalogue. Initialize must run first: it clears all
 * progress, so saved results have to be merged in after it. MERGESetStars then fills the lists,
 * and GoThroughLevelsAndOpenIfNecessary derives from the stars which further levels, themes and
 * cars are open.
 */
#include "levels/level_data_manager.h"

#include <algorithm>
#include <numeric>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "levels/level_catalogue.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

// Start-up stops when the catalogue cannot be read; what runs without one (a tool, a test)
// sees no levels, after one line saying why.
const LevelCatalogue& Content() {
  const auto& shared = LevelCatalogue::Shared();
  if (shared) return shared.value();
  // A static, so the error is logged once however often Content is called.
  static const LevelCatalogue none = [&] {
    log::Error(shared.error());
    return LevelCatalogue{};
  }();
  return none;
}

// Names up to the last named level; a level without one is an empty entry.
std::vector<std::string> NamesOf(const LevelCatalogue& c, Theme theme) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < c.LevelCount(theme); ++i) {
    const std::string& name = c.Level(theme, i)->name;
    if (name.empty()) continue;
    // Pads the gap since the last named level with empty entries, so that each name lands at its
    // own level index. With names on levels 0 and 3 only, the list grows from one entry to three,
    // and the push puts the second name at index 3.
    names.resize(static_cast<size_t>(i));
    names.push_back(name);
  }
  return names;
}

std::vector<float> GoalTimesOf(const LevelCatalogue& c, Theme theme) {
  std::vector<float> goals;
  for (int32_t i = 0; i < c.LevelCount(theme); ++i) goals.push_back(c.GoalTime(theme, i));
  return goals;
}

// Reads a list with a fallback in place of an out-of-range access. T is deduced from both
// arguments, so the fallback must have the list's exact element type, such as 0.0f for floats.
template <typename T>
T At(const std::vector<T>& list, int32_t index, T fallback) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : fallback;
}

bool Inside(size_t size, int32_t index) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

void LevelDataManager::Describe(TypeBuilder<LevelDataManager>& t) {
  t.Field("CurrentTheme", &LevelDataManager::CurrentTheme).Field("CurrentLevel", &LevelDataManager::CurrentLevel);
}

bool LevelDataManager::IsTheme(Theme theme) {
  return static_cast<int32_t>(theme) >= 0 && static_cast<int32_t>(theme) < kThemeCount;
}

// A value without an enum name is logged as its number.
void LevelDataManager::LogTheme(Theme theme) {
  std::string_view name = EnumName(theme);
  log::Debug("What theme is this?? " + (name.empty() ? std::to_string(static_cast<int32_t>(theme)) : std::string(name)));
}

void LevelDataManager::LogLevel(Theme theme, int32_t level) {
  log::Debug("What level is this?? " + std::to_string(static_cast<int32_t>(theme)) + ", " + std::to_string(level));
}

// Also the way back to a fresh state, since SetDefaultValues drops all stars and open flags.
// Racing goal times are not copied here because GetGoalTime asks the catalogue for them; themes
// without a name list get their names in GetLevelName.
void LevelDataManager::Initialize() {
  SetDefaultValues();
  const LevelCatalogue& c = Content();
  arizonaGoalTime = GoalTimesOf(c, Theme::EArizona);
  portGoalTime = GoalTimesOf(c, Theme::EPort);
  streetGoalTime = GoalTimesOf(c, Theme::ECity);
  goldenGateGoalTime = GoalTimesOf(c, Theme::EGoldenGate);
  wastelandGoalTime = GoalTimesOf(c, Theme::EApocalypse);
  copChaseGoalTime = GoalTimesOf(c, Theme::ECopChase);
  ArizonaLevelNamesNew = NamesOf(c, Theme::EArizona);
  PortLevelNames = NamesOf(c, Theme::EPort);
  CityLevelNames = NamesOf(c, Theme::ECity);
  GoldenGateLevelNames = NamesOf(c, Theme::EGoldenGate);
}

void LevelDataManager::SetDefaultValues() {
  // Stars and flags get the same length, one entry per catalogue level, so an index valid in one
  // is valid in the other.
  for (int i = 0; i < kThemeCount; ++i) {
    auto theme = static_cast<Theme>(i);
    auto count = static_cast<size_t>(GetNumberOfLevels(theme));
    StarsOf(theme)->assign(count, 0);
    OpenOf(theme)->assign(count, false);
  }
  // Must follow the sizing above, as SetLevelOpen ignores a level outside the list. A theme with
  // no levels therefore simply opens nothing.
  SetLevelOpen(Theme::EArizona, 0);
  SetLevelOpen(Theme::ERacing, 0);
}

std::vector<int32_t>* LevelDataManager::StarsOf(Theme theme) {
  // Reuses the const switch so the mapping from theme to list exists once; casting const away is
  // legal because this object is not const here.
  return const_cast<std::vector<int32_t>*>(static_cast<const LevelDataManager*>(this)->StarsOf(theme));
}

const std::vector<int32_t>* LevelDataManager::StarsOf(Theme theme) const {
  switch (theme) {
    case Theme::EArizona: return &arizonaStars;
    case Theme::EPort: return &portStars;
    case Theme::ECity: return &streetStars;
    case Theme::EGoldenGate: return &goldenGateStars;
    case Theme::EApocalypse: return &wastelandStars;
    case Theme::ERacing: return &racingStars;
    case Theme::ECopChase: return &copChaseStars;
    // Callers must handle null for a value that is not a theme.
    default: return nullptr;
  }
}

std::vector<bool>* LevelDataManager::OpenOf(Theme theme) {
  return const_cast<std::vector<bool>*>(static_cast<const LevelDataManager*>(this)->OpenOf(theme));
}

const std::vector<bool>* LevelDataManager::OpenOf(Theme theme) const {
  switch (theme) {
    case Theme::EArizona: return &arizonaOpen;
    case Theme::EPort: return &portOpen;
    case Theme::ECity: return &streetOpen;
    case Theme::EGoldenGate: return &goldenGateOpen;
    case Theme::EApocalypse: return &wastelandOpen;
    case Theme::ERacing: return &racingOpen;
    case Theme::ECopChase: return &copChaseOpen;
    default: return nullptr;
  }
}

// An unknown theme is logged, while a level outside a known theme just counts as closed.
bool LevelDataManager::GetLevelOpen(Theme theme, int32_t level) const {
  const auto* open = OpenOf(theme);
  if (!open) {
    LogLevel(theme, level);
    return false;
  }
  return Inside(open->size(), level) && (*open)[static_cast<size_t>(level)];
}

// Can only open a level; closing happens through SetDefaultValues.
void LevelDataManager::SetLevelOpen(Theme theme, int32_t level) {
  auto* open = OpenOf(theme);
  if (open && Inside(open->size(), level)) (*open)[static_cast<size_t>(level)] = true;
}

int32_t LevelDataManager::GetLevelStars(Theme theme, int32_t level) const {
  const auto* stars = StarsOf(theme);
  if (!stars) {
    LogLevel(theme, level);
    return 0;
  }
  return At(*stars, level, 0);
}

// Overwrites the stored value even when `stars` is lower; MERGESetStars is the one that keeps the
// better result.
void LevelDataManager::SetLevelStars(Theme theme, int32_t level, int32_t stars) {
  auto* list = StarsOf(theme);
  if (list && Inside(list->size(), level)) (*list)[static_cast<size_t>(level)] = stars;
}

int32_t LevelDataManager::GetNumberOfLevels(Theme theme) {
  if (IsTheme(theme)) return Content().LevelCount(theme);
  LogTheme(theme);
  return 0;
}

int32_t LevelDataManager::GetNextLevelIndexOrMinusOneIfLast() const {
  // With 10 levels, level 8 gives 9 and level 9 gives -1. An unknown theme has 0 levels and also
  // gives -1 for any level from 0 up.
  return CurrentLevel + 1 < GetNumberOfLevels(CurrentTheme) ? CurrentLevel + 1 : -1;
}

float LevelDataManager::GetGoalTime(Theme theme, int32_t level) const {
  switch (theme) {
    case Theme::EArizona: return At(arizonaGoalTime, level, 0.0f);
    case Theme::EPort: return At(portGoalTime, level, 0.0f);
    case Theme::ECity: return At(streetGoalTime, level, 0.0f);
    case Theme::EGoldenGate: return At(goldenGateGoalTime, level, 0.0f);
    case Theme::EApocalypse: return At(wastelandGoalTime, level, 0.0f);
    // Unlike the copied lists, the catalogue falls back to the theme's goal time for a level
    // outside the list, where the others give 0.
    case Theme::ERacing: return Content().GoalTime(theme, level);
    case Theme::ECopChase: return At(copChaseGoalTime, level, 0.0f);
    default: LogTheme(theme); return 0;
  }
}

std::string LevelDataManager::GetLevelName() const {
  const std::vector<std::string>* names = nullptr;
  switch (CurrentTheme) {
    case Theme::EArizona: names = &ArizonaLevelNamesNew; break;
    case Theme::EPort: names = &PortLevelNames; break;
    case Theme::ECity: names = &CityLevelNames; break;
    case Theme::EGoldenGate: names = &GoldenGateLevelNames; break;
    // Known themes without a name list; they leave `names` null and fall through to the generated
    // name, and only a value that is not a theme is logged.
    case Theme::EApocalypse:
    case Theme::ERacing:
    case Theme::ECopChase: break;
    default: LogTheme(CurrentTheme); return {};
  }
  std::string name = names ? At(*names, CurrentLevel, std::string{}) : std::string{};
  // Levels without a name of their own (Arizona 58 and 59, the wasteland, racing and cop-chase
  // levels) show the theme's generated one.
  return name.empty() ? Content().LevelName(CurrentTheme, CurrentLevel) : name;
}

std::string LevelDataManager::GetSPLevelNameForAnalytics() const {
  // Indexed by the enum value, so the order must match Theme.
  static constexpr const char* kPrefixes[kThemeCount] = {"arizona_", "port_",   "city_",    "goldengate_",
                                                         "wasteland_", "racing_", "copchase_"};
  if (!IsTheme(CurrentTheme)) {
    LogTheme(CurrentTheme);
    return {};
  }
  // The level is counted from 0 here, although generated names count from 1: the fifth port level
  // is "port_4".
  return kPrefixes[static_cast<int32_t>(CurrentTheme)] + std::to_string(CurrentLevel);
}

bool LevelDataManager::IsThisCurrentLevel(Theme theme, int32_t level) const {
  return theme == CurrentTheme && level == CurrentLevel;
}

int32_t LevelDataManager::GetSceneNumberToLoad() const {
  std::string scene = IsTheme(CurrentTheme) ? Content().Scene(CurrentTheme, CurrentLevel) : std::string{};
  // Reached for an unknown theme and also for a known one whose level has no scene; both give
  // index 0.
  if (scene.empty()) {
    LogTheme(CurrentTheme);
    return 0;
  }
  int32_t index = World::Current()->Scenes().IndexOf(scene);
  log::Debug("GetSceneNumberToLoad: sceneIndex: " + std::to_string(index));
  return index;
}

std::vector<std::string> LevelDataManager::LayoutsOfScene(const std::string& scene) const {
  return Content().LayoutsOfScene(scene);
}

// Moves the selection on by one level and loads its scene, or goes back to the level menu after
// the last one. The build index of the target is left in the engine's currentSceneToLoad before
// "LoadingScene" is loaded. Does nothing without a hub and an engine.
void LevelDataManager::LoadNextLevel(GameObject* mainCanvas) {
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  if (!engine) return;
  SceneManager& scenes = World::Current()->Scenes();
  int32_t active = scenes.ActiveIndex();
  if (GetNextLevelIndexOrMinusOneIfLast() == -1) {
    engine->mainMenuLaunchTo = MenuItems::Levels;
    engine->currentSceneToLoad = 1;
  } else {
    // Must come before GetSceneNumberToLoad, which reads CurrentLevel.
    ++CurrentLevel;
    engine->currentSceneToLoad = GetSceneNumberToLoad();
    // Each opponent car covers seven racing levels: 0 to 6 give car 0, and level 7 gives car 1.
    if (CurrentTheme == Theme::ERacing) engine->opponentCar = CurrentLevel / 7;
  }
  // Levels can share a scene, and then the active one is reloaded directly with the restart UI.
  if (engine->currentSceneToLoad == active) {
    LoadTheSameScene(mainCanvas);
    return;
  }
  scenes.LoadScene("LoadingScene");
}

// Both the engine and the canvas are optional: without them their steps are skipped and the active
// scene is still reloaded.
void LevelDataManager::LoadTheSameScene(GameObject* mainCanvas) {
  if (GameData::data && GameData::data->mGameEngine) GameData::data->mGameEngine->LevelRestartPressed();
  if (mainCanvas) {
    mainCanvas->SetActive(true);
    mainCanvas->SendMessage("StartRestartingUI");
  }
  SceneManager& scenes = World::Current()->Scenes();
  scenes.LoadScene(scenes.ActiveIndex());
}

// Opens what the stars have earned and closes nothing, so it can be repeated. It has to run after
// stars have been set or merged.
void LevelDataManager::GoThroughLevelsAndOpenIfNecessary() {
  // Stars on a level open that level and the next: stars on level 4 open 4 when i is 3, and 5 when
  // i is 4. The cap of 59 makes level 59 the last one opened this way.
  for (int32_t i = 0; i + 1 < static_cast<int32_t>(arizonaOpen.size()) && i < 59; ++i) {
    if (GetLevelStars(Theme::EArizona, i + 1) > 0 || GetLevelStars(Theme::EArizona, i) > 0) {
      arizonaOpen[static_cast<size_t>(i + 1)] = true;
    }
  }
  int32_t total = TotalStarsAchieved();
  auto openFirst = [&](Theme theme, int32_t needed) {
    // Stars already earned on a theme's first level keep it open even when the total is below the
    // threshold. Only level 0 of the theme is opened here.
    if (total >= needed || GetLevelStars(theme, 0) > 0) SetLevelOpen(theme, 0);
  };
  openFirst(Theme::EPort, StarsAmountToOpenPortLevels);
  openFirst(Theme::ECity, StarsAmountToOpenStreetLevels);
  openFirst(Theme::EGoldenGate, StarsAmountToOpenGateLevels);
  openFirst(Theme::EApocalypse, StarsAmountToOpenWastelandLevels);
  openFirst(Theme::ECopChase, StarsAmountToOpenCopLevels);
  // Last, because it tests whether Arizona level 22 is open, which the loop above may have just
  // decided.
  OpenFirstLevels();
}

void LevelDataManager::OpenFirstLevels() {
  // The player data sits in the library above this one.
  const PlayerLink* player = PlayerLink::ForHub();
  if (!player) return;
  // A reference into the player's data, so the write below changes it directly.
  std::vector<bool>& carsOpen = player->CarsOpen();
  if (carsOpen.size() < 2 || !carsOpen[0]) return;
  // Car 1 comes with Arizona level 22, and only for a player who has car 0. Once it is open, later
  // calls return here.
  if (carsOpen[1] || !GetLevelOpen(Theme::EArizona, 22)) return;
  carsOpen[1] = true;
  log::Debug("Opened car 1");
}

int32_t LevelDataManager::TotalStarsAchieved() const {
  int32_t total = 0;
  // Racing stars are left out, so they do not count towards opening the other themes.
  for (Theme theme : {Theme::EArizona, Theme::EPort, Theme::ECity, Theme::EGoldenGate, Theme::EApocalypse,
                      Theme::ECopChase}) {
    total += StarsAchievedFromTheme(theme);
  }
  return total;
}

int32_t LevelDataManager::StarsAchievedFromTheme(Theme theme) const {
  const auto* stars = StarsOf(theme);
  if (!stars) {
    LogTheme(theme);
    return 0;
  }
  return std::accumulate(stars->begin(), stars->end(), 0);
}

int32_t LevelDataManager::LevelsOpenFromTheme(Theme theme) const {
  const auto* open = OpenOf(theme);
  if (!open) {
    LogTheme(theme);
    return 0;
  }
  return static_cast<int32_t>(std::count(open->begin(), open->end(), true));
}

// A fraction from 0 to 1, based on open levels and not on stars: 15 open of 60 gives 0.25. A theme
// without levels gives 0, which avoids dividing by zero.
float LevelDataManager::PercentageLevelsCompleted(Theme theme) const {
  int32_t count = GetNumberOfLevels(theme);
  return count == 0 ? 0.0f : static_cast<float>(LevelsOpenFromTheme(theme)) / static_cast<float>(count);
}

bool LevelDataManager::IsItArizonaLevel() const {
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  // The arena test comes first: in an arena the active scene's name decides, whatever theme and
  // level are selected.
  if (engine && engine->IsItArenaLevel()) {
    const std::string& name = World::Current()->Scenes().ActiveName();
    return name == "ArenaLevel001" || name == "ArenaLevel005" || name == "ArenaLevel008";
  }
  switch (CurrentTheme) {
    case Theme::EArizona: return CurrentLevel != 7;
    // True for the first three levels of each group of seven: 0 to 2, 7 to 9 and so on. The test
    // against 0 is needed because % keeps the sign in C++, so a negative level would pass the
    // first half.
    case Theme::ERacing: return CurrentLevel % 7 <= 2 && CurrentLevel >= 0;
    case Theme::ECopChase: return CurrentLevel == 4 || CurrentLevel == 5 || CurrentLevel == 7 || CurrentLevel == 8;
    default: return false;
  }
}

// Combines two flat saved lists with the progress already held. It keeps the higher star count and
// only adds open flags, so merging the same data twice changes nothing. The theme lists must have
// been sized by Initialize, since levels outside them are skipped.
void LevelDataManager::MERGESetStars(const std::vector<int32_t>& stars, const std::vector<int32_t>& newStars,
                                     const std::vector<bool>& open, const std::vector<bool>& newOpen) {
  struct Span {
    Theme theme;
    int32_t first, last;
    bool fromNew;
    int32_t offset;
  };
  // Maps level ranges, both ends included, to positions in the flat lists: source index = level +
  // offset. Port level 5 is read from index 28 of the first pair, while port level 20 is read from
  // index 400 of the new pair.
  static constexpr Span kSpans[] = {
      {Theme::EArizona, 0, 59, false, 0},      {Theme::EPort, 0, 19, false, 23},
      {Theme::EPort, 20, 23, true, 380},       {Theme::ECity, 0, 19, false, 43},
      {Theme::EGoldenGate, 0, 19, false, 63},  {Theme::ERacing, 0, 48, true, 0},
      {Theme::EApocalypse, 0, 9, false, 83},   {Theme::ECopChase, 0, 19, true, 500},
  };
  for (const Span& span : kSpans) {
    const auto& fromStars = span.fromNew ? newStars : stars;
    const auto& fromOpen = span.fromNew ? newOpen : open;
    auto* ownStars = StarsOf(span.theme);
    for (int32_t level = span.first; level <= span.last; ++level) {
      int32_t source = level + span.offset;
      // A saved list too short for this index reads as closed and 0 stars, so it leaves the
      // present progress alone.
      if (At(fromOpen, source, false)) SetLevelOpen(span.theme, level);
      if (Inside(ownStars->size(), level)) {
        auto& mine = (*ownStars)[static_cast<size_t>(level)];
        mine = std::max(mine, At(fromStars, source, 0));
      }
    }
  }
}

}  // namespace zx
