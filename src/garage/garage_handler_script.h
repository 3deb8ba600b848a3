#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class Text;
class HandleCarImprovementShop;

// The garage screen: one car at a time on its stand with its name and four stat bars, the
// lock overlay of a car not owned, Play, and the buttons of the part shop and of the nitro,
// paint and magnet panels. The main menu opens and closes it.
class GarageHandlerScript : public Behaviour {
  ZX_COMPONENT(GarageHandlerScript, Behaviour)
 public:
  // A car's stat bars, each 0..1.
  struct Stats {
    float power = 0, speed = 0, brake = 0, engine = 0;
  };

  std::vector<Ref<GameObject>> carObjects;  // by car number
  std::vector<Stats> carStats;
  Ref<Image> power, speed, brake, engine;
  Ref<Text> nameText;
  std::vector<std::string> TrucksNameList;
  Ref<GameObject> carLockImage;
  Ref<Text> carCostText, carOpenWithLevelText;
  Ref<GameObject> skinLockImage, nitroLockImage;
  Ref<GameObject> buyCarCanvas;
  // 0 nitro, 1 paint job, 2 coin magnet.
  std::vector<Ref<GameObject>> shopElements, shopElementsNoNitro;
  Ref<GameObject> shopItemPanel, shopItemPanelNoNitro;
  bool isNewGarage = true;
  Ref<GameObject> UpgradeTutorial;
  int selectedCar = 0;
  int selected = -1;
  std::vector<Vector3> carStandPositions;
  Vector3 cameraLookAtPos;
  Ref<GameObject> canvas;  // what opening the garage shows; this object when unset
  bool openedToGarage = false;
  Ref<GameObject> LevelsSelectionCanvas, mainMenuCanvas, MainMenu, exitCanvas;

  // The shop item elements ToggleShopItem takes.
  static constexpr int kNitroElement = 4, kPaintElement = 5, kMagnetElement = 6;
  static constexpr float kBarSeconds = 1;

  static void Describe(TypeBuilder<GarageHandlerScript>& t);
  void Awake() override;
  void Start() override;
  void Update() override;

  void NextCar();
  void PreviousCar();
  void ChangeCarTo(int newCarIndex);
  // `toStage`: back to the level left for the garage, when there is one.
  void PlayPressed(bool toStage);
  void ToggleShopItem(int element);
  // Opens the part shop of a kind (0 engine, 1 exhaust, 2 tyres, 3 suspension).
  void OpenPartShop(int kind);
  void LaunchBuyCarDialog();
  void DismissUpgradeTutorial();
  void OpenGarage();
  void DismisGarage();
  void UpdateCarLockImage();
  // Turns the main camera about the world up axis through cameraLookAtPos (the drag pad's
  // doing: a drag across the screen itself swipes between the menu's areas).
  void ChangeCameraRotation(float rotationX);

  GameObject* ShownCar() const;
  HandleCarImprovementShop* Panel(int index) const;
  // Closes every shop item panel that is open (a paint job on preview goes back).
  void CloseShopItems();

 private:
  Routine FillBar(Ref<Image> bar, float target, float delay);
  Routine UpdateTiresNextFrame();
  void StartBars();
  void ShowOnlyCar(int index);
  void SetPanelShown(int index, bool shown);
  void ClosePanel(int index);
  bool PanelOpen(int index) const;
  int CarCount() const { return static_cast<int>(carObjects.size()); }
  std::vector<RoutineRunner::Id> barRoutines_;
};

template <>
struct FieldCodec<GarageHandlerScript::Stats> {
  static Status Read(GarageHandlerScript::Stats& v, const Json& j, FieldContext& ctx);
  static Json Write(const GarageHandlerScript::Stats& v);
};

}  // namespace zx
