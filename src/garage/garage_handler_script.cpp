/*
 * Runs the garage screen: the car on show with its lock overlay and stat bars, the item panels,
 * and the ways out to a level, the buy dialog or the menu. Start records where the cars stand and
 * shows the stored one; later changes go through ChangeCarTo, which closes the panels, saves the
 * choice and restarts the bars. PlayPressed turns a locked car over to the buy dialog and
 * otherwise saves and loads a scene. The panel methods work on shopElements, which Start may
 * replace with the list without nitro.
 */
#include "garage/garage_handler_script.h"

#include "content/car_model.h"
#include "core/game_data.h"
#include "core/game_engine.h"
#include "core/settings.h"
#include "garage/garage_buy_car.h"
#include "garage/garage_common.h"
#include "garage/garage_shop_item.h"
#include "garage/nitro_shop.h"
#include "garage/part_rules.h"
#include "levels/level_data_manager.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/notice.h"
#include "playerdata/player_data_manager.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

constexpr const char* kLoadingScene = "LoadingScene";
constexpr const char* kPartShop = "GarageShop";
// Positions in shopElements, kept apart from the element numbers that ToggleShopItem receives from
// the buttons.
constexpr int kNitroPanel = 0, kPaintPanel = 1, kMagnetPanel = 2;

// Writes a field of a component found by type name, so the garage can tell the exit dialog
// without linking the screens.
void SetFlag(GameObject* holder, std::string_view type, std::string_view field, bool value) {
  // Each lookup hands a null on to the next, so a missing holder, type, component or field ends
  // the call quietly. Only a value that the field's own reader rejects is logged.
  const TypeInfo* info = holder ? TypeRegistry::Find(type) : nullptr;
  Component* c = info ? detail::FindComponentByType(holder, *info) : nullptr;
  const FieldInfo* f = c ? c->Type().FindField(field) : nullptr;
  if (!f) return;
  FieldContext ctx;
  ctx.holder = holder;
  ctx.where = std::string(type) + "." + std::string(field);
  if (Status s = f->read(*c, Json(value), ctx); !s) log::Error(s.error());
}

}  // namespace

Status FieldCodec<GarageHandlerScript::Stats>::Read(GarageHandlerScript::Stats& v, const Json& j, FieldContext& ctx) {
  if (!j.is_object()) return detail::TypeError(ctx, "an object of power, speed, brake and engine");
  // Keys may be left out, and the stats they name keep the value they had. A null slot marks an
  // unknown key and fails the read; keys handled before the failure have already been written.
  for (const auto& [key, value] : j.items()) {
    float* slot = key == "power" ? &v.power : key == "speed" ? &v.speed : key == "brake" ? &v.brake
                : key == "engine" ? &v.engine : nullptr;
    if (!slot) return Status::Fail(ctx.where + ": unknown stat \"" + key + "\"");
    if (!value.is_number()) return detail::TypeError(ctx, "a number for each stat");
    *slot = value.get<float>();
  }
  return Status::Ok();
}

// Uses the same four keys that Read accepts. A stat added here has to be added there too, or Read
// would reject the written object.
Json FieldCodec<GarageHandlerScript::Stats>::Write(const GarageHandlerScript::Stats& v) {
  return Json{{"power", v.power}, {"speed", v.speed}, {"brake", v.brake}, {"engine", v.engine}};
}

void GarageHandlerScript::Describe(TypeBuilder<GarageHandlerScript>& t) {
  t.Field("carObjects", &GarageHandlerScript::carObjects)
      .Field("carStats", &GarageHandlerScript::carStats)
      .Field("power", &GarageHandlerScript::power)
      .Field("speed", &GarageHandlerScript::speed)
      .Field("brake", &GarageHandlerScript::brake)
      .Field("engine", &GarageHandlerScript::engine)
      .Field("nameText", &GarageHandlerScript::nameText)
      .Field("TrucksNameList", &GarageHandlerScript::TrucksNameList)
      .Field("carLockImage", &GarageHandlerScript::carLockImage)
      .Field("carCostText", &GarageHandlerScript::carCostText)
      .Field("carOpenWithLevelText", &GarageHandlerScript::carOpenWithLevelText)
      .Field("skinLockImage", &GarageHandlerScript::skinLockImage)
      .Field("nitroLockImage", &GarageHandlerScript::nitroLockImage)
      .Field("buyCarCanvas", &GarageHandlerScript::buyCarCanvas)
      .Field("shopElements", &GarageHandlerScript::shopElements)
      .Field("shopElementsNoNitro", &GarageHandlerScript::shopElementsNoNitro)
      .Field("shopItemPanel", &GarageHandlerScript::shopItemPanel)
      .Field("shopItemPanelNoNitro", &GarageHandlerScript::shopItemPanelNoNitro)
      .Field("isNewGarage", &GarageHandlerScript::isNewGarage)
      .Field("UpgradeTutorial", &GarageHandlerScript::UpgradeTutorial)
      .Field("selectedCar", &GarageHandlerScript::selectedCar)
      .Field("selected", &GarageHandlerScript::selected)
      .Field("canvas", &GarageHandlerScript::canvas)
      .Field("LevelsSelectionCanvas", &GarageHandlerScript::LevelsSelectionCanvas)
      .Field("mainMenuCanvas", &GarageHandlerScript::mainMenuCanvas)
      .Field("MainMenu", &GarageHandlerScript::MainMenu)
      .Field("exitCanvas", &GarageHandlerScript::exitCanvas)
      .Message("NextCar", &GarageHandlerScript::NextCar)
      .Message("PreviousCar", &GarageHandlerScript::PreviousCar)
      .Message("PlayPressed", &GarageHandlerScript::PlayPressed)
      .Message("ToggleShopItem", &GarageHandlerScript::ToggleShopItem)
      .Message("OpenPartShop", &GarageHandlerScript::OpenPartShop)
      .Message("LaunchBuyCarDialog", &GarageHandlerScript::LaunchBuyCarDialog)
      .Message("DismissUpgradeTutorial", &GarageHandlerScript::DismissUpgradeTutorial)
      .Message("OpenGarage", &GarageHandlerScript::OpenGarage)
      .Message("DismisGarage", &GarageHandlerScript::DismisGarage)
      .Message("ChangeCameraRotation", &GarageHandlerScript::ChangeCameraRotation);
}

void GarageHandlerScript::Awake() {
  // Fills in references the scene left empty. The search by name may find no exit dialog, so the
  // methods that use it allow for null.
  if (!canvas) canvas = &gameObject();
  if (!exitCanvas) exitCanvas = gameObject().world().Find("ExitCanvas");
  openedToGarage = true;
  // Body and wheels where each car's look puts them, as on the road.
  for (const Ref<GameObject>& car : carObjects) {
    if (auto* look = car ? car->GetComponent<content::CarModel>() : nullptr) look->FitChassis();
  }
}

void GarageHandlerScript::Start() {
  PlayerDataManager* player = run::Player();
  // Tyres and suspensions are not sold in this garage: every one is owned and tuned up.
  if (player) {
    player->tireUpgradeStatus.assign(PlayerDataManager::kPartsPerKind, 20);
    player->suspensionUpgradeStatus.assign(PlayerDataManager::kPartsPerKind, 20);
  }
  // Taken before ChangeCarTo, because ShowOnlyCar puts cars back on these positions. An empty car
  // reference still gets an entry, which keeps the indices in step with carObjects.
  carStandPositions.clear();
  for (const Ref<GameObject>& car : carObjects) {
    carStandPositions.push_back(car ? car->transform().Position() : Vector3::Zero());
  }
  if (!carStandPositions.empty()) cameraLookAtPos = carStandPositions.front();
  int car = player ? player->selectedCar : 0;
  // A stored car outside the list falls back to car 0. With no cars at all, ChangeCarTo rejects
  // that 0 as well and nothing is shown.
  ChangeCarTo(car >= 0 && car < CarCount() ? car : 0);

  // Missing game data counts as nitro being on offer.
  bool nitro = !GameData::data || GameData::data->shouldShowNitro;
  // The panel constants index whichever list is in place, so both lists have to keep paint and
  // magnet at the same positions.
  if (!nitro) shopElements = shopElementsNoNitro;
  garage::Show(shopItemPanel.Get(), nitro);
  garage::Show(shopItemPanelNoNitro.Get(), !nitro);
  garage::Show(nitroLockImage.Get(), false);
  UpdateCarLockImage();

  GameEngine* engine = run::Engine();
  LevelDataManager* levels = run::Levels();
  bool toLevels = engine && engine->mainMenuLaunchTo == MenuItems::Levels;
  // Coming back with Levels as the target opens the level selection instead of the garage, unless
  // the current level is still level 0 of EArizona. Without a selection canvas the garage stays
  // up, as there would be nothing to show in its place.
  if (toLevels && levels && (levels->CurrentTheme != Theme::EArizona || levels->CurrentLevel != 0) && LevelsSelectionCanvas) {
    garage::Show(LevelsSelectionCanvas.Get(), true);
    garage::Show(canvas.Get(), false);
    garage::Show(mainMenuCanvas.Get(), false);
    openedToGarage = false;
  }
}

void GarageHandlerScript::Update() {
  GameObject* shown = ShownCar();
  if (shown && !shown->ActiveSelf()) UpdateCarLockImage();
  garage::Show(skinLockImage.Get(), selectedCar == garage::kCarWithoutPaint);
}

GameObject* GarageHandlerScript::ShownCar() const {
  return selectedCar >= 0 && selectedCar < CarCount() ? carObjects[selectedCar].Get() : nullptr;
}

// The index has to be in range already; ChangeCarTo checks it. An empty reference at that index
// leaves the stand bare, since the other cars are hidden first.
void GarageHandlerScript::ShowOnlyCar(int index) {
  for (int i = 0; i < CarCount(); ++i) {
    if (i != index) garage::Show(carObjects[i].Get(), false);
  }
  GameObject* car = carObjects[index].Get();
  if (!car) return;
  garage::Show(car, true);
  // The car may have moved while it was last on show, so it goes back to its recorded place before
  // the hop.
  if (index < static_cast<int>(carStandPositions.size())) car->transform().SetPosition(carStandPositions[index]);
  // A small hop, so the car settles onto the stand as it appears.
  if (auto* body = car->GetComponent<Rigidbody>()) body->SetVelocity({0, 2, 0});
}

void GarageHandlerScript::ChangeCarTo(int newCarIndex) {
  if (newCarIndex < 0 || newCarIndex >= CarCount()) return;
  // A paint job on preview belongs to the car it was tried on.
  CloseShopItems();
  // Set before the calls below, because the lock overlay and the bars are worked out from
  // selectedCar.
  selectedCar = newCarIndex;
  ShowOnlyCar(newCarIndex);
  if (PlayerDataManager* player = run::Player()) {
    // Stored even for a locked car, since the buy dialog takes the car to sell from the player's
    // data.
    player->selectedCar = newCarIndex;
    garage::Save();
  }
  UpdateCarLockImage();
  if (Text* name = nameText.Get()) {
    name->text = newCarIndex < static_cast<int>(TrucksNameList.size()) ? TrucksNameList[newCarIndex] : "";
  }
  StartBars();
  UpdateCarLockImage();
  // The refit reaches active cars only, so it has to come after ShowOnlyCar has switched the new
  // one on.
  StartRoutine(UpdateTiresNextFrame());
}

void GarageHandlerScript::StartBars() {
  // A car without an entry in carStats gets the default Stats.
  Stats stats = selectedCar < static_cast<int>(carStats.size()) ? carStats[selectedCar] : Stats{};
  // The bars of the car shown before give way.
  for (RoutineRunner::Id id : barRoutines_) StopRoutine(id);
  // The delays start the bars 0.2 s apart. Had the old routines not been stopped, two of them
  // would pull the same image towards different targets.
  barRoutines_ = {StartRoutine(FillBar(power, stats.power, 0.1f)), StartRoutine(FillBar(speed, stats.speed, 0.3f)),
                  StartRoutine(FillBar(brake, stats.brake, 0.5f)), StartRoutine(FillBar(engine, stats.engine, 0.7f))};
}

// Eases a bar from whatever fill it has to the target. Each frame closes a share of the remaining
// gap, and that share grows from 0 to 1 over kBarSeconds: halfway through, a bar at 0.4 with
// target 0.8 moves by 0.5 * 0.4 to 0.6. The image is fetched anew on each pass, as it may be gone
// after a wait.
Routine GarageHandlerScript::FillBar(Ref<Image> bar, float target, float delay) {
  co_await WaitSeconds{delay};
  float elapsed = 0;
  while (elapsed < kBarSeconds) {
    Image* image = bar.Get();
    if (!image) co_return;
    image->fillAmount += mathf::Clamp01(elapsed / kBarSeconds) * (target - image->fillAmount);
    elapsed += Time::DeltaTime();
    co_await NextFrame{};
  }
  // The loop can end just short of the target, so the exact value is set here.
  if (Image* image = bar.Get()) image->fillAmount = target;
}

Routine GarageHandlerScript::UpdateTiresNextFrame() {
  co_await NextFrame{};
  garage::UpdateCarTires(gameObject().world());
}

void GarageHandlerScript::NextCar() {
  // Guards the remainder below, which is undefined for a count of zero.
  if (CarCount() == 0) return;
  garage::PlaySound(garage::kTapSound);
  ChangeCarTo((selectedCar + 1) % CarCount());
}

void GarageHandlerScript::PreviousCar() {
  if (CarCount() == 0) return;
  garage::PlaySound(garage::kTapSound);
  // Adding the count keeps the left side from going negative, as -1 % 5 is -1 in C++. With five
  // cars, going back from car 0 gives (0 - 1 + 5) % 5 = 4.
  ChangeCarTo((selectedCar - 1 + CarCount()) % CarCount());
}

void GarageHandlerScript::UpdateCarLockImage() {
  const PlayerDataManager* player = run::Player();
  // Without player data the car counts as owned, so the overlay stays hidden. The price and hint
  // are filled in only for a locked car.
  bool owned = !player || garage::CarOwned(*player, selectedCar);
  garage::Show(carLockImage.Get(), !owned);
  if (owned) return;
  if (Text* cost = carCostText.Get()) cost->text = "Unlock With \n" + std::to_string(PlayerDataManager::CarCostNotes(selectedCar));
  if (Text* hint = carOpenWithLevelText.Get()) hint->text = PlayerDataManager::CarOpenWithLevel(selectedCar);
}

void GarageHandlerScript::PlayPressed(bool toStage) {
  GameEngine* engine = run::Engine();
  PlayerDataManager* player = run::Player();
  LevelDataManager* levels = run::Levels();
  if (!engine || !player || !levels) return;
  garage::PlaySound(garage::kTapSound);
  // Checked before anything is changed or saved, so pressing play on a locked car leads to the
  // dialog and leaves the launch state as it was.
  if (!garage::CarOwned(*player, selectedCar)) {
    LaunchBuyCarDialog();
    return;
  }
  // A paint job on preview is not taken into the level.
  CloseShopItems();
  engine->firstTimeLaunch = false;
  player->selectedCar = selectedCar;
  // Saved ahead of the level checks, so the choice of car is kept even when no level can be
  // started.
  garage::Save();
  if (!isNewGarage) {
    // Outside the new garage the level is simply the scene that follows this one in the scene
    // order.
    gameObject().world().Scenes().LoadScene(gameObject().world().Scenes().ActiveIndex() + 1);
    return;
  }
  int32_t scene = 0;
  // A value of -1 means no level was asked for. A request is cleared as it is used, so the next
  // press goes by the current level again.
  if (toStage && engine->launchToLevelFromGarage != -1) {
    scene = engine->launchToLevelFromGarage;
    engine->launchToLevelFromGarage = -1;
  } else {
    // A locked tile pressed in Levels still becomes the current level; it is not played from here.
    if (!levels->GetLevelOpen(levels->CurrentTheme, levels->CurrentLevel)) {
      Notice::Show(gameObject().world(), "This level is still locked: pick an open one in Levels.");
      return;
    }
    scene = levels->GetSceneNumberToLoad();
  }
  // Scene numbers up to 1 are taken to mean that the level has no scene of its own, which also
  // covers zero and negative results.
  if (scene <= 1) {
    log::Info("GarageHandlerScript: the current level has no scene in this build");
    Notice::Show(gameObject().world(), "This level is not in the game yet: pick another in Levels.");
    return;
  }
  engine->disableCarControl = false;
  // What loads next is the loading scene, so the level's number is left in the engine beforehand.
  engine->currentSceneToLoad = scene;
  gameObject().world().Scenes().LoadScene(kLoadingScene);
}

// Returns null for an index outside the list, an empty reference or a panel without the shop
// component, so callers need a single check.
HandleCarImprovementShop* GarageHandlerScript::Panel(int index) const {
  if (index < 0 || index >= static_cast<int>(shopElements.size())) return nullptr;
  GameObject* panel = shopElements[index].Get();
  return panel ? panel->GetComponent<HandleCarImprovementShop>() : nullptr;
}

bool GarageHandlerScript::PanelOpen(int index) const {
  if (index < 0 || index >= static_cast<int>(shopElements.size())) return false;
  GameObject* panel = shopElements[index].Get();
  return panel && panel->ActiveSelf();
}

void GarageHandlerScript::SetPanelShown(int index, bool shown) {
  if (index >= 0 && index < static_cast<int>(shopElements.size())) garage::Show(shopElements[index].Get(), shown);
}

void GarageHandlerScript::ClosePanel(int index) {
  // A panel that is already closed is left alone, so HideShopItem is not run on it again. Panels
  // without that component are just switched off.
  if (!PanelOpen(index)) return;
  if (HandleCarImprovementShop* panel = Panel(index)) {
    panel->HideShopItem();
  } else {
    SetPanelShown(index, false);
  }
}

void GarageHandlerScript::CloseShopItems() {
  for (int i = 0; i < static_cast<int>(shopElements.size()); ++i) ClosePanel(i);
  // The value -1 stands for no element selected.
  selected = -1;
}

void GarageHandlerScript::ToggleShopItem(int element) {
  // Pressing the selected element again clears the selection. Whether a panel opens or closes is
  // decided below by PanelOpen, not by this field.
  selected = selected == element ? -1 : element;
  garage::PlaySound(garage::kTapSound);
  switch (element) {
    case kNitroElement: {
      bool open = !PanelOpen(kNitroPanel);
      // The nitro panel is switched on here and then initialised and slid in, while paint and
      // magnet leave their opening to ShowShopItem. It goes on the back stack only when it opens.
      SetPanelShown(kNitroPanel, open);
      if (open) {
        GameObject* panel = shopElements[kNitroPanel].Get();
        if (NitroShop* shop = panel ? panel->GetComponent<NitroShop>() : nullptr) shop->Init();
        if (HandleCarImprovementShop* item = Panel(kNitroPanel)) item->SlideIn();
        garage::PushBack(panel);
      }
      // Opening one panel closes the other two, so they do not overlap.
      ClosePanel(kMagnetPanel);
      ClosePanel(kPaintPanel);
      break;
    }
    case kPaintElement:
      if (PanelOpen(kPaintPanel)) {
        ClosePanel(kPaintPanel);
      } else if (HandleCarImprovementShop* paint = Panel(kPaintPanel)) {
        paint->ShowShopItem();
      }
      SetPanelShown(kNitroPanel, false);
      ClosePanel(kMagnetPanel);
      break;
    case kMagnetElement:
      if (PanelOpen(kMagnetPanel)) {
        ClosePanel(kMagnetPanel);
      } else if (HandleCarImprovementShop* magnet = Panel(kMagnetPanel)) {
        magnet->ShowShopItem();
      }
      SetPanelShown(kNitroPanel, false);
      ClosePanel(kPaintPanel);
      break;
    // Any other element number closes whatever is open and clears the selection set above.
    default:
      CloseShopItems();
      break;
  }
}

void GarageHandlerScript::OpenPartShop(int kind) {
  garage::PlaySound(garage::kTapSound);
  CloseShopItems();
  // The shop is reached by object name and message, so the garage needs no link to its class. If
  // the scene has no such object, the call ends with the panels closed.
  if (GameObject* shop = gameObject().world().Find(kPartShop)) shop->SendMessage("ToggleShop", kind);
}

void GarageHandlerScript::LaunchBuyCarDialog() {
  GameObject* dialog = buyCarCanvas.Get();
  if (BuyCarScript* buy = dialog ? dialog->GetComponent<BuyCarScript>() : nullptr) buy->LaunchBuyCarCanvas();
}

void GarageHandlerScript::DismissUpgradeTutorial() {
  garage::Show(UpgradeTutorial.Get(), false);
  // Recorded in the settings as well as hidden, so the dismissal is known beyond this screen.
  if (Settings* settings = run::GameSettings()) settings->SetUpgradeTutorialShown();
}

void GarageHandlerScript::OpenGarage() {
  garage::Show(canvas.Get(), true);
  openedToGarage = true;
  // The exit dialog is held back while the garage is open; DismisGarage asks for it again through
  // EnableExitDialog.
  SetFlag(exitCanvas.Get(), "ExitScript", "exitPossible", false);
}

void GarageHandlerScript::DismisGarage() {
  // Closed before the canvas is hidden, so the garage does not come back later with a panel still
  // open.
  CloseShopItems();
  garage::Show(canvas.Get(), false);
  if (GameObject* exit = exitCanvas.Get()) exit->SendMessage("EnableExitDialog");
}

void GarageHandlerScript::ChangeCameraRotation(float rotationX) {
  // Orbits the camera around the first car's stand, recorded in Start. The turn is about the
  // vertical axis, whatever the parameter's name suggests.
  if (Camera* main = Camera::Main()) main->transform().RotateAround(cameraLookAtPos, Vector3::Up(), rotationX);
}

}  // namespace zx
