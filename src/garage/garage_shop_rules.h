#pragma once

#include <array>
#include <string>

namespace zx {
class PlayerDataManager;
}

// The numbers and texts of the part shop, apart from its widgets: part values, the scale of
// the statistics panel, the exhaust pipe's effect on the engine, the grid labels and the
// purchases themselves.
namespace zx::garage {

inline constexpr int NUMBER_OF_PARTS = 10;
inline constexpr int MAX_LEVEL = 20;
inline constexpr int PART_LOCKED = -2;
inline constexpr int PART_BOUGHT = 0;

inline constexpr std::array<float, NUMBER_OF_PARTS> HP_MIN = {300, 325, 370, 395, 440, 465, 510, 535, 580, 600};
inline constexpr std::array<float, NUMBER_OF_PARTS> HP_STEP = {5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
inline constexpr std::array<float, NUMBER_OF_PARTS> FRICTION_MIN = {500, 540, 615, 660, 735,
                                                                   775, 850, 890, 965, 1000};
inline constexpr std::array<float, NUMBER_OF_PARTS> FRICTION_STEP = {8.5f, 10,   10,   11.5f, 11.5f,
                                                                    13.5f, 13.5f, 15, 15,   16.5f};
// Indexed by the equipped engine: how far (HP) a pipe must be from the engine for its whole
// effect, and that effect.
inline constexpr std::array<float, NUMBER_OF_PARTS> effectRange = {50, 60, 60, 70, 70, 80, 80, 90, 90, 100};
inline constexpr std::array<int, NUMBER_OF_PARTS> plusMinusHPEffects = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// "Engine", "Exhaust pipe", "Tires", "Suspension"; empty for any other kind.
std::string GivePartName(int kind);
// "All engines:", "All exhaust pipes:", "All tires:", "All suspensions:".
std::string GridHeading(int kind);
// " HP" for engines and pipes, " F" for tyres, none for suspensions.
std::string ValueUnit(int kind);

// The value of a part at an upgrade status (a negative status counts as level 0); each table
// value is cut to a whole number before the product, so a tyre step of 8.5 adds 8.
int PartValue(int kind, int part, int status);
int PartMaxValue(int kind, int part);
// The ends of the statistics scale: 300..800 HP for engines and pipes, 500..1330 F otherwise.
float ScaleMin(int kind);
float ScaleMax(int kind);
// One level's gain of a part: "7 HP", "8 F"; empty for suspensions.
std::string UpgradeGives(int kind, int part);
// What a pipe `difference` HP stronger (negative: weaker) than `engine` adds to it, in HP.
float EffectOnEngine(int engine, float difference);

bool Bought(int status);
// Engines, pipes and tyres at level 20; a suspension once bought.
bool TunedToMax(int kind, int status);
// A part from the third on whose status and the previous part's are both locked.
bool LockedBehindPrevious(const PlayerDataManager& p, int kind, int part);
// The kind's equipped part, and setting it; 0 and nothing for another kind.
int EquippedPart(const PlayerDataManager& p, int kind);
void SetEquippedPart(PlayerDataManager& p, int kind, int part);
int& StatusOf(PlayerDataManager& p, int kind, int part);

// "+5" for 0 and above, "-5" below.
std::string Signed(int value);
// One decimal, never "-0.0".
std::string OneDecimal(float value);
// The difference texts' colours: green for a text that begins with "+", else red.
bool ReadsAsGain(const std::string& text);

// The grid button of `part`: its upper and lower label.
struct GridLabels {
  std::string upper;
  std::string lower;
};
GridLabels GridLabelsFor(const PlayerDataManager& p, int kind, int part, int selectedPart, int currentPart);

// The texts of the exhaust pipe's effect on the equipped engine for the selected pipe.
struct ExhaustReadout {
  std::string current;
  std::string max;
  std::string desc;
  std::string hint;  // empty: the hint button stays hidden
  // Against the equipped pipe, when the selected one differs.
  std::string currentDiff;
  std::string maxDiff;
};
ExhaustReadout Exhaust(const PlayerDataManager& p, int selectedPart, bool compare);

// The statistics bar of one part: the fill at its value, the bar at its maximum (0..1).
struct StatBar {
  float fill = 0;
  float bar = 0;
};
StatBar StatBarFor(const PlayerDataManager& p, int kind, int part);
// Where the exhaust marker "+0 HP" sits on the scale: the equipped engine's value.
float EngineMarkerHeight(const PlayerDataManager& p);

// What buying the selected part would take: nothing (at the top or locked behind the previous
// part), notes to buy it, or coins to upgrade it.
struct PartOffer {
  enum class Kind { kNone, kNotes, kCoins };
  Kind kind = Kind::kNone;
  int price = 0;
};
PartOffer OfferFor(const PlayerDataManager& p, int kind, int part);

// A purchase in the shop, applied to the player data in one step (paid, the status raised and
// the part equipped) or not at all. The caller saves once after a success.
struct PurchaseResult {
  bool done = false;
  std::string why;  // the line shown when it could not be paid
};
// `adWatched`: the upgrade comes from a rewarded video and takes what coins there are.
PurchaseResult BuyPart(PlayerDataManager& p, int kind, int part, bool adWatched);

}  // namespace zx::garage
