/*
 * Runs the two overlays that end a level, one for success and one for failure. In Awake each puts
 * itself into a shared SceneScreens object, which becomes the current LevelResultScreens. Showing
 * success pays the flip bonus, hides the HUD, scores the level and saves; showing failure settles
 * the fail reason, reports it and sets up the continue and skip buttons. The buttons then resume,
 * reload the scene, load the next level or go to the menu through the loading scene, with the
 * destination left in GameEngine.
 */
#include "screens/result_screens.h"

#include <chrono>

#include "core/analytics.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/res.h"
#include "audio/music_player.h"
#include "levels/level_data_manager.h"
#include "opponents/arena_race.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/application.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/services/random.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/rate_it.h"
#include "screens/result_widgets.h"
#include "screens/screen_text.h"
#include "screens/screen_util.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr int kFirstOfferScene = 4;
constexpr int kRandomOfferScene = 9;
constexpr const char* kLoadingScene = "LoadingScene";
constexpr const char* kRacingStarInfo = "Beat the opponent to get the trophy and to unlock the next racing level.";

// The car finds the level's result screens through this while they exist.
struct SceneScreens : LevelResultScreens {
  GameSucceededScript* succeeded = nullptr;
  GameFailedScript* failed = nullptr;
  LevelResultScreens* previous = nullptr;

  void ShowGameSucceeded() override {
    if (succeeded) succeeded->ShowGameSucceeded();
  }
  void ToggleFailedCanvas() override {
    if (failed) failed->ToggleFailedCanvas();
  }
  bool FailedCanvasVisible() const override { return failed && failed->IsVisible(); }
  bool SucceededCanvasVisible() const override { return succeeded && succeeded->IsGameSucceeded(); }
  // An overlay that is not in the scene counts as settled, so a level with only one of them can
  // still come to rest.
  bool Settled() const override { return (!succeeded || succeeded->Settled()) && (!failed || failed->Settled()); }

  // Puts this object in front of whatever screens were current and remembers them. Both overlays
  // call it, so the second call must do nothing: otherwise previous would point at this object
  // itself and the earlier screens would be lost.
  void Attach() {
    if (current == this) return;
    previous = current;
    current = this;
  }
  void Detach() {
    if (succeeded || failed || current != this) return;
    current = previous;
    previous = nullptr;
  }
};

SceneScreens& Screens() {
  static SceneScreens screens;
  return screens;
}

GameData* Hub() { return GameData::data; }
World& CurrentWorld() { return *World::Current(); }
int ActiveScene() { return CurrentWorld().Scenes().ActiveIndex(); }

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

void SaveProgress() {
  if (Status saved = LocalDataManager::Instance().Save(); !saved) log::Error(saved.error());
}

void InterstitialIfLoaded() {
  AdService& ads = AdService::Current();
  if (ads.IsInterstitialReady()) ads.ShowInterstitial();
}

// Shows an interstitial only once the AdsMu count is at 2 or more. The count goes back to 0 only
// when an ad is ready, so leaving without one keeps the turn for the next time.
void InterstitialByCount() {
  if (Prefs::GetInt("AdsMu") <= 1) return;
  AdService& ads = AdService::Current();
  if (!ads.IsInterstitialReady()) return;
  Prefs::SetInt("AdsMu", 0);
  ads.ShowInterstitial();
}

// The parameters every level event carries: the level, its theme and the car.
AnalyticsEvent LevelEvent(const char* name) {
  AnalyticsEvent event{name, {}, {}};
  LevelDataManager* levels = run::Levels();
  event.ints.emplace_back("level", levels ? levels->CurrentLevel : 0);
  event.texts.emplace_back("CurrentTheme ", std::string(EnumName(levels ? levels->CurrentTheme : Theme::EArizona)));
  return event;
}

void AddCharacter(AnalyticsEvent& event) {
  PlayerDataManager* player = run::Player();
  event.ints.emplace_back("character", player ? player->selectedCar : 0);
}

GameObject* FindHud() {
  World& world = CurrentWorld();
  if (GameObject* hud = world.Find("GameCanvasNew")) return hud;
  return world.Find("GameCanvas");
}

int64_t SecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void ShowCanvas(Ref<Canvas>& canvas, bool shown) {
  if (canvas) canvas->SetEnabled(shown);
}

}  // namespace

void GameSucceededScript::Describe(TypeBuilder<GameSucceededScript>& t) {
  t.Field("starInfoText", &GameSucceededScript::starInfoText)
      .Field("greenbackBonus", &GameSucceededScript::greenbackBonus)
      .Field("specialOfferBtn", &GameSucceededScript::specialOfferBtn)
      .Field("mOfflineUI", &GameSucceededScript::mOfflineUI)
      .Field("mOnlineUI", &GameSucceededScript::mOnlineUI)
      .Field("mArenaUI", &GameSucceededScript::mArenaUI)
      .Field("nextLevelButton", &GameSucceededScript::nextLevelButton)
      .Field("starInfo", &GameSucceededScript::starInfo)
      .Field("flipBonusText", &GameSucceededScript::flipBonusText)
      .Field("canvas", &GameSucceededScript::canvas)
      .Field("mainGameCanvas", &GameSucceededScript::mainGameCanvas)
      .Field("rewardedVideoOfferDialog", &GameSucceededScript::rewardedVideoOfferDialog)
      .Field("rewardedVideoText", &GameSucceededScript::rewardedVideoText)
      .Field("buttonsToMove", &GameSucceededScript::buttonsToMove)
      .Message("NextLevel", &GameSucceededScript::NextLevel)
      .Message("Restart", &GameSucceededScript::Restart)
      .Message("LaunchGarage", &GameSucceededScript::LaunchGarage)
      .Message("LaunchLevelSelect", &GameSucceededScript::LaunchLevelSelect)
      .Message("ShowStarInfo", &GameSucceededScript::ShowStarInfo)
      .Message("PlayButtonSound", &GameSucceededScript::PlayButtonSound);
}

void GameSucceededScript::Awake() {
  Screens().succeeded = this;
  Screens().Attach();
}

void GameSucceededScript::OnDestroy() {
  // If a newer overlay has already taken the slot, this one must leave it alone.
  if (Screens().succeeded != this) return;
  Screens().succeeded = nullptr;
  Screens().Detach();
}

void GameSucceededScript::Start() {
  // RunOfferStep checks this counter: the offer waits until it has reached 2 and then sets it back
  // to 0.
  screens::AddToCounter("watchRAd");
  LevelDataManager* levels = run::Levels();
  if (levels && levels->CurrentTheme == Theme::ERacing) {
    amIRacingGame = true;
    if (starInfoText) starInfoText->text = kRacingStarInfo;
  }
  amIonlineGame = false;
  amIArenaGame = false;
  if (!canvas) canvas = GetComponent<Canvas>();
  ShowCanvas(canvas, false);
  screens::Show(rewardedVideoOfferDialog.Get(), false);
  rewardedScript = rewardedVideoOfferDialog ? rewardedVideoOfferDialog->GetComponent<Behaviour>() : nullptr;
  screens::Show(greenbackBonus.Get(), false);
  screens::Show(mOnlineUI.Get(), false);
  screens::Show(mOfflineUI.Get(), true);
  screens::Show(mArenaUI.Get(), false);
  if (ActiveScene() == kNextLevelInertScene && nextLevelButton) {
    if (auto* button = nextLevelButton->GetComponent<Button>()) button->interactable = false;
  }
}

bool GameSucceededScript::IsGameSucceeded() const { return canvas && canvas->Enabled(); }

bool GameSucceededScript::Settled() const { return !IsGameSucceeded() || ResultWidgetsAtRest(gameObject()); }

void GameSucceededScript::DisableGameSucceeded() { ShowCanvas(canvas, false); }

// While the canvas is up further calls return at once, so the flips are not paid and the level is
// not scored a second time. A run that already has a fail reason is not shown as a success;
// ToggleFailedCanvas leaves one behind even when the cause is unspecified.
void GameSucceededScript::ShowGameSucceeded() {
  if (IsGameSucceeded()) return;
  ReportLevelUp();
  GameEngine* engine = run::Engine();
  if (!engine || engine->failreason != FailReason::ENone) return;
  ShowCanvas(canvas, true);
  screens::FireFirstAnimator(gameObject(), "animate");
  PayFlipBonus();
  LevelDataManager* levels = run::Levels();
  std::string analyticsName = levels ? levels->GetSPLevelNameForAnalytics() : std::string();
  if (!analyticsName.empty() && Hub()) {
    std::vector<std::string>& texts = Hub()->analytics.stringParams;
    if (texts.empty()) texts.resize(1);
    texts[0] = analyticsName + "_succeed";
  }
  if (ActiveScene() >= kFirstOfferScene && Hub()) {
    ++Hub()->levelStartedSinceUpgradeAd;
    DecideRewardOffer();
  }
  HideHud();
  // A test drive (and an arena race) shows its finish but scores no level.
  if (!engine->isTestDriveGame) {
    CalculateAndSaveGoalRewards();
    ShowNotesBonus();
  }
  engine->firstTimeLaunch = false;
  ShowRateIt();
  // Saved last, after the coins, the rewards and the first-launch flag have changed.
  SaveProgress();
}

void GameSucceededScript::ReportLevelUp() {
  AnalyticsEvent event = LevelEvent("level_up");
  AddCharacter(event);
  Analytics::Current().Send(event);
}

// Each flip, forward or back, is worth one coin: two forward flips and one back flip show a bonus
// of 3 and add 3 coins. With no tagged car or no drivetrain the count is 0 and the text is still
// written.
void GameSucceededScript::PayFlipBonus() {
  int flips = 0;
  if (GameObject* car = CurrentWorld().FindWithTag("car")) {
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) flips = drivetrain->forwardFlips + drivetrain->backFlips;
  }
  if (flipBonusText) flipBonusText->text = "Flip bonus: " + std::to_string(flips);
  if (PlayerDataManager* player = run::Player()) player->coins += flips;
}

// Decides whether the reward video is offered; the caller has checked that the hub exists. The
// first Arizona level gets no offer while no ad has been shown. Otherwise an offer is due if no ad
// has been shown yet or the last one is longer ago than adFrequency seconds. Inside that period
// only scenes from index 9 on may offer, and only on a random draw above 0.6. A yes just sets two
// flags, and Update does the waiting.
void GameSucceededScript::DecideRewardOffer() {
  GameData* hub = Hub();
  LevelDataManager* levels = run::Levels();
  bool firstLevel = levels && levels->IsThisCurrentLevel(Theme::EArizona, 0);
  bool offer = false;
  if (firstLevel && hub->adsShown == 0) {
    offer = false;
  } else if (static_cast<float>(SecondsSinceEpoch()) - hub->lastAdTime > static_cast<float>(hub->adFrequency) ||
             hub->adsShown == 0) {
    offer = true;
  } else {
    log::Debug("Level reward offer: the last ad was shown less than the ad frequency ago");
    offer = ActiveScene() >= kRandomOfferScene && Random::Value() > 0.6f;
  }
  if (!offer) return;
  shouldStartRewardedDialogCountdown = true;
  shouldShowRewardedOffer = true;
}

void GameSucceededScript::HideHud() {
  // Kept because Restart has to switch the hidden HUD on again and NextLevel hands it to the level
  // loader.
  mainGameCanvas = FindHud();
  screens::Show(mainGameCanvas.Get(), false);
}

void GameSucceededScript::CalculateAndSaveGoalRewards() {
  if (GameEngine* engine = run::Engine()) engine->SetLevelFinished();
}

// The badge needs exactly three stars as well as the engine's own flag for the bonus.
void GameSucceededScript::ShowNotesBonus() {
  GameEngine* engine = run::Engine();
  if (!engine || engine->AmountOfStars() != 3 || !engine->shouldYouGiveNotesBonus || !greenbackBonus) return;
  screens::Show(greenbackBonus.Get(), true);
  if (Text* text = greenbackBonus->GetComponentInChildren<Text>()) {
    text->text = "+" + std::to_string(engine->CalculateNotesBonus());
  }
}

// Each success makes a fresh prompt, and its Show decides whether it is seen; the count behind
// that lives in Settings, so it carries on from one prompt to the next. The second canvas name in
// the resources, if there is one, replaces the built-in prefab path. A prefab that fails to load
// is logged and the success screen carries on without it.
void GameSucceededScript::ShowRateIt() {
  std::string prefab = "ui/GameSucceededRateIt";
  if (Hub() && Hub()->mResources && Hub()->mResources->canvases.size() > 1) prefab = Hub()->mResources->canvases[1];
  auto made = InstantiatePrefab(CurrentWorld(), prefab);
  if (!made.ok()) {
    log::Error(made.error());
    return;
  }
  if (auto* rate = made.value()->GetComponent<RateIt>()) rate->Show();
}

// Holds the offer back for kOfferDelay so that the dialog does not come up together with the
// overlay. After that RunOfferStep is tried each frame until it clears shouldShowRewardedOffer.
void GameSucceededScript::Update() {
  if (shouldStartRewardedDialogCountdown) {
    waitedForRewardDialog += Time::DeltaTime();
    if (waitedForRewardDialog > kOfferDelay && shouldShowRewardedOffer) RunOfferStep();
  }
  if (Hub() && Hub()->levelRewardReceived) {
    // Cleared before the banner is shown, so one reward gives one banner.
    Hub()->levelRewardReceived = false;
    ShowRewardBanner();
  }
}

// With the counter below 2 it leaves the offer flag set, so Update calls it again on the next
// frame. At 2 or more it uses up both the counter and the offer, even where there is no dialog to
// show.
void GameSucceededScript::RunOfferStep() {
  if (Prefs::GetInt("watchRAd") < 2) return;
  Prefs::SetInt("watchRAd", 0);
  shouldShowRewardedOffer = false;
  if (!rewardedVideoOfferDialog) return;
  rewardedVideoOfferDialog->SetActive(true);
  rewardedVideoOfferDialog->SendMessage("ShowRewardedAdOffer");
}

// Needs the hub to exist, which Update has checked. The text goes on the banner's first child, and
// setting nappi makes the coin rain start one burst at its next Update.
void GameSucceededScript::ShowRewardBanner() {
  if (!rewardedVideoText) return;
  rewardedVideoText->SetActive(true);
  const auto& children = rewardedVideoText->transform().Children();
  if (!children.empty()) {
    GameObject& first = children.front()->gameObject();
    if (auto* text = first.GetComponent<Text>()) {
      text->text = "+" + std::to_string(kLevelRewardNotes) + " notes and " +
                   std::to_string(Hub()->levelRewardCoinsAmount) + " coins";
    }
    screens::FireFirstAnimator(first, "animate");
  }
  if (auto* rain = gameObject().GetComponentInChildren<CoinRainAnimation>()) rain->nappi = true;
}

// With no level data, or with the current level at 0, the button leads to level select instead and
// skips the interstitial.
void GameSucceededScript::NextLevel() {
  LevelDataManager* levels = run::Levels();
  if (!levels || levels->CurrentLevel == 0) {
    LaunchLevelSelect();
    return;
  }
  InterstitialIfLoaded();
  ClickSound();
  levels->LoadNextLevel(mainGameCanvas.Get());
}

void GameSucceededScript::Restart() {
  InterstitialIfLoaded();
  ClickSound();
  ShowCanvas(canvas, false);
  Time::SetTimeScale(1);
  GameEngine* engine = run::Engine();
  if (engine) engine->LevelRestartPressed();
  // HideHud switched the HUD off, so it is made active before it gets StartRestartingUI. The
  // reload stays last because it replaces the scene these objects live in.
  if (GameObject* hud = mainGameCanvas.Get()) {
    hud->SetActive(true);
    hud->SendMessage("StartRestartingUI");
  }
  if (Hub() && Hub()->mMusicPlayer) Hub()->mMusicPlayer->StopMusic();
  CurrentWorld().Scenes().ReloadActive();
}

// Hands the destination over in engine fields, which must be written before the loading scene is
// asked for. Without an engine nothing is loaded and only the time scale is put back.
void GameSucceededScript::BackToMenu(MenuItems area) {
  Time::SetTimeScale(1);
  GameEngine* engine = run::Engine();
  if (!engine) return;
  engine->mainMenuLaunchToGarage = true;
  engine->launchToLevelFromGarage = -1;
  engine->mainMenuLaunchTo = area;
  engine->currentSceneToLoad = 1;
  // ShowGameSucceeded clears this flag too; here it is cleared and saved for a player who leaves
  // with it still set.
  if (engine->firstTimeLaunch) {
    engine->firstTimeLaunch = false;
    SaveProgress();
  }
  CurrentWorld().Scenes().LoadSceneAsync(kLoadingScene);
}

void GameSucceededScript::LaunchGarage() {
  InterstitialByCount();
  ClickSound();
  BackToMenu(MenuItems::Garage);
}

void GameSucceededScript::LaunchLevelSelect() {
  ClickSound();
  BackToMenu(MenuItems::Levels);
}

void GameSucceededScript::ShowStarInfo() {
  ClickSound();
  if (!starInfo) return;
  starInfo->SetActive(true);
  screens::FireFirstAnimator(*starInfo, "animate");
}

void GameSucceededScript::PlayButtonSound(int sound) {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(sound);
}

void GameFailedScript::Describe(TypeBuilder<GameFailedScript>& t) {
  t.Field("canvas", &GameFailedScript::canvas)
      .Field("assistantCanvas", &GameFailedScript::assistantCanvas)
      .Field("continueButton", &GameFailedScript::continueButton)
      .Field("skipLevelButton", &GameFailedScript::skipLevelButton)
      .Field("nitro", &GameFailedScript::nitro)
      .Field("mainGameCanvas", &GameFailedScript::mainGameCanvas)
      .Field("buttonsToMove", &GameFailedScript::buttonsToMove)
      .Field("reasonText", &GameFailedScript::reasonText)
      .Message("Restart", &GameFailedScript::Restart)
      .Message("Continue", &GameFailedScript::Continue)
      .Message("SkipLevelByAd", &GameFailedScript::SkipLevelByAd)
      .Message("LaunchNextLevel", &GameFailedScript::LaunchNextLevel)
      .Message("LaunchLevels", &GameFailedScript::LaunchLevels)
      .Message("LaunchGarage", &GameFailedScript::LaunchGarage)
      .Message("Quit", &GameFailedScript::Quit)
      .Message("PlayButtonSound", &GameFailedScript::PlayButtonSound);
}

void GameFailedScript::Awake() {
  Screens().failed = this;
  Screens().Attach();
}

void GameFailedScript::OnDestroy() {
  if (Screens().failed != this) return;
  Screens().failed = nullptr;
  Screens().Detach();
}

namespace {
bool CheckpointReached() { return GameData::data && GameData::data->checkpointReached; }
}  // namespace

void GameFailedScript::Start() {
  if (!canvas) canvas = GetComponent<Canvas>();
  ShowCanvas(canvas, false);
  // Set again in ToggleFailedCanvas, since a checkpoint may be reached after this.
  if (continueButton) continueButton->interactable = CheckpointReached();
}

bool GameFailedScript::IsVisible() const { return canvas && canvas->Enabled(); }

bool GameFailedScript::Settled() const { return !IsVisible() || ResultWidgetsAtRest(gameObject()); }

// Flips the overlay, and everything after the second check runs only when it has just become
// visible. A call while it is up therefore just hides it: nothing is reported or counted, and the
// HUD is not brought back.
void GameFailedScript::ToggleFailedCanvas() {
  if (!canvas) return;
  canvas->SetEnabled(!canvas->Enabled());
  if (!canvas->Enabled()) return;
  screens::FireFirstAnimator(gameObject(), "animate");
  GameEngine* engine = run::Engine();
  if (engine) {
    // The reason has to be filled in before the text and the report below use it. It also keeps
    // ShowGameSucceeded from showing a success for the same run.
    if (engine->failreason == FailReason::ENone) engine->failreason = FailReason::EUnspecifiedFail;
    engine->pressingNitroButton = false;
  }
  if (Hub()) ++Hub()->levelStartedSinceUpgradeAd;
  if (continueButton) continueButton->interactable = CheckpointReached();
  if (!mainGameCanvas) mainGameCanvas = FindHud();
  screens::Show(mainGameCanvas.Get(), false);
  if (reasonText && engine) {
    const ArenaRace* race = ArenaRace::Current();
    // A lost arena race has its own wording, which goes before the engine's fail reason.
    reasonText->text = race && race->opponentWon ? kOpponentWonText : screens::FailReasonText(engine->failreason);
  }
  ReportFailure();
  screens::Show(skipLevelButton.Get(), true);
  // With no video to watch the button could never skip: it waits greyed out, as Continue does.
  if (Button* skip = skipLevelButton ? skipLevelButton->GetComponent<Button>() : nullptr) {
    skip->interactable = AdService::Current().IsRewardedVideoReady();
  }
}

void GameFailedScript::ReportFailure() {
  AnalyticsEvent event = LevelEvent("level_failed");
  event.texts.emplace_back("FailReason: ", screens::FailReasonParameter(run::Failreason()));
  AddCharacter(event);
  Analytics::Current().Send(event);
}

void GameFailedScript::Restart() {
  InterstitialIfLoaded();
  ClickSound();
  ShowCanvas(canvas, false);
  Time::SetTimeScale(1);
  if (GameEngine* engine = run::Engine()) engine->LevelRestartPressed();
  // The HUD went away with the failure; bring it back so its cover can show.
  screens::Show(mainGameCanvas.Get(), true);
  std::vector<GameObject*> huds = CurrentWorld().FindAllWithTag("gameui");
  if (!huds.empty()) huds.back()->SendMessage("StartRestartingUI");
  CurrentWorld().Scenes().ReloadActive();
}

// Resumes the scene as it stands instead of reloading it. The overlay is taken down and time set
// back to normal speed before every object tagged as a car is told to start from the checkpoint;
// the HUD comes back last.
void GameFailedScript::Continue() {
  InterstitialIfLoaded();
  ClickSound();
  if (GameEngine* engine = run::Engine()) engine->ResetButtons();
  ShowCanvas(canvas, false);
  Time::SetTimeScale(1);
  for (GameObject* car : CurrentWorld().FindAllWithTag("car")) car->SendMessage("startFromCheckPoint");
  screens::Show(mainGameCanvas.Get(), true);
}

// Checks the video again, because it may be gone since the button was lit. The level is skipped
// only when the ad reports that it was watched, and the Ref lets the callback do nothing if the
// overlay no longer exists by then.
void GameFailedScript::SkipLevelByAd() {
  ClickSound();
  AdService& ads = AdService::Current();
  if (!ads.IsRewardedVideoReady()) return;
  Ref<GameFailedScript> self = this;
  ads.ShowRewardedVideo("SkipLevel", [self](bool watched) {
    if (watched && self) self->LaunchNextLevel();
  });
}

void GameFailedScript::LaunchNextLevel() {
  if (LevelDataManager* levels = run::Levels()) levels->LoadNextLevel(mainGameCanvas.Get());
}

// The same handover as BackToMenu, except that launchToLevelFromGarage gets the active scene's
// index instead of -1, an interstitial may come first on either way out, and the loading scene is
// loaded with LoadScene rather than LoadSceneAsync.
void GameFailedScript::LeaveFor(MenuItems area) {
  InterstitialByCount();
  ClickSound();
  Time::SetTimeScale(1);
  GameEngine* engine = run::Engine();
  if (!engine) return;
  engine->mainMenuLaunchTo = area;
  engine->mainMenuLaunchToGarage = true;
  engine->launchToLevelFromGarage = ActiveScene();
  engine->currentSceneToLoad = 1;
  CurrentWorld().Scenes().LoadScene(kLoadingScene);
}

void GameFailedScript::LaunchLevels() { LeaveFor(MenuItems::Levels); }
void GameFailedScript::LaunchGarage() { LeaveFor(MenuItems::Garage); }
void GameFailedScript::Quit() { RequestQuit(); }

void GameFailedScript::PlayButtonSound(int sound) {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(sound);
}

}  // namespace zx
