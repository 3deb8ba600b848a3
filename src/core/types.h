#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/fields.h"

// Enumerations and small records shared by the subsystems. The numbers are stored in the save
// and used as list indices, so members keep their order.
namespace zx {

enum class CarType : int32_t {
  ECarCharger,
  ECarMustang,
  ECarCorvette,
  ECarCamaro,
  ECarMonsterBus,
  ECarHotRod,
  ECarLincoln,
  ECarChevyVan,
  EPickupTruck,
  EBeetle,
  EChopper,
};

enum class Theme : int32_t {
  EArizona,
  EPort,
  ECity,
  EGoldenGate,
  EApocalypse,
  ERacing,
  ECopChase,
  ENumberOfThemes,
};

enum class FailReason : int32_t {
  EHealth,
  EUpsideDown,
  EOutOfBounds,
  EHitTrain,
  EHitExplosion,
  ETrainWon,
  EUnspecifiedFail,
  ENone,
};

enum class ShopItem : int32_t {
  ShopStrength,
  ShopSuspension,
  ShopNitro,
  ShopTires,
  ShopSkin,
  ShopMagnet,
  ShopEngine,
  ShopExhaust,
};

// The main menu's areas, in the order of its tabs.
enum class MenuItems : int32_t { Garage, Levels, Online, Shop };

enum class LevelMenuItems : int32_t { Arizona, Port, City, Gate, Wasteland, Racing, CopChase };

enum class OpponentCarType : int32_t {
  ECarBlizzard,
  ECarMustangSmall,
  ECarMustang,
  ECarMers,
  ECarHummer,
  ECarCorvette,
  ECarMonsterSchoolBus,
  EOpponentCarTypeCount,
};

// The kind of a part in the list-style upgrade screen; EDefault is no kind.
enum class CarItemType : int32_t { EDefault, EEngine, EExhaus, ESuspension, ETires };

enum class CarSkins : int32_t { ChargerOrange1, ChargerGreen1, ChargerBlue1, ChargerRed2, ChargerRed3, ChargerBlack };

ZX_ENUM_NAMES(CarType, "ECarCharger", "ECarMustang", "ECarCorvette", "ECarCamaro", "ECarMonsterBus", "ECarHotRod",
              "ECarLincoln", "ECarChevyVan", "EPickupTruck", "EBeetle", "EChopper")
ZX_ENUM_NAMES(Theme, "EArizona", "EPort", "ECity", "EGoldenGate", "EApocalypse", "ERacing", "ECopChase",
              "ENumberOfThemes")
ZX_ENUM_NAMES(FailReason, "EHealth", "EUpsideDown", "EOutOfBounds", "EHitTrain", "EHitExplosion", "ETrainWon",
              "EUnspecifiedFail", "ENone")
ZX_ENUM_NAMES(ShopItem, "ShopStrength", "ShopSuspension", "ShopNitro", "ShopTires", "ShopSkin", "ShopMagnet",
              "ShopEngine", "ShopExhaust")
ZX_ENUM_NAMES(CarItemType, "EDefault", "EEngine", "EExhaus", "ESuspension", "ETires")
ZX_ENUM_NAMES(MenuItems, "Garage", "Levels", "Online", "Shop")
ZX_ENUM_NAMES(LevelMenuItems, "Arizona", "Port", "City", "Gate", "Wasteland", "Racing", "CopChase")
ZX_ENUM_NAMES(OpponentCarType, "ECarBlizzard", "ECarMustangSmall", "ECarMustang", "ECarMers", "ECarHummer",
              "ECarCorvette", "ECarMonsterSchoolBus", "EOpponentCarTypeCount")
ZX_ENUM_NAMES(CarSkins, "ChargerOrange1", "ChargerGreen1", "ChargerBlue1", "ChargerRed2", "ChargerRed3",
              "ChargerBlack")

// The themes that hold levels, in catalogue order.
inline constexpr int kThemeCount = static_cast<int>(Theme::ENumberOfThemes);

// "arizona", "port", "street", ...: the word in front of a theme's "Stars"/"Open" save keys;
// empty for a value that is not a theme.
std::string_view ThemeSaveWord(Theme theme);

// The text that the analytics events carry for a failed run: "-" and the member name.
std::string FailReasonAnalyticsText(FailReason reason);

// Flip counters of one run.
struct SingleRunStats {
  int32_t flipsforward = 0;
  int32_t flipsbackward = 0;
  int32_t flipsforwarddouble = 0;
  int32_t flipsbackwarddouble = 0;
  int32_t flipsforwardtriple = 0;
  int32_t flipsbackwardtriple = 0;

  void resetStats() { *this = SingleRunStats{}; }
};

struct AnalyticsParams {
  std::vector<int32_t> intParams;
  std::vector<std::string> stringParams;
};

// Records of the old save files; only the one-time merge reads them.
struct CarPartData {
  int32_t selectedPart = 0;
  std::vector<int32_t> partUpgradeStatus;
};

struct CarData {
  std::vector<bool> carsOpen;
  int32_t selectedCar = 0;
  int32_t selectedMagnet = 0;
  std::vector<CarPartData> partList;
};

struct CarVisuals {
  std::vector<std::string> data;
};

}  // namespace zx
