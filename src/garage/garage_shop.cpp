/*
 * Runs the shop for one kind of car part at a time: choosing, previewing, equipping, buying and
 * tuning. ToggleShop sets shopType and the selection, then UpdateShop redraws the panel from the
 * player's data; SelectPart and Buy change that state and end in the same redraw. selectedPart is
 * the part being looked at and currentPart the equipped one, and a difference between them turns
 * on the comparison texts. While the shop is open, GameData's garageLevels carries the previewed
 * part, a detached camera shows it close up, and the car body is frozen after a short delay.
 * Prices, values and purchase rules come from the garage functions.
 */
#include "garage/garage_shop.h"

#include <algorithm>
#include <utility>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/manager_links.h"
#include "garage/garage_shop_rules.h"
#include "garage/part_rules.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/services/ads.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/notice.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

// The highest part kind. Range checks against it guard the four-element arrays in GameData, which
// are indexed by kind.
constexpr int kSuspension = garage::kSuspension;
const Color kGain = Color(0.11764706f, 1, 0, 1);
const Color kLoss = Color(1, 0, 0, 1);

// Without a sound link for the hub the call does nothing, so callers need no check of their own.
void PlaySound(int sound) {
  if (const SoundLink* s = SoundLink::ForHub()) s->PlaySound(sound);
}

// Takes null so that a text field left unset in the scene is skipped instead of stopping the
// refresh.
void SetText(Text* t, const std::string& text) {
  if (t) t->text = text;
}

void ShowObject(GameObject* o, bool on) { garage::Show(o, on); }
template <typename T>
void ShowOf(const Ref<T>& c, bool on) {
  if (c) garage::Show(&c->gameObject(), on);
}

// The colour is chosen from the finished text by ReadsAsGain, so the sign has to be in the string
// before it gets here.
void SetDiff(Text* t, const std::string& text) {
  if (!t) return;
  t->text = text;
  t->color = garage::ReadsAsGain(text) ? kGain : kLoss;
}

void SetSprite(Image* image, const std::string& sprite) {
  if (image && image->sprite != sprite) image->sprite = sprite;
}

// With sizeDelta and the anchored position both zero, the rectangle fills exactly the box between
// its anchors; any leftover offset would shift or resize it. Objects without a RectTransform are
// left alone.
void SetAnchors(GameObject* o, Vector2 min, Vector2 max) {
  auto* rect = o ? o->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  rect->anchorMin = min;
  rect->anchorMax = max;
  rect->sizeDelta = {0, 0};
  rect->SetAnchoredPosition({0, 0});
}

// Spans the column's width from `bottom` to `top` of its height.
void SetHeights(GameObject* o, float left, float right, float bottom, float top) {
  SetAnchors(o, {left, bottom}, {right, top});
}

}  // namespace

// The strings are the registered names of the fields and of the methods reachable as messages.
// Changing one changes what data and senders must use, even if the C++ member keeps its name.
void GarageShop::Describe(TypeBuilder<GarageShop>& t) {
  t.Field("shopType", &GarageShop::shopType)
      .Field("statHPImageWidth", &GarageShop::statHPImageWidth)
      .Field("panel", &GarageShop::panel)
      .Field("titleText", &GarageShop::titleText)
      .Field("gridTitleText", &GarageShop::gridTitleText)
      .Field("levelSlider", &GarageShop::levelSlider)
      .Field("sliderText", &GarageShop::sliderText)
      .Field("currentValueText", &GarageShop::currentValueText)
      .Field("currentDiffText", &GarageShop::currentDiffText)
      .Field("maxValueText", &GarageShop::maxValueText)
      .Field("maxDiffText", &GarageShop::maxDiffText)
      .Field("descTitleText", &GarageShop::descTitleText)
      .Field("descText", &GarageShop::descText)
      .Field("descBackground", &GarageShop::descBackground)
      .Field("buyButton", &GarageShop::buyButton)
      .Field("buyPriceText", &GarageShop::buyPriceText)
      .Field("buyCurrencyImage", &GarageShop::buyCurrencyImage)
      .Field("adButton", &GarageShop::adButton)
      .Field("adPriceText", &GarageShop::adPriceText)
      .Field("adPriceText2", &GarageShop::adPriceText2)
      .Field("lockedPanel", &GarageShop::lockedPanel)
      .Field("lockText", &GarageShop::lockText)
      .Field("priceHintPanel", &GarageShop::priceHintPanel)
      .Field("priceHintText", &GarageShop::priceHintText)
      .Field("exhaustHintButton", &GarageShop::exhaustHintButton)
      .Field("exhaustHintText", &GarageShop::exhaustHintText)
      .Field("exhaustInfoButton", &GarageShop::exhaustInfoButton)
      .Field("powerEngineIcon", &GarageShop::powerEngineIcon)
      .Field("statsButton", &GarageShop::statsButton)
      .Field("statsPanel", &GarageShop::statsPanel)
      .Field("statsIcons", &GarageShop::statsIcons)
      .Field("statsBars", &GarageShop::statsBars)
      .Field("statsEngineIcon", &GarageShop::statsEngineIcon)
      .Field("statsLowText", &GarageShop::statsLowText)
      .Field("statsMiddleText", &GarageShop::statsMiddleText)
      .Field("statsHighText", &GarageShop::statsHighText)
      .Field("suspensionPanel", &GarageShop::suspensionPanel)
      .Field("maxedPanel", &GarageShop::maxedPanel)
      .Field("maxedText", &GarageShop::maxedText)
      .Field("messageText", &GarageShop::messageText)
      .Field("renderCamera", &GarageShop::renderCamera)
      .Field("cameraAnchors", &GarageShop::cameraAnchors)
      .Field("buttonGrid", &GarageShop::buttonGrid)
      .Field("engineSprites", &GarageShop::engineSprites)
      .Field("exhaustSprites", &GarageShop::exhaustSprites)
      .Field("tireSprites", &GarageShop::tireSprites)
      .Field("suspensionSprites", &GarageShop::suspensionSprites)
      .Field("noteSprite", &GarageShop::noteSprite)
      .Field("coinSprite", &GarageShop::coinSprite)
      .Field("purchaseBackground", &GarageShop::purchaseBackground)
      .Field("upgradeBackground", &GarageShop::upgradeBackground)
      .Field("statSprites", &GarageShop::statSprites)
      .Field("cars", &GarageShop::cars)
      .Message("ToggleShop", &GarageShop::ToggleShop)
      .Message("SelectPart", &GarageShop::SelectPart)
      .Message("Buy", &GarageShop::Buy)
      .Message("WatchAdAndBuy", &GarageShop::WatchAdAndBuy)
      .Message("OpenStats", &GarageShop::OpenStats)
      .Message("CloseStats", &GarageShop::CloseStats)
      .Message("AddToBackStack", &GarageShop::AddToBackStack);
}

void GarageShop::Awake() {
  // The close-up camera takes world poses: it must not sit under the canvas.
  if (Camera* cam = renderCamera.Get()) {
    cam->transform().SetParent(nullptr, false);
    ShowObject(&cam->gameObject(), false);
  }
  // Both panels start hidden to match open_; Update would not correct a panel left visible while
  // the shop counts as closed.
  ShowObject(panel.Get(), false);
  ShowObject(statsPanel.Get(), false);
}

// Awake took the camera out of this object's hierarchy, so it has to be destroyed by hand here.
// The preview levels are cleared only if the shop is still open, as Close has already cleared them
// otherwise.
void GarageShop::OnDestroy() {
  if (open_ && GameData::data) GameData::data->garageLevels.reset();
  if (Camera* cam = renderCamera.Get()) gameObject().world().Destroy(&cam->gameObject());
}

bool GarageShop::IsOpen() const { return open_; }

// The back key hides the panel it pops; the shop closes with it.
void GarageShop::Update() {
  if (open_ && panel && !panel->ActiveSelf()) Close();
}

// Type -1 closes the shop, and so does the kind already open. Another kind switches in place:
// after ToggleShop(0), ToggleShop(2) shows tyres and a second ToggleShop(2) closes. shopType must
// be set before CollectGrid and UpdateShop, which both read it.
void GarageShop::ToggleShop(int type) {
  if (type == -1 || (open_ && type == shopType)) {
    Close();
    return;
  }
  ShowObject(statsPanel.Get(), false);
  AddToBackStack(panel.Get());
  ShowObject(panel.Get(), true);
  if (Camera* cam = renderCamera.Get()) ShowObject(&cam->gameObject(), true);
  // A body that is already frozen keeps the constraints saved earlier. Recording FreezeAll as the
  // original would leave Unfreeze nothing to restore. The save must also come before Unfreeze,
  // which writes origConstraints back.
  if (Rigidbody* body = CarBody(); body && body->constraints != RigidbodyConstraints::FreezeAll) {
    origConstraints = body->constraints;
  }
  Unfreeze();
  StartRoutine(FreezeLater());
  open_ = true;
  shopType = type;
  PlayerDataManager* p = run::Player();
  // An unknown kind or a missing player falls back to part 0. Starting with both parts equal means
  // the shop opens without comparison texts.
  currentPart = p && type >= 0 && type <= kSuspension ? garage::EquippedPart(*p, type) : 0;
  selectedPart = currentPart;
  CollectGrid();
  if (GameData::data) {
    // Only the open kind carries a part number; the other three stay at -1. Opening tyres (2) with
    // part 3 equipped gives {-1, -1, 3, -1}.
    std::array<int32_t, 4> levels{-1, -1, -1, -1};
    if (type >= 0 && type <= kSuspension) levels[static_cast<size_t>(type)] = selectedPart;
    GameData::data->garageLevels = levels;
  }
  Say("");
  UpdateShop();
  LayoutGrid();
  // LayoutGrid works from the grid's size at the moment it runs, so a second pass after the delay
  // picks up a size that changed once the panel was shown.
  StartRoutine(LayoutLater());
}

// Clearing open_ first makes a FreezeLater still waiting do nothing when it wakes, and stops
// Update from closing again once the panel is hidden. Unfreeze then gives the car its saved
// constraints back.
void GarageShop::Close() {
  open_ = false;
  if (GameData::data) GameData::data->garageLevels.reset();
  if (Camera* cam = renderCamera.Get()) ShowObject(&cam->gameObject(), false);
  ShowObject(statsPanel.Get(), false);
  ShowObject(panel.Get(), false);
  Unfreeze();
}

// Reads the buttons by position: the child index is the part number, and a button's first child
// holds the icon, upper text and lower text in that order. Reordering these children in the scene
// would mix up parts or labels.
void GarageShop::CollectGrid() {
  grid_.clear();
  GameObject* gridObject = buttonGrid.Get();
  if (!gridObject) return;
  const std::vector<std::string>& sprites = SpritesOfKind(shopType);
  Transform& t = gridObject->transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    GameObject& button = t.Child(i)->gameObject();
    GridButton b;
    b.highlight = button.GetComponent<Image>();
    Transform* face = button.transform().ChildCount() > 0 ? button.transform().Child(0) : nullptr;
    auto part = [&](int n) -> GameObject* {
      // A missing face or child gives null and leaves that reference empty. The button still gets
      // its entry, so indices in grid_ keep matching part numbers.
      return face && face->ChildCount() > n ? &face->Child(n)->gameObject() : nullptr;
    };
    if (GameObject* icon = part(0)) b.icon = icon->GetComponent<Image>();
    if (GameObject* upper = part(1)) b.upper = upper->GetComponent<Text>();
    if (GameObject* lower = part(2)) b.lower = lower->GetComponent<Text>();
    if (i < static_cast<int>(sprites.size())) SetSprite(b.icon.Get(), sprites[static_cast<size_t>(i)]);
    grid_.push_back(b);
  }
}

// Sizes the cells for five columns and two rows after taking 25 off the width and 10 off the
// height. A 525 by 210 grid gives cells of 100 by 100.
void GarageShop::LayoutGrid() {
  GameObject* gridObject = buttonGrid.Get();
  auto* rect = gridObject ? gridObject->GetComponent<RectTransform>() : nullptr;
  auto* layout = gridObject ? gridObject->GetComponent<GridLayoutGroup>() : nullptr;
  if (!rect || !layout) return;
  Vector2 size = rect->Size();
  layout->cellSize = {(size.x - 25) / 5, (size.y - 10) * 0.5f};
  layout->constraintCount = 5;
}

Routine GarageShop::LayoutLater() {
  co_await WaitSeconds{kRelayoutSeconds};
  LayoutGrid();
}

// Finds the body of the selected car in the cars list, or else of the object tagged "car". It is
// looked up on every call, so a change of car is followed. The result may be null, and callers
// must check it.
Rigidbody* GarageShop::CarBody() const {
  PlayerDataManager* p = run::Player();
  // Raised to at least 0 before the cast, since a negative number would become a huge unsigned
  // index.
  size_t car = static_cast<size_t>(std::max(p ? p->selectedCar : 0, 0));
  GameObject* object = car < cars.size() ? cars[car].Get() : nullptr;
  if (!object) object = gameObject().world().FindWithTag("car");
  return object ? object->GetComponent<Rigidbody>() : nullptr;
}

// Sets the flag as well as the constraints, because LateUpdate needs it to apply the freeze again
// each frame.
void GarageShop::Freeze() {
  frozen_ = true;
  if (Rigidbody* body = CarBody()) body->constraints = RigidbodyConstraints::FreezeAll;
}

void GarageShop::Unfreeze() {
  frozen_ = false;
  Rigidbody* body = CarBody();
  // Restores only a body that is fully frozen. Constraints set by something else in the meantime
  // are kept.
  if (body && body->constraints == RigidbodyConstraints::FreezeAll) body->constraints = origConstraints;
}

// The car's own controller sets its locks every frame; the freeze is laid over them after it,
// before the next physics steps.
void GarageShop::LateUpdate() {
  if (!frozen_) return;
  if (Rigidbody* body = CarBody()) body->constraints = RigidbodyConstraints::FreezeAll;
}

// Checks open_ after the wait, so a shop closed during the delay does not freeze the car behind
// it.
Routine GarageShop::FreezeLater() {
  co_await WaitSeconds{kFreezeSeconds};
  if (open_) Freeze();
}

// An owned part is equipped and saved at once; one not yet bought is only previewed, with
// currentPart unchanged so the comparison shows. The part must be clamped before its status is
// looked up or it is written to garageLevels.
void GarageShop::SelectPart(int part) {
  PlaySound(0);
  // Choosing tyres releases the body for kFreezeSeconds, so it can move with the new wheels before
  // it is held again.
  if (shopType == garage::kTires) {
    Unfreeze();
    StartRoutine(FreezeLater());
  }
  selectedPart = std::clamp(part, 0, NUMBER_OF_PARTS - 1);
  PlayerDataManager* p = run::Player();
  if (p && garage::Bought(p->UpgradeStatus(shopType, selectedPart))) SetSelectedPart();
  if (GameData::data && GameData::data->garageLevels && shopType >= 0 && shopType <= kSuspension) {
    (*GameData::data->garageLevels)[static_cast<size_t>(shopType)] = selectedPart;
  }
  Say("");
  UpdateShop();
}

// Does not check ownership itself: SelectPart calls it only after Bought has passed. Making
// currentPart equal to selectedPart also ends the comparison at the next UpdateShop.
void GarageShop::SetSelectedPart() {
  PlayerDataManager* p = run::Player();
  if (!p || shopType < 0 || shopType > kSuspension) return;
  garage::SetEquippedPart(*p, shopType, selectedPart);
  currentPart = selectedPart;
  SaveNow();
}

void GarageShop::SaveNow() {
  if (const PlayerLink* link = PlayerLink::ForHub()) link->Save();
}

// Writes to the message line if there is one, otherwise raises a notice. An empty string hides the
// line and never raises a notice, so callers use it to clear an old message.
void GarageShop::Say(const std::string& why) {
  if (Text* line = messageText.Get()) {
    line->text = why;
    ShowObject(&line->gameObject(), !why.empty());
    return;
  }
  if (!why.empty()) Notice::Show(gameObject().world(), why);
}

void GarageShop::Buy() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  // A watched video pays for this one purchase only, whatever it turns out to be.
  bool adWatched = GameData::data && std::exchange(GameData::data->shopAdWatched, false);
  // BuyPart decides whether the purchase goes through. On refusal only the reason and a refresh
  // follow: no save, no purchase sound, no upgrade effect, and currentPart stays as it was.
  garage::PurchaseResult result = garage::BuyPart(*p, shopType, selectedPart, adWatched);
  if (!result.done) {
    Say(result.why);
    UpdateShop();
    return;
  }
  // Paid, raised and equipped in one step above; the save follows it.
  currentPart = selectedPart;
  SaveNow();
  PlaySound(1);
  // The kind is checked first because it indexes shouldShowUpgradeEffect.
  if (GameData::data && shopType >= 0 && shopType <= kSuspension) {
    GameData::data->shouldShowUpgradeEffect[static_cast<size_t>(shopType)] = true;
  }
  Say("");
  UpdateShop();
}

void GarageShop::WatchAdAndBuy() {
  AdService& ads = AdService::Current();
  if (!ads.IsRewardedVideoReady()) {
    Say("No video to watch right now");
    return;
  }
  // The callback may run after this shop is gone, so it holds a Ref and tests it instead of using
  // a bare this. The shopAdWatched flag must be set before Buy, which reads and clears it.
  Ref<GarageShop> self = this;
  ads.ShowRewardedVideo("ShopReward", [self](bool watched) {
    if (!watched || !self || !GameData::data) return;
    GameData::data->shopAdWatched = true;
    self->Buy();
  });
}

// Plays the click sound even when nothing is pushed. The pushed panel is what the back key hides,
// and Update reacts to that for the main panel.
void GarageShop::AddToBackStack(GameObject* shown) {
  PlaySound(0);
  GameEngine* engine = run::Engine();
  if (engine && shown) engine->backStack.emplace_back(shown);
}

// -1 stands for the selected part or the open kind. Without a player the value is computed for
// status 0.
int GarageShop::GetPartValue(int part, int kind) const {
  if (part == -1) part = selectedPart;
  if (kind == -1) kind = shopType;
  PlayerDataManager* p = run::Player();
  return garage::PartValue(kind, part, p ? p->UpgradeStatus(kind, part) : 0);
}

// Works only for the open kind, unlike GetPartValue, so it cannot compare parts across kinds.
int GarageShop::GetPartMaxValue(int part) const {
  return garage::PartMaxValue(shopType, part == -1 ? selectedPart : part);
}

float GarageShop::CalculateEffectOnEngine(float difference) const {
  PlayerDataManager* p = run::Player();
  return garage::EffectOnEngine(p ? p->selectedEngine : 0, difference);
}

std::string GarageShop::UpgradeGives() const { return garage::UpgradeGives(shopType, selectedPart); }
float GarageShop::GetMinPower() const { return garage::ScaleMin(shopType); }
float GarageShop::GetMaxPower() const { return garage::ScaleMax(shopType); }

const std::vector<std::string>& GarageShop::SpritesOfKind(int kind) const {
  // Static so that the reference returned for an unknown kind stays valid after the call; callers
  // then see an empty list.
  static const std::vector<std::string> none;
  switch (kind) {
    case garage::kEngine: return engineSprites;
    case garage::kExhaust: return exhaustSprites;
    case garage::kTires: return tireSprites;
    case garage::kSuspension: return suspensionSprites;
    default: return none;
  }
}

// Ordinary cars use anchors 0 to 3, one per kind, and the bus uses 8 to 12. Its exhausts need two
// views: parts 0, 1 and 3 use anchor 9, while part 2 and parts from 4 up use 10.
int GarageShop::CameraAnchorFor(int kind, int part, int car) {
  bool bus = car == static_cast<int>(CarType::ECarMonsterBus);
  switch (kind) {
    case garage::kEngine: return bus ? 8 : 0;
    case garage::kExhaust: return bus ? (part >= 4 || part == 2 ? 10 : 9) : 1;
    case garage::kTires: return bus ? 11 : 2;
    case garage::kSuspension: return bus ? 12 : 3;
    default: return 0;
  }
}

// The anchors are poses about the garage car: the close-up follows the car wherever the
// garage stands it.
void GarageShop::SetCameraPosition() {
  Camera* cam = renderCamera.Get();
  GameObject* anchors = cameraAnchors.Get();
  if (!cam || !anchors) return;
  PlayerDataManager* p = run::Player();
  int index = CameraAnchorFor(shopType, selectedPart, p ? p->selectedCar : 0);
  // With too few anchors in the scene the camera stays where it was.
  if (index >= anchors->transform().ChildCount()) return;
  Transform& anchor = *anchors->transform().Child(index);
  Vector3 origin;
  if (Rigidbody* body = CarBody()) origin = body->transform().Position();
  // Only the car's position is added, not its rotation, so the anchors' offsets are along world
  // axes.
  Vector3 at = origin + anchor.localPosition;
  // The engine view rises by 0.25 when tyres 3 or higher are equipped. With the car at height 2
  // and the anchor at 1, the camera goes to 3.25 instead of 3.
  if (shopType == garage::kEngine && p && p->selectedTires >= 3) at += Vector3::Up() * 0.25f;
  cam->transform().SetPosition(at);
  cam->transform().SetRotation(anchor.localRotation);
}

// The order matters. RefreshExhaust comes after RefreshValues and RefreshAction because it fills
// the value texts the first leaves alone and replaces the description the second wrote.
// PlaceBuyButton comes after RefreshAction because it reads whether the ad button is showing.
void GarageShop::UpdateShop() {
  SetCameraPosition();
  RefreshTitles();
  RefreshValues();
  ShowObject(suspensionPanel.Get(), shopType == kSuspension);
  ShowObject(statsButton.Get(), shopType != kSuspension);
  RefreshAction();
  RefreshGrid();
  RefreshExhaust();
  PlaceBuyButton();
}

void GarageShop::RefreshTitles() {
  PlayerDataManager* p = run::Player();
  int status = p ? p->UpgradeStatus(shopType, selectedPart) : 0;
  SetText(titleText.Get(), garage::GivePartName(shopType) + " " + std::to_string(selectedPart + 1));
  SetText(gridTitleText.Get(), garage::GridHeading(shopType));
  // Negative statuses count as level 0, so the slider and the text never go below zero.
  float level = static_cast<float>(std::max(status, 0));
  std::string levelText = std::to_string(std::max(status, 0)) + "/" + std::to_string(MAX_LEVEL);
  // Suspension has no levels to show, only owned or not: the slider is full with "1/1" or empty
  // with "0/1".
  if (shopType == kSuspension) {
    level = garage::Bought(status) ? static_cast<float>(MAX_LEVEL) : 0;
    levelText = garage::Bought(status) ? "1/1" : "0/1";
  }
  if (Slider* slider = levelSlider.Get()) slider->SetValue(level / MAX_LEVEL);
  SetText(sliderText.Get(), levelText);
}

// Engines and tyres are filled in here. For an exhaust the texts are only shown, and
// RefreshExhaust writes them; for suspension all four are hidden.
void GarageShop::RefreshValues() {
  bool compare = selectedPart != currentPart;
  bool valued = shopType == garage::kEngine || shopType == garage::kTires;
  bool exhaust = shopType == garage::kExhaust;
  ShowOf(currentValueText, valued || exhaust);
  ShowOf(maxValueText, valued || exhaust);
  ShowOf(currentDiffText, compare && (valued || exhaust));
  ShowOf(maxDiffText, compare && (valued || exhaust));
  if (!valued) return;
  PlayerDataManager* p = run::Player();
  int value = GetPartValue(), max = GetPartMaxValue();
  std::string unit = garage::ValueUnit(shopType);
  std::string what = shopType == garage::kEngine ? "power" : "friction";
  SetText(currentValueText.Get(), "Current " + what + ":\n" + std::to_string(value) + unit);
  SetText(maxValueText.Get(), "Maximum " + what + ":\n" + std::to_string(max) + unit);
  if (!compare || !p) return;
  // Differences are selected minus equipped, so a part worth 620 against an equipped 550 gives a
  // gain of 70. The second one compares both parts at their maximum.
  int equipped = GetPartValue(currentPart, shopType);
  SetDiff(currentDiffText.Get(), garage::Signed(value - equipped) + unit);
  SetDiff(maxDiffText.Get(), garage::Signed(max - GetPartMaxValue(currentPart)) + unit);
}

// Sorts the selected part into one of three cases: tuned to the max, not bought, or bought with
// levels left. Each case sets its own title, background and price, and the shared panels are
// switched before the branches.
void GarageShop::RefreshAction() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  int status = p->UpgradeStatus(shopType, selectedPart);
  std::string part = garage::GivePartName(shopType) + " " + std::to_string(selectedPart + 1);
  bool lockedBehind = garage::LockedBehindPrevious(*p, shopType, selectedPart);
  SetText(lockText.Get(), "Unlocks at Arena " + std::to_string(selectedPart));
  ShowObject(lockedPanel.Get(), lockedBehind);

  bool maxed = garage::TunedToMax(shopType, status);
  // The hint is for a part that is still locked but not held back by the previous one. Such a part
  // can be bought early at the doubled price set below.
  bool priceHint = status == PART_LOCKED && !lockedBehind;
  // Stays false in the maxed and purchase cases, so the ad button is hidden there.
  bool adOffered = false;
  ShowObject(priceHintPanel.Get(), priceHint);
  ShowObject(buyButton.Get(), !maxed);
  ShowObject(maxedPanel.Get(), maxed);
  if (maxed) {
    SetText(descTitleText.Get(), shopType == kSuspension ? part : part + " is tuned to the max!");
    ShowOf(descText, false);
    SetSprite(descBackground.Get(), upgradeBackground);
    SetText(maxedText.Get(), part);
  } else if (!garage::Bought(status)) {
    int price = PlayerDataManager::CarPartsPurchasePrices[static_cast<size_t>(std::clamp(shopType, 0, 3))]
                                                          [static_cast<size_t>(selectedPart)];
    // A locked part costs twice the table price: 100 in the table is shown as 200, which is why
    // the hint speaks of half price later.
    if (status == PART_LOCKED) price *= 2;
    SetText(descTitleText.Get(), "Purchase " + part);
    ShowOf(descText, false);
    SetText(buyPriceText.Get(), std::to_string(price));
    SetSprite(buyCurrencyImage.Get(), noteSprite);
    SetSprite(descBackground.Get(), purchaseBackground);
    SetText(priceHintText.Get(), "HINT: You can purchase this part half price after reaching arena " +
                                     std::to_string(selectedPart + 1) + "!");
  } else {
    garage::PartOffer offer = garage::OfferFor(*p, shopType, selectedPart);
    SetText(descTitleText.Get(), "Upgrade to level " + std::to_string(status + 1) + "/" + std::to_string(MAX_LEVEL));
    ShowOf(descText, true);
    SetText(descText.Get(), "Upgrade gives " + UpgradeGives());
    SetText(buyPriceText.Get(), std::to_string(offer.price));
    SetSprite(buyCurrencyImage.Get(), coinSprite);
    SetSprite(descBackground.Get(), upgradeBackground);
    if (p->coins >= std::max(offer.price, 0)) {
      SetText(adPriceText.Get(), std::to_string(std::max(offer.price, 0)));
      SetText(adPriceText2.Get(), std::to_string(offer.price));
      GameEngine* engine = run::Engine();
      // The ad offer also needs a video that is ready, and is held back while the upgrade tutorial
      // is showing.
      adOffered = AdService::Current().IsRewardedVideoReady() && !(engine && engine->showingUpgradeTutorial);
    }
  }
  ShowObject(adButton.Get(), adOffered);
}

// Relies on CollectGrid having kept the entries in part order. The highlight follows the selected
// part, while the labels depend on the equipped part too.
void GarageShop::RefreshGrid() {
  PlayerDataManager* p = run::Player();
  if (!p) return;
  for (size_t i = 0; i < grid_.size(); ++i) {
    int part = static_cast<int>(i);
    if (Image* h = grid_[i].highlight.Get()) h->SetEnabled(part == selectedPart);
    garage::GridLabels labels = garage::GridLabelsFor(*p, shopType, part, selectedPart, currentPart);
    SetText(grid_[i].upper.Get(), labels.upper);
    SetText(grid_[i].lower.Get(), labels.lower);
  }
}

void GarageShop::RefreshExhaust() {
  bool exhaust = shopType == garage::kExhaust;
  PlayerDataManager* p = run::Player();
  ShowObject(exhaustInfoButton.Get(), exhaust);
  ShowOf(powerEngineIcon, exhaust);
  // Hidden before the early return, so a hint from an exhaust does not stay on screen after
  // switching to another kind.
  ShowObject(exhaustHintButton.Get(), false);
  if (!exhaust || !p) return;
  const std::vector<std::string>& engines = SpritesOfKind(garage::kEngine);
  size_t engine = static_cast<size_t>(std::clamp(p->selectedEngine, 0, NUMBER_OF_PARTS - 1));
  if (engine < engines.size()) SetSprite(powerEngineIcon.Get(), engines[engine]);
  bool compare = currentPart != selectedPart;
  // The readout is worked out from the player's data as well as the part, and the equipped
  // engine's icon is shown with it.
  garage::ExhaustReadout r = garage::Exhaust(*p, selectedPart, compare);
  SetText(currentValueText.Get(), r.current);
  SetText(maxValueText.Get(), r.max);
  SetText(descText.Get(), r.desc);
  SetText(exhaustHintText.Get(), r.hint);
  ShowObject(exhaustHintButton.Get(), !r.hint.empty());
  // The differences are written only when comparing; otherwise RefreshValues has already hidden
  // them.
  if (compare) {
    SetDiff(currentDiffText.Get(), r.currentDiff);
    SetDiff(maxDiffText.Get(), r.maxDiff);
  }
}

// The button is a quarter of the width in both places. Alone it is centred, from 0.375 to 0.625;
// beside the ad button it moves left, to 0.15 to 0.4.
void GarageShop::PlaceBuyButton() {
  GameObject* button = buyButton.Get();
  bool ad = adButton && adButton->ActiveSelf();
  if (ad) {
    SetAnchors(button, {0.15f, 0.05f}, {0.4f, 0.25f});
  } else {
    SetAnchors(button, {0.375f, 0.05f}, {0.625f, 0.25f});
  }
}

// Leaves the shop open, since Update watches only the main panel.
void GarageShop::CloseStats() {
  PlaySound(0);
  ShowObject(statsPanel.Get(), false);
}

void GarageShop::OpenStats() {
  PlaySound(0);
  GameObject* stats = statsPanel.Get();
  if (!stats) return;
  GameEngine* engine = run::Engine();
  // Pushed directly, since AddToBackStack would play the click sound a second time.
  if (engine) engine->backStack.emplace_back(stats);
  ShowObject(stats, true);
  PlayerDataManager* p = run::Player();
  if (!p) return;
  const std::vector<std::string>& sprites = SpritesOfKind(shopType);
  for (size_t i = 0; i < statsIcons.size() && i < sprites.size(); ++i) SetSprite(statsIcons[i].Get(), sprites[i]);
  auto statSprite = [&](size_t n) { return n < statSprites.size() ? statSprites[n] : std::string(); };
  for (size_t i = 0; i < statsBars.size() && i < static_cast<size_t>(NUMBER_OF_PARTS); ++i) {
    GameObject* column = statsBars[i].Get();
    // A column needs its background, bar and fill as children 0, 1 and 2; one with fewer is
    // skipped.
    if (!column || column->transform().ChildCount() < 3) continue;
    bool selected = static_cast<int>(i) == selectedPart;
    GameObject& background = column->transform().Child(0)->gameObject();
    GameObject& bar = column->transform().Child(1)->gameObject();
    GameObject& fill = column->transform().Child(2)->gameObject();
    // The selected column takes sprites 3 and 2 for bar and fill, the others 1 and 0.
    SetSprite(bar.GetComponent<Image>(), statSprite(selected ? 3 : 1));
    SetSprite(fill.GetComponent<Image>(), statSprite(selected ? 2 : 0));
    garage::StatBar heights = garage::StatBarFor(*p, shopType, static_cast<int>(i));
    // Each part has a tenth of the width with a margin of 0.005 on both sides, so part 3 spans
    // 0.305 to 0.395.
    float left = static_cast<float>(i) * 0.1f + 0.005f, right = static_cast<float>(i) * 0.1f + 0.095f;
    SetHeights(&background, left, right, 0, 1);
    SetHeights(&bar, left, right, 0, heights.bar);
    SetHeights(&fill, left, right, 0, heights.fill);
  }
  bool exhaust = shopType == garage::kExhaust;
  ShowOf(statsEngineIcon, exhaust);
  ShowOf(statsLowText, !exhaust);
  ShowOf(statsHighText, !exhaust);
  // The middle label sits at half height, except for exhausts, where the equipped engine decides
  // the height through EngineMarkerHeight.
  float middle = 0.5f;
  if (exhaust) {
    const std::vector<std::string>& engines = SpritesOfKind(garage::kEngine);
    size_t e = static_cast<size_t>(std::clamp(p->selectedEngine, 0, NUMBER_OF_PARTS - 1));
    if (e < engines.size()) SetSprite(statsEngineIcon.Get(), engines[e]);
    SetText(statsMiddleText.Get(), "+0 HP");
    middle = garage::EngineMarkerHeight(*p);
  } else {
    // Suspension borrows the tyre unit for its scale labels.
    std::string unit = garage::ValueUnit(shopType == kSuspension ? garage::kTires : shopType);
    SetText(statsLowText.Get(), std::to_string(static_cast<int>(GetMinPower())) + unit);
    SetText(statsHighText.Get(), std::to_string(static_cast<int>(GetMaxPower())) + unit);
    SetText(statsMiddleText.Get(), shopType == garage::kEngine ? "550 HP" : "915 F");
  }
  if (statsMiddleText) {
    auto* rect = statsMiddleText->GetComponent<RectTransform>();
    if (rect) {
      // Only the vertical anchors move, so the label keeps its horizontal place. Its lower edge is
      // at middle: with 0.5 and a statHPImageWidth of 0.04 it spans 0.5 to 0.54.
      rect->anchorMin.y = middle;
      rect->anchorMax.y = middle + statHPImageWidth;
    }
  }
}

}  // namespace zx
