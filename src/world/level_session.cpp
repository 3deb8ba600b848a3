#include "world/level_session.h"

#include <charconv>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_catalogue.h"
#include "levels/level_data_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/application.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/widgets.h"
#include "vehicle/car_health_handler.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"
#include "world/autopilot.h"
#include "world/course/course_scene.h"

namespace zx {

namespace {

// The button in the menu's garage area that starts the current level.
constexpr const char* kGaragePlay = "GaragePlay";

// Without the result screens a finished run is scored the way the success screen scores it.
struct ScoringScreens : LevelResultScreens {
  bool failedShown = false, succeededShown = false;
  void ShowGameSucceeded() override {
    succeededShown = true;
    if (GameEngine* engine = run::Engine()) engine->SetLevelFinished();
  }
  void ToggleFailedCanvas() override { failedShown = !failedShown; }
  bool FailedCanvasVisible() const override { return failedShown; }
  bool SucceededCanvasVisible() const override { return succeededShown; }
};

ScoringScreens& Screens() {
  static ScoringScreens screens;
  return screens;
}

CarHealthHandler* PlayerCar(World& world) {
  for (GameObject* go : world.FindAllWithTag("car")) {
    if (auto* h = go->GetComponent<CarHealthHandler>()) return h;
  }
  return nullptr;
}

}  // namespace

Result<LevelChoice> ParseLevelChoice(const std::string& text) {
  using R = Result<LevelChoice>;
  size_t colon = text.find(':');
  if (colon == std::string::npos) return R::Fail("a level is THEME:N, for example arizona:2");
  std::string theme = text.substr(0, colon);
  LevelChoice c;
  bool known = false;
  for (int i = 0; i < kThemeCount; ++i) {
    if (theme == ThemeWord(static_cast<Theme>(i))) {
      c.theme = static_cast<Theme>(i);
      known = true;
    }
  }
  if (!known) return R::Fail("unknown theme '" + theme + "' (arizona, port, city, goldengate, apocalypse, racing, copchase)");
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, c.level);
  if (ec != std::errc() || end != last || first == last) return R::Fail("the level number in '" + text + "' is not a whole number");
  if (Status s = CheckLevelPlayable(c.theme, c.level); !s) return R::Fail(s.error());
  // A layout that does not build would show an empty level: refuse it like a missing one.
  const CatalogueLevel* entry = LevelCatalogue::Shared().value().Level(c.theme, c.level);
  if (auto course = course::LoadLayout(entry->layout); !course) return R::Fail(text + " cannot be played: " + course.error());
  return c;
}

std::string LevelChoiceName(const LevelChoice& c) {
  return std::string(ThemeWord(c.theme)) + ":" + std::to_string(c.level);
}

void LevelSession::Begin(World& world) {
  if (!LevelResultScreens::current) LevelResultScreens::current = &Screens();
  if (!level) return;
  LevelDataManager* levels = run::Levels();
  GameEngine* engine = run::Engine();
  if (!levels || !engine) {
    log::Error("--level: the first scene has no hub");
    return;
  }
  // A level asked for by name is not a first launch.
  if (!Prefs::HasKey("FirstTimeLaunch")) Prefs::SetInt("FirstTimeLaunch", 0);
  levels->CurrentTheme = level->theme;
  levels->CurrentLevel = level->level;
  int scene = levels->GetSceneNumberToLoad();
  if (scene <= 1) {
    log::Error("--level " + LevelChoiceName(*level) + ": the theme has no level scene yet");
    return;
  }
  engine->currentSceneToLoad = scene;
  world.Scenes().LoadScene("LoadingScene");
}

void LevelSession::AttachDriver(World& world) {
  if (!autopilot || world.FindObjectOfType<Autopilot>()) return;
  world.CreateObject("Autopilot")->AddComponent<Autopilot>()->careless = careless;
}

void LevelSession::BeforeFrame(World& world) {
  int scene = world.Scenes().ActiveIndex();
  if (scene != sceneSeen_) {
    sceneSeen_ = scene;
    stillSince_ = Time::Now();
    decidedAt_ = -1;
    if (scene > 1) AttachDriver(world);
  }
  if (autopilot && !scriptedScreens && scene == 1 && !pressedPlay_) {
    // The driver in the menu presses the garage's Play, as a player would, once it is up.
    GameObject* play = world.Find(kGaragePlay);
    if (auto* button = play ? play->GetComponent<Button>() : nullptr; button && button->Interactive()) {
      pressedPlay_ = true;
      button->onClick.Invoke();
    }
  }
  if (!autopilot || scene <= 1) return;
  GameEngine* engine = run::Engine();
  CarHealthHandler* car = Car(world);
  if (!engine || !car) return;
  // A car that waits out the tour of the course is not stuck.
  if (engine->disableCarControl) stillSince_ = Time::Now();
  bool decided = car->reachedGoal || engine->failreason != FailReason::ENone ||
                 engine->secondsSinceRaceStart > limitSeconds || Stuck(car->transform().Position());
  if (decided && decidedAt_ < 0) decidedAt_ = Time::Now();
  if (scriptedScreens || ended_ || decidedAt_ < 0 || !ReadyToEnd(world)) return;
  ended_ = true;
  RequestQuit();
}

// A finish or a failure brings up its screen a moment later; a driver that gave up brings none.
bool LevelSession::ReadyToEnd(World& world) {
  double waited = Time::Now() - decidedAt_;
  if (waited < lingerSeconds) return false;
  if (waited >= lingerSeconds + settleLimitSeconds) {
    log::Info("the result screen did not come to rest; the run ends anyway");
    return true;
  }
  GameEngine* engine = run::Engine();
  CarHealthHandler* car = Car(world);
  bool screenDue = (car && car->reachedGoal) || (engine && engine->failreason != FailReason::ENone);
  LevelResultScreens* screens = LevelResultScreens::current;
  bool screenUp = screens && (screens->SucceededCanvasVisible() || screens->FailedCanvasVisible());
  if (!screenUp) return !screenDue;
  return screens->Settled();
}

// Looked up again only when objects or components came or went, or the car lost its tag:
// walking every object's tag each frame was a good part of a frame's cost.
CarHealthHandler* LevelSession::Car(World& world) {
  CarHealthHandler* car = car_.Get();
  if (car && carRevision_ == world.HierarchyRevision() && car->CompareTag("car")) return car;
  car = PlayerCar(world);
  car_ = car;
  carRevision_ = world.HierarchyRevision();
  return car;
}

bool LevelSession::Stuck(const Vector3& car) {
  if (Distance(car, stillAt_) > 1) {
    stillAt_ = car;
    stillSince_ = Time::Now();
  }
  return Time::Now() - stillSince_ > stuckSeconds;
}

nlohmann::json LevelSession::Report(World& world, int64_t frames) const {
  nlohmann::json j;
  j["frames"] = frames;
  LevelDataManager* levels = run::Levels();
  GameEngine* engine = run::Engine();
  if (!levels || !engine) return j;
  CarHealthHandler* car = PlayerCar(world);
  bool finished = car && car->reachedGoal && engine->failreason == FailReason::ENone;
  LevelChoice here{levels->CurrentTheme, levels->CurrentLevel};
  // An arena is a scene of its own and scores no level.
  const bool arena = run::InArena();
  j["level"] = arena ? world.Scenes().ActiveName() : LevelChoiceName(here);
  j["finished"] = finished;
  j["failReason"] = std::string(EnumName(engine->failreason));
  j["time"] = finished ? engine->raceWinnerTime : engine->secondsSinceRaceStart;
  j["goalTime"] = engine->GoalTime();
  j["stars"] = finished && !arena ? engine->AmountOfStars() : 0;
  j["coins"] = engine->singleRunCoins;
  j["coinsInLevel"] = engine->singleRunCoinsAmountToCollect;
  int flips = 0;
  if (car) {
    if (auto* d = car->GetComponent<Drivetrain>()) flips = d->forwardFlips + d->backFlips;
  }
  j["flips"] = flips;
  return j;
}

}  // namespace zx
