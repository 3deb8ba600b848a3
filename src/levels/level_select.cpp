/*
 * Runs the level select screen: theme tabs slide panels in and out, elements show the state of
 * their level, and a tap starts the loading scene. Start restores the saved choice, tops up the
 * panels and enters OpenTheme, the path that Refresh and theme changes also take. OpenTheme
 * refills the chosen panel but leaves hiding the others to LateUpdate on a later frame, with
 * settleAfterFrame_ carrying the request. Progress is read through Levels() and never kept here,
 * so new stars reach the elements only when they are refilled, while the tab and car locks are
 * read again on every Update.
 */
#include "levels/level_select.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_catalogue.h"
#include "levels/level_data_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/services/review.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx {

LevelSelect* LevelSelect::Instance = nullptr;

namespace {

// Null while there is no game data, so callers test the result before using it.
GameEngine* Engine() { return GameData::data ? GameData::data->mGameEngine : nullptr; }

// Calls SetActive only on a real change, which matters because ShowLocks comes through here every
// frame. A null object is ignored, so optional scene parts need no check by the caller.
void Show(GameObject* obj, bool shown) {
  if (obj && obj->ActiveSelf() != shown) obj->SetActive(shown);
}

// The path can go down several levels, as in "Stars/Star1". The component must sit on the object
// found, since its children are not searched. Null means that either the object or the component
// is absent.
template <typename T>
T* Part(GameObject& root, std::string_view path) {
  Transform* t = root.transform().Find(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

GameObject* PartObject(GameObject& root, std::string_view path) {
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void SetText(Text* text, const std::string& value) {
  if (text) text->text = value;
}

void Fire(Animator* animator, const char* trigger) {
  if (animator) animator->SetTrigger(trigger);
}

// An index outside the list gives null, as does an empty reference inside it. Callers rely on
// this: LockIndex returns -1 for a theme without a lock, and passing that here simply finds no
// panel.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get() : nullptr;
}

// A level beyond the list gives an empty name, which ViewOf uses as the signal to ask the
// catalogue for an Arizona name.
std::string NameAt(const std::vector<std::string>& names, int32_t level) {
  return level >= 0 && level < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(level)] : std::string{};
}

}  // namespace

// The strings are the names under which fields and messages are registered, so renaming a member
// does not require changing its string. The lists that Start builds are not registered.
void LevelSelect::Describe(TypeBuilder<LevelSelect>& t) {
  t.Field("themes", &LevelSelect::themes)
      .Field("buttons", &LevelSelect::buttons)
      .Field("carButtons", &LevelSelect::carButtons)
      .Field("lockedThemes", &LevelSelect::lockedThemes)
      .Field("buttonLocks", &LevelSelect::buttonLocks)
      .Field("carButtonLocks", &LevelSelect::carButtonLocks)
      .Field("selectedTheme", &LevelSelect::selectedTheme)
      .Field("selectedOpponent", &LevelSelect::selectedOpponent)
      .Field("themeKey", &LevelSelect::themeKey)
      .Field("opponentKey", &LevelSelect::opponentKey)
      .Field("selected", &LevelSelect::selected)
      .Field("normal", &LevelSelect::normal)
      .Field("levelElement", &LevelSelect::levelElement)
      .Field("totalStarsText", &LevelSelect::totalStarsText)
      .Field("tabColor", &LevelSelect::tabColor)
      .Field("selectedTabColor", &LevelSelect::selectedTabColor)
      .Message("OpenTheme", &LevelSelect::OpenTheme)
      .Message("OpenLevel", &LevelSelect::OpenLevel)
      .Message("ChangeOpponent", &LevelSelect::ChangeOpponent)
      .Message("Refresh", &LevelSelect::Refresh)
      .Message("ResetButtons", &LevelSelect::ResetButtons)
      .Message("PlayButtonSound", &LevelSelect::PlayButtonSound);
}

void LevelSelect::Awake() { Instance = this; }

void LevelSelect::OnDestroy() {
  // A newer screen may have run Awake before this one is destroyed; the test keeps its pointer
  // from being cleared.
  if (Instance == this) Instance = nullptr;
}

LevelDataManager* LevelSelect::Levels() const { return GameData::data ? GameData::data->mLevelDataManager : nullptr; }

void LevelSelect::Start() {
  // The saved number is clamped because it is used as an index and may not fit the current theme
  // count. Without a saved key the field keeps its own value.
  if (Prefs::HasKey(themeKey)) selectedTheme = std::clamp(Prefs::GetInt(themeKey), 0, kThemeCount - 1);
  if (Prefs::HasKey(opponentKey)) selectedOpponent = std::clamp(Prefs::GetInt(opponentKey), 0, kOpponentCount - 1);
  // Must come before OpenTheme below, which fills only elements that already exist.
  AddMissingElements();
  buttonImages.clear();
  // Starts at the second car, so image k belongs to car button k + 1, the same offset as
  // carButtonLocks. A missing button still adds a null entry to keep the two lists in step.
  for (size_t k = 1; k < carButtons.size(); ++k) {
    GameObject* button = carButtons[k].Get();
    buttonImages.emplace_back(button ? button->GetComponent<Image>() : nullptr);
  }
  levelAnimators.clear();
  levelRectTransforms.clear();
  // Panels without the component add null entries too, so both lists can be indexed by theme.
  for (const Ref<GameObject>& panel : themes) {
    levelAnimators.emplace_back(panel ? panel->GetComponent<Animator>() : nullptr);
    levelRectTransforms.emplace_back(panel ? panel->GetComponent<RectTransform>() : nullptr);
  }
  // The row entry goes in last, after one entry per theme, which is where SlidePanels looks for
  // it. It is found through the parent of the first car button.
  Transform* row = !carButtons.empty() && carButtons[0] ? carButtons[0]->transform().Parent() : nullptr;
  levelAnimators.emplace_back(row ? row->gameObject().GetComponent<Animator>() : nullptr);
  levelRectTransforms.emplace_back(row ? row->gameObject().GetComponent<RectTransform>() : nullptr);
  // The index equals selectedTheme here, so the first panel appears without a slide.
  OpenTheme(selectedTheme);
}

// Counts what each panel holds and adds only the rest, so running it again adds nothing. With 3
// elements and 5 levels, have runs over 3 and 4 and makes "Slot 4" and "Slot 5". Without a
// template the panels stay as they are.
void LevelSelect::AddMissingElements() {
  GameObject* original = levelElement.Get();
  if (!original) return;
  for (int t = 0; t < static_cast<int>(themes.size()) && t < kThemeCount; ++t) {
    GameObject* panel = themes[static_cast<size_t>(t)].Get();
    if (!panel) continue;
    ScrollRect* scroll = ScrollOf(t);
    // This has to be the same holder that LevelElements reads, or the count of existing elements
    // would be wrong.
    Transform& holder = scroll && scroll->content ? scroll->content->transform() : panel->transform();
    int32_t count = LevelDataManager::GetNumberOfLevels(static_cast<Theme>(t));
    for (auto have = static_cast<int32_t>(LevelElements(t).size()); have < count; ++have) {
      GameObject* copy = gameObject().world().Instantiate(*original, &holder);
      std::string number = std::to_string(have + 1);
      copy->name = "Slot " + number;
      // Scripts and players find a level's button by its number or by this name.
      if (auto* button = copy->GetComponentInChildren<Button>(true)) button->gameObject().name = "Level " + number;
      // The template may be inactive in the scene, and its copies have to show.
      copy->SetActive(true);
    }
  }
}

ScrollRect* LevelSelect::ScrollOf(int theme) const {
  GameObject* panel = At(themes, theme);
  return panel ? panel->GetComponentInChildren<ScrollRect>(true) : nullptr;
}

// Every child of the holder counts as an element, and its position is its level index. Any other
// object placed among them would shift the levels after it.
std::vector<GameObject*> LevelSelect::LevelElements(int theme) const {
  std::vector<GameObject*> out;
  GameObject* panel = At(themes, theme);
  if (!panel) return out;
  ScrollRect* scroll = ScrollOf(theme);
  const Transform& holder = scroll && scroll->content ? scroll->content->transform() : panel->transform();
  for (Transform* child : holder.Children()) out.push_back(&child->gameObject());
  return out;
}

void LevelSelect::OpenTheme(int index) {
  LevelDataManager* levels = Levels();
  if (index < 0 || index >= kThemeCount) return;
  // Levels that the stars have earned are opened first, so the elements and lock panels below show
  // the new state.
  if (levels) levels->GoThroughLevelsAndOpenIfNecessary();
  // The incoming panel is shown before its slide starts. The outgoing one stays visible too, until
  // SettlePanels hides it.
  Show(At(themes, index), true);
  if (index != selectedTheme) {
    // The car row lies outside the theme panels and has to be visible before its own slide-in.
    if (index == static_cast<int>(Theme::ERacing)) ShowCarButtons(true);
    SlidePanels(selectedTheme, index);
  }
  // Changed only after SlidePanels has used the old value, and before ShowLockPanels and
  // ScaleButtons, which read the new one.
  selectedTheme = index;
  Prefs::SetInt(themeKey, selectedTheme);
  FillLevelElements(index);
  ShowLockPanels();
  if (Text* total = totalStarsText.Get(); total && levels) total->text = std::to_string(levels->TotalStarsAchieved());
  // LateUpdate waits for a frame number above this one. Opening another theme before then moves
  // the request on, and the panels settle once for the latest choice.
  settleAfterFrame_ = Time::FrameCount();
  ScaleButtons();
}

// Moving to a higher theme index pushes the old panel left and brings the new one in from the
// right; a lower index does the reverse. Going from 0 to 2 fires "toLeft" on panel 0 and
// "fromRight" on panel 2, and panel 1 takes no part.
void LevelSelect::SlidePanels(int from, int to) {
  const char* out = to > from ? "toLeft" : "toRight";
  const char* in = to > from ? "fromRight" : "fromLeft";
  Fire(At(levelAnimators, from), out);
  Fire(At(levelAnimators, to), in);
  // The last entry is the row only when there are more animators than themes; otherwise it would
  // be a theme panel or nothing.
  Animator* row = levelAnimators.size() > themes.size() ? levelAnimators.back().Get() : nullptr;
  constexpr int racing = static_cast<int>(Theme::ERacing);
  if (from == racing) Fire(row, out);
  if (to == racing) Fire(row, in);
}

// The order must match lockedThemes and buttonLocks, which are both indexed with this result.
int LevelSelect::LockIndex(Theme theme) {
  switch (theme) {
    case Theme::EPort: return 0;
    case Theme::ECity: return 1;
    case Theme::EGoldenGate: return 2;
    case Theme::EApocalypse: return 3;
    case Theme::ECopChase: return 4;
    default: return -1;
  }
}

int32_t LevelSelect::StarsToOpen(Theme theme) {
  switch (theme) {
    case Theme::EPort: return LevelDataManager::StarsAmountToOpenPortLevels;
    case Theme::ECity: return LevelDataManager::StarsAmountToOpenStreetLevels;
    case Theme::EGoldenGate: return LevelDataManager::StarsAmountToOpenGateLevels;
    case Theme::EApocalypse: return LevelDataManager::StarsAmountToOpenWastelandLevels;
    case Theme::ECopChase: return LevelDataManager::StarsAmountToOpenCopLevels;
    default: return 0;
  }
}

const char* LevelSelect::LockSentence(Theme theme) {
  switch (theme) {
    case Theme::EPort: return " more stars to unlock Port levels.";
    case Theme::ECity: return " more stars to unlock Street levels.";
    case Theme::EGoldenGate: return " more stars to unlock Golden Gate levels.";
    case Theme::EApocalypse: return " more stars to unlock Wasteland levels.";
    case Theme::ECopChase: return " more stars to unlock Cop Chase levels.";
    default: return nullptr;
  }
}

// Writes the texts of every lock panel but shows only that of the selected theme, and only while
// its first level is closed. With 30 stars the Port panel reads "30/35" and "Collect 5 more stars
// to unlock Port levels."
void LevelSelect::ShowLockPanels() {
  LevelDataManager* levels = Levels();
  int32_t total = levels ? levels->TotalStarsAchieved() : 0;
  for (int t = 0; t < kThemeCount; ++t) {
    auto theme = static_cast<Theme>(t);
    GameObject* panel = At(lockedThemes, LockIndex(theme));
    // Also skips themes without a lock, for which LockSentence returns null and could not be
    // joined to a string below.
    if (!panel) continue;
    bool closed = levels && !levels->GetLevelOpen(theme, 0);
    Show(panel, t == selectedTheme && closed);
    int32_t needed = StarsToOpen(theme);
    SetText(Part<Text>(*panel, "StarCount"), std::to_string(total) + "/" + std::to_string(needed));
    SetText(Part<Text>(*panel, "Sentence"), "Collect " + std::to_string(needed - total) + LockSentence(theme));
  }
}

// Needs both a loaded catalogue and a current world, because the level is checked against the
// scenes in that world's build list. Without either, no level is playable.
bool LevelSelect::IsPlayable(Theme theme, int32_t level) {
  const auto& catalogue = LevelCatalogue::Shared();
  World* world = World::Current();
  if (!catalogue || !world) return false;
  return catalogue.value().CheckPlayable(theme, level, world->Scenes().BuildList()).ok();
}

// Gathers what FillElement draws. Open and playable are separate: open comes from the player's
// progress, playable from the build.
LevelSelect::ElementView LevelSelect::ViewOf(Theme theme, int32_t level) const {
  ElementView v;
  const LevelDataManager* levels = Levels();
  if (!levels) return v;
  v.stars = levels->GetLevelStars(theme, level);
  v.open = levels->GetLevelOpen(theme, level);
  v.showsStars = true;
  switch (theme) {
    case Theme::EArizona:
      v.name = NameAt(levels->ArizonaLevelNamesNew, level);
      // Arizona 58 and 59 have no name of their own.
      if (v.name.empty()) v.name = LevelCatalogue::Shared() ? LevelCatalogue::Shared().value().LevelName(theme, level) : "";
      break;
    case Theme::EPort: v.name = NameAt(levels->PortLevelNames, level); break;
    case Theme::ECity: v.name = NameAt(levels->CityLevelNames, level); break;
    case Theme::EGoldenGate: v.name = NameAt(levels->GoldenGateLevelNames, level); break;
    case Theme::EApocalypse: v.name = "Wasteland " + std::to_string(level + 1); break;
    case Theme::ECopChase: v.name = "Cop chase " + std::to_string(level + 1); break;
    // Racing ends up here, which drops the stars and open flag read above and leaves the name
    // blank.
    default:
      v = ElementView{};
      break;
  }
  v.playable = IsPlayable(theme, level);
  // Overrides whatever the theme chose, so a level that cannot be loaded shows neither its name
  // nor its stars.
  if (!v.playable) {
    v.name = kComingSoon;
    v.showsStars = false;
  }
  return v;
}

void LevelSelect::FillLevelElements(int theme) {
  std::vector<GameObject*> elements = LevelElements(theme);
  for (size_t i = 0; i < elements.size(); ++i) {
    auto level = static_cast<int32_t>(i);
    FillElement(*elements[i], level, ViewOf(static_cast<Theme>(theme), level));
  }
}

void LevelSelect::FillElement(GameObject& element, int32_t level, const ElementView& view) {
  auto* button = element.GetComponentInChildren<Button>(true);
  if (!button) return;
  GameObject& face = button->gameObject();
  SetText(Part<Text>(face, "Number"), std::to_string(level + 1));
  Show(PartObject(face, "Lock"), !view.open);
  SetText(Part<Text>(face, "Name"), view.name);
  Show(PartObject(face, "Stars"), view.showsStars);
  // With 2 stars, Star1 and Star2 are shown and Star3 is hidden.
  for (int k = 1; k <= 3; ++k) Show(PartObject(face, "Stars/Star" + std::to_string(k)), view.stars >= k);
  // Follows playable and not open, so a closed level can still be tapped; OpenLevel makes the
  // check for open.
  button->interactable = view.playable;
  // Elements are filled again on every OpenTheme. Left in place, the earlier listeners would make
  // one tap open the level several times.
  button->onClick.RemoveAllListeners();
  button->onClick.calls.clear();
  // The listeners hold a reference and look it up on each click, so a click after the screen is
  // gone does nothing. The level is captured by value, which ties each button to its own index.
  Ref<LevelSelect> self(this);
  button->onClick.AddListener([self, level] {
    if (LevelSelect* s = self.Get()) s->OpenLevel(level);
  });
  button->onClick.AddListener([self] {
    if (LevelSelect* s = self.Get()) s->ResetButtons();
  });
}

void LevelSelect::ScaleButtons() {
  for (int k = 0; k < static_cast<int>(buttons.size()); ++k) {
    GameObject* tab = buttons[static_cast<size_t>(k)].Get();
    if (!tab) continue;
    bool chosen = k == selectedTheme;
    float scale = chosen ? kSelectedTabScale : 1.0f;
    tab->transform().localScale = {scale, scale, 1};
    if (auto* face = tab->GetComponentInChildren<Button>(true); face && face->targetGraphic) {
      face->targetGraphic->color = chosen ? selectedTabColor : tabColor;
    }
  }
  // Car sprites are updated only while Racing is selected. Switching to Racing passes through here
  // again, so a change of opponent is not lost.
  if (selectedTheme != static_cast<int>(Theme::ERacing)) return;
  for (int k = 0; k < static_cast<int>(carButtons.size()); ++k) {
    GameObject* car = carButtons[static_cast<size_t>(k)].Get();
    if (auto* image = car ? car->GetComponent<Image>() : nullptr) image->sprite = k == selectedOpponent ? selected : normal;
  }
}

void LevelSelect::ShowCarButtons(bool shown) {
  for (const Ref<GameObject>& car : carButtons) Show(car.Get(), shown);
}

void LevelSelect::SettlePanels() {
  // Cleared so that LateUpdate settles once per OpenTheme and not on every frame.
  settleAfterFrame_ = -1;
  for (int t = 0; t < static_cast<int>(themes.size()); ++t) {
    GameObject* panel = themes[static_cast<size_t>(t)].Get();
    if (!panel) continue;
    Show(panel, t == selectedTheme);
    if (auto* rect = panel->GetComponent<RectTransform>()) {
      // Makes the anchors span the whole parent again, wherever a slide has left them.
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
    }
  }
  ShowCarButtons(selectedTheme == static_cast<int>(Theme::ERacing));
  // Comes last because the scroll position is measured from the panel's final place.
  ScrollToCurrentLevel();
}

// Scrolls only when the shown theme is the one last played, and only when that level has an
// element.
void LevelSelect::ScrollToCurrentLevel() {
  const LevelDataManager* levels = Levels();
  if (!levels || static_cast<int>(levels->CurrentTheme) != selectedTheme) return;
  std::vector<GameObject*> elements = LevelElements(selectedTheme);
  if (levels->CurrentLevel < 0 || levels->CurrentLevel >= static_cast<int32_t>(elements.size())) return;
  KeepInView(*elements[static_cast<size_t>(levels->CurrentLevel)]);
}

// Does nothing for a widget outside the scroll content of the selected theme, or for one already
// wholly in view.
void LevelSelect::KeepInView(GameObject& widget) {
  ScrollRect* scroll = ScrollOf(selectedTheme);
  auto* target = widget.GetComponent<RectTransform>();
  auto* view = scroll ? scroll->GetComponent<RectTransform>() : nullptr;
  if (!target || !view || !scroll->content || !widget.transform().IsChildOf(scroll->content->transform())) return;
  // Elements may have just been added, shown or moved, so the layout is brought up to date before
  // their rectangles are read.
  UiSystem::Arrange(gameObject().world());
  Rect t = target->ScreenRect(), v = view->ScreenRect();
  float k = view->ToScreen().UniformScale();
  // Screen distances are divided by the scale to get the view's own units. A widget whose lower
  // edge is 60 below the view at scale 2 scrolls by 30. A scale of zero would make that division
  // meaningless.
  if (k <= 0) return;
  // The content moves up (positive) to bring a lower widget into view.
  if (t.y < v.y) scroll->ScrollBy({0, (v.y - t.y) / k});
  if (t.YMax() > v.YMax()) scroll->ScrollBy({0, (v.YMax() - t.YMax()) / k});
}

void LevelSelect::ChangeOpponent(int index) {
  selectedOpponent = index;
  Prefs::SetInt(opponentKey, selectedOpponent);
  ScaleButtons();
  FillLevelElements(static_cast<int>(Theme::ERacing));
}

// Counts level choices made while an interstitial is ready; the others leave the count alone. From
// 0, the first two raise it to 1 and 2, and the third acts. Once the review has been offered, that
// third choice shows the interstitial and restarts the count at 0.
void LevelSelect::PaceAds() {
  AdService& ads = AdService::Current();
  if (!ads.IsInterstitialReady()) return;
  int opens = Prefs::GetInt(kAdsKey);
  if (opens <= 1) {
    Prefs::SetInt(kAdsKey, opens + 1);
    return;
  }
  if (Prefs::GetInt(kReviewedKey) != 0) {
    Prefs::SetInt(kAdsKey, 0);
    ads.ShowInterstitial();
    return;
  }
  // The first full count offers the review once instead; the interstitial follows next time.
  Prefs::SetInt(kReviewedKey, 1);
  ReviewFlow& review = ReviewFlow::Current();
  if (review.RequestReviewInfo()) review.LaunchReviewFlow();
  review.ForgetReviewInfo();
}

void LevelSelect::OpenLevel(int index) {
  LevelDataManager* levels = Levels();
  GameEngine* engine = Engine();
  if (!levels || !engine) return;
  auto theme = static_cast<Theme>(selectedTheme);
  // A level without a course in this build stays where it is: loading it would only drop the
  // player back into the menu.
  if (!IsPlayable(theme, index)) {
    log::Debug("level select: " + std::string(ThemeWord(theme)) + ":" + std::to_string(index) + " is not in this build");
    return;
  }
  PaceAds();
  PlayButtonSound(2);
  engine->currentThemeToOpen = selectedTheme;
  // Level and theme are set before GetSceneNumberToLoad, which takes no arguments and answers for
  // the current level.
  levels->CurrentLevel = index;
  levels->CurrentTheme = theme;
  engine->currentSceneToLoad = levels->GetSceneNumberToLoad();
  // A closed level ends here, with the selection stored but no scene loaded.
  if (!levels->GetLevelOpen(theme, index)) return;
  gameObject().world().Scenes().LoadSceneAsync("LoadingScene");
}

void LevelSelect::ResetButtons() {
  if (GameEngine* engine = Engine()) engine->ResetButtons();
}

void LevelSelect::PlayButtonSound(int sound) {
  if (GameEngine* engine = Engine()) engine->PlayButtonSound(sound);
}

// Reads the locks afresh, so a theme or opponent opened while the screen is up loses its lock on
// the next frame. Without level data the locks stay as they are.
void LevelSelect::ShowLocks() {
  const LevelDataManager* levels = Levels();
  if (!levels) return;
  for (int t = 0; t < kThemeCount; ++t) {
    auto theme = static_cast<Theme>(t);
    if (int k = LockIndex(theme); k >= 0) Show(At(buttonLocks, k), !levels->GetLevelOpen(theme, 0));
  }
  for (int k = 0; k < kOpponentCount - 1; ++k) {
    // Each further opponent depends on a Racing level seven places on: k = 0, the second car
    // button, needs level index 7, and k = 5, the last, needs 42.
    bool open = levels->GetLevelOpen(Theme::ERacing, 7 * (k + 1));
    Show(At(carButtonLocks, k), !open);
    float tint = open ? 1.0f : kLockedCarTint;
    if (Image* image = At(buttonImages, k)) image->color = Color(tint, tint, tint, 1);
  }
}

void LevelSelect::Update() {
  GameEngine* engine = Engine();
  if (engine && engine->nextTheme) {
    // The request is cleared before it is acted on, so one request moves one theme and not one per
    // frame. On the last theme it is used up without effect.
    engine->nextTheme = false;
    if (selectedTheme <= kThemeCount - 2) OpenTheme(selectedTheme + 1);
  }
  ShowLocks();
}

void LevelSelect::LateUpdate() {
  // After every animator of this frame has taken its slide trigger: a panel hidden first would
  // keep its trigger and play it when it is shown again.
  if (settleAfterFrame_ >= 0 && Time::FrameCount() > settleAfterFrame_) SettlePanels();
}

}  // namespace zx
