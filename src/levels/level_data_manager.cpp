#include "levels/level_data_manager.h"

#include <algorithm>
#include <numeric>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

const std::vector<std::string> kArizonaNames = {
    "Tutorial Race", "Curvy Stuff", "Great Jump", "Tough Flipflop", "Jump over", "Reach the top",
    "container hopping", "Get a lift", "Container track", "Nutty loop", "Crazy ring jump", "Climb high up",
    "What a view", "Loop it", "Jumps after", "Crazy loops", "Don't explode", "This and that",
    "Moving Containers", "Container track", "Nutty loop", "Crazy ring jump", "Tough Flipflop", "Jump over",
    "Reach the top", "Curvy Stuff", "Great Jump", "Reach the top", "container hopping", "Get a lift",
    "Container track", "Nutty loop", "What a view", "Loop it", "Jumps after", "Crazy loops",
    "Don't explode", "Climb high up", "What a view", "Crazy loops", "container hopping", "Reach the top",
    "Curvy Stuff", "Great Jump", "Reach the top", "container hopping", "Get a lift", "Container track",
    "Nutty loop", "What a view", "Loop it", "Jumps after", "Crazy loops", "Don't explode",
    "Climb high up", "What a view", "Crazy loops", "container hopping"};
const std::vector<float> kArizonaGoals = {40, 38, 52, 56, 53, 55, 59, 55, 55, 62, 62, 60, 67, 63, 68,
                                          68, 65, 68, 68, 77, 76, 70, 78, 78, 62, 60, 76, 70, 78, 82,
                                          80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 86, 80, 88, 88, 82,
                                          80, 86, 80, 88, 82, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90};
const std::vector<std::string> kPortNames = {
    "Get a lift", "Careful after lift", "Long Jumps Ahead", "Container run", "Roof of the warehouse",
    "Drive through the trains", "Hard container hopping", "The loop and jumps", "Moving Containers",
    "Don't get crushed", "Containerpile", "Fun at the top", "Port Train Race 1", "Reach the top",
    "Don't break the crates", "Big leaps", "Crash through", "Container track", "Port Train race 2",
    "Port Train Race 3", "Big flaming jump", "Lift or not", "Falling containers", "More falling containers"};
const std::vector<float> kPortGoals = {35, 40, 20, 21, 30, 21, 27, 41, 35, 27, 23, 24,
                                       23, 29, 14, 24, 17, 16, 13.5f, 18, 37, 40, 30, 28};
const std::vector<std::string> kCityNames = {
    "Escape the cop", "Jump over", "Bascule bridge escape", "Triple threat", "Bus jump", "Ride the streetcar",
    "Rooftop hopping", "Beat the cops", "Ride and ride the streetcars", "Beware the sidestreets",
    "Race the streetcar", "Loops and cops", "Bus jumps 2", "Iron track", "Pyramid", "Explode the chaser",
    "Fun at the rooftops", "Cop chase again", "This and that", "Ultimate cop chase"};
const std::vector<float> kCityGoals = {31, 22, 16, 12, 20, 24, 24, 21, 26, 12, 17, 40, 20, 28, 33, 15, 22, 20, 22, 18};
const std::vector<std::string> kGateNames = {
    "Ring after another", "Jump over the Bridge", "Climb high up", "What a view", "Loop it", "The Big Ring",
    "Off the bridge", "Jumps after another", "Crazy loops", "Don't explode", "Escape the shut-off", "Nutty loop",
    "From ship to ship", "Crazy ring jump", "Buses and Fire rings", "Uppity up", "Why all the containers",
    "Triple landings", "Uppity loopity and the boxes", "Barrels and cops"};
const std::vector<float> kGateGoals = {19, 18, 22, 32, 21, 11, 14, 27, 38, 13, 23, 25, 7.5f, 15, 13, 19, 36, 16, 21, 15};
const std::vector<float> kWastelandGoals = {19, 60, 60, 32, 36, 60, 60, 60, 40, 60};
const std::vector<float> kCopChaseGoals = {39, 16, 16, 20, 26, 24, 25, 21, 16, 17,
                                           13.5f, 30, 21, 20.5f, 10.5f, 38, 43, 65, 44, 55};

constexpr int32_t kLevelCounts[kThemeCount] = {60, 24, 20, 20, 10, 49, 20};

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

void LevelDataManager::LogTheme(Theme theme) {
  std::string_view name = EnumName(theme);
  log::Info("What theme is this?? " + (name.empty() ? std::to_string(static_cast<int32_t>(theme)) : std::string(name)));
}

void LevelDataManager::LogLevel(Theme theme, int32_t level) {
  log::Info("What level is this?? " + std::to_string(static_cast<int32_t>(theme)) + ", " + std::to_string(level));
}

void LevelDataManager::Initialize() {
  SetDefaultValues();
  arizonaGoalTime = kArizonaGoals;
  portGoalTime = kPortGoals;
  streetGoalTime = kCityGoals;
  goldenGateGoalTime = kGateGoals;
  wastelandGoalTime = kWastelandGoals;
  copChaseGoalTime = kCopChaseGoals;
  ArizonaLevelNamesNew = kArizonaNames;
  PortLevelNames = kPortNames;
  CityLevelNames = kCityNames;
  GoldenGateLevelNames = kGateNames;
}

void LevelDataManager::SetDefaultValues() {
  for (int i = 0; i < kThemeCount; ++i) {
    auto theme = static_cast<Theme>(i);
    auto count = static_cast<size_t>(kLevelCounts[i]);
    StarsOf(theme)->assign(count, 0);
    OpenOf(theme)->assign(count, false);
  }
  arizonaOpen[0] = true;
  racingOpen[0] = true;
}

std::vector<int32_t>* LevelDataManager::StarsOf(Theme theme) {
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

bool LevelDataManager::GetLevelOpen(Theme theme, int32_t level) const {
  const auto* open = OpenOf(theme);
  if (!open) {
    LogLevel(theme, level);
    return false;
  }
  return Inside(open->size(), level) && (*open)[static_cast<size_t>(level)];
}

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

void LevelDataManager::SetLevelStars(Theme theme, int32_t level, int32_t stars) {
  auto* list = StarsOf(theme);
  if (list && Inside(list->size(), level)) (*list)[static_cast<size_t>(level)] = stars;
}

int32_t LevelDataManager::GetNumberOfLevels(Theme theme) {
  if (IsTheme(theme)) return kLevelCounts[static_cast<int32_t>(theme)];
  LogTheme(theme);
  return 0;
}

int32_t LevelDataManager::GetNextLevelIndexOrMinusOneIfLast() const {
  return CurrentLevel + 1 < GetNumberOfLevels(CurrentTheme) ? CurrentLevel + 1 : -1;
}

float LevelDataManager::GetGoalTime(Theme theme, int32_t level) const {
  switch (theme) {
    case Theme::EArizona: return At(arizonaGoalTime, level, 0.0f);
    case Theme::EPort: return At(portGoalTime, level, 0.0f);
    case Theme::ECity: return At(streetGoalTime, level, 0.0f);
    case Theme::EGoldenGate: return At(goldenGateGoalTime, level, 0.0f);
    case Theme::EApocalypse: return At(wastelandGoalTime, level, 0.0f);
    case Theme::ERacing: return kRacingGoalTime;
    case Theme::ECopChase: return At(copChaseGoalTime, level, 0.0f);
    default: LogTheme(theme); return 0;
  }
}

std::string LevelDataManager::GetLevelName() const {
  std::string number = std::to_string(CurrentLevel + 1);
  switch (CurrentTheme) {
    // Arizona 58 and 59 have no name of their own and show their number.
    case Theme::EArizona: return At(ArizonaLevelNamesNew, CurrentLevel, "Arizona Level " + number);
    case Theme::EPort: return At(PortLevelNames, CurrentLevel, std::string{});
    case Theme::ECity: return At(CityLevelNames, CurrentLevel, std::string{});
    case Theme::EGoldenGate: return At(GoldenGateLevelNames, CurrentLevel, std::string{});
    case Theme::EApocalypse: return "Wasteland Level " + number;
    case Theme::ERacing: return "Racing Level " + number;
    case Theme::ECopChase: return "Cop chase Level " + number;
    default: LogTheme(CurrentTheme); return {};
  }
}

std::string LevelDataManager::GetSPLevelNameForAnalytics() const {
  static constexpr const char* kPrefixes[kThemeCount] = {"arizona_", "port_",   "city_",    "goldengate_",
                                                         "wasteland_", "racing_", "copchase_"};
  if (!IsTheme(CurrentTheme)) {
    LogTheme(CurrentTheme);
    return {};
  }
  return kPrefixes[static_cast<int32_t>(CurrentTheme)] + std::to_string(CurrentLevel);
}

bool LevelDataManager::IsThisCurrentLevel(Theme theme, int32_t level) const {
  return theme == CurrentTheme && level == CurrentLevel;
}

int32_t LevelDataManager::GetSceneNumberToLoad() const {
  if (CurrentTheme != Theme::EArizona) {
    LogTheme(CurrentTheme);
    return 0;
  }
  static constexpr const char* kScenes[] = {"_Scenes/Theme01", "_Scenes/Theme02", "_Scenes/Theme03",
                                            "_Scenes/Theme04", "_Scenes/Theme05"};
  int32_t slot = CurrentLevel < 0 || CurrentLevel >= 60 ? 0 : std::min(CurrentLevel / 10, 4);
  int32_t index = World::Current()->Scenes().IndexOf(kScenes[slot]);
  log::Info("GetSceneNumberToLoad: sceneIndex: " + std::to_string(index));
  return index;
}

void LevelDataManager::LoadNextLevel(GameObject* mainCanvas) {
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  if (!engine) return;
  SceneManager& scenes = World::Current()->Scenes();
  int32_t active = scenes.ActiveIndex();
  if (GetNextLevelIndexOrMinusOneIfLast() == -1) {
    engine->mainMenuLaunchTo = MenuItems::Levels;
    engine->currentSceneToLoad = 1;
  } else {
    ++CurrentLevel;
    engine->currentSceneToLoad = GetSceneNumberToLoad();
    if (CurrentTheme == Theme::ERacing) engine->opponentCar = CurrentLevel / 7;
  }
  if (engine->currentSceneToLoad == active) {
    LoadTheSameScene(mainCanvas);
    return;
  }
  scenes.LoadScene("LoadingScene");
}

void LevelDataManager::LoadTheSameScene(GameObject* mainCanvas) {
  if (GameData::data && GameData::data->mGameEngine) GameData::data->mGameEngine->LevelRestartPressed();
  if (mainCanvas) {
    mainCanvas->SetActive(true);
    mainCanvas->SendMessage("StartRestartingUI");
  }
  SceneManager& scenes = World::Current()->Scenes();
  scenes.LoadScene(scenes.ActiveIndex());
}

void LevelDataManager::GoThroughLevelsAndOpenIfNecessary() {
  for (int32_t i = 0; i + 1 < static_cast<int32_t>(arizonaOpen.size()) && i < 59; ++i) {
    if (GetLevelStars(Theme::EArizona, i + 1) > 0 || GetLevelStars(Theme::EArizona, i) > 0) {
      arizonaOpen[static_cast<size_t>(i + 1)] = true;
    }
  }
  int32_t total = TotalStarsAchieved();
  auto openFirst = [&](Theme theme, int32_t needed) {
    if (total >= needed || GetLevelStars(theme, 0) > 0) SetLevelOpen(theme, 0);
  };
  openFirst(Theme::EPort, StarsAmountToOpenPortLevels);
  openFirst(Theme::ECity, StarsAmountToOpenStreetLevels);
  openFirst(Theme::EGoldenGate, StarsAmountToOpenGateLevels);
  openFirst(Theme::EApocalypse, StarsAmountToOpenWastelandLevels);
  openFirst(Theme::ECopChase, StarsAmountToOpenCopLevels);
  OpenFirstLevels();
}

void LevelDataManager::OpenFirstLevels() {
  // The player data sits in the library above this one.
  const PlayerLink* player = PlayerLink::ForHub();
  if (!player) return;
  std::vector<bool>& carsOpen = player->CarsOpen();
  if (carsOpen.size() < 2 || !carsOpen[0]) return;
  if (carsOpen[1] || !GetLevelOpen(Theme::EArizona, 22)) return;
  carsOpen[1] = true;
  log::Info("Opened car 1");
}

int32_t LevelDataManager::TotalStarsAchieved() const {
  int32_t total = 0;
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

float LevelDataManager::PercentageLevelsCompleted(Theme theme) const {
  int32_t count = GetNumberOfLevels(theme);
  return count == 0 ? 0.0f : static_cast<float>(LevelsOpenFromTheme(theme)) / static_cast<float>(count);
}

bool LevelDataManager::IsItArizonaLevel() const {
  GameEngine* engine = GameData::data ? GameData::data->mGameEngine : nullptr;
  if (engine && engine->IsItArenaLevel()) {
    const std::string& name = World::Current()->Scenes().ActiveName();
    return name == "ArenaLevel001" || name == "ArenaLevel005" || name == "ArenaLevel008";
  }
  switch (CurrentTheme) {
    case Theme::EArizona: return CurrentLevel != 7;
    case Theme::ERacing: return CurrentLevel % 7 <= 2 && CurrentLevel >= 0;
    case Theme::ECopChase: return CurrentLevel == 4 || CurrentLevel == 5 || CurrentLevel == 7 || CurrentLevel == 8;
    default: return false;
  }
}

void LevelDataManager::MERGESetStars(const std::vector<int32_t>& stars, const std::vector<int32_t>& newStars,
                                     const std::vector<bool>& open, const std::vector<bool>& newOpen) {
  struct Span {
    Theme theme;
    int32_t first, last;
    bool fromNew;
    int32_t offset;
  };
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
      if (At(fromOpen, source, false)) SetLevelOpen(span.theme, level);
      if (Inside(ownStars->size(), level)) {
        auto& mine = (*ownStars)[static_cast<size_t>(level)];
        mine = std::max(mine, At(fromStars, source, 0));
      }
    }
  }
}

}  // namespace zx
