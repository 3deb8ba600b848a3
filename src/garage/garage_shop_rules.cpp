/*
 * Calculates the values, prices and texts of the garage's parts from the player data, and carries
 * out a purchase. A part's status doubles as its level once bought, while lower values mean it is
 * still to be bought or locked. PartValue turns a status into a number, which the exhaust readout
 * and the statistics bars build on. OfferFor decides what a part costs now, and BuyPart asks it
 * again before taking payment, so display and purchase follow the same rules. Nothing is kept or
 * saved here, so saving is left to the caller.
 */
#include "garage/garage_shop_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "playerdata/player_data_manager.h"

namespace zx::garage {

namespace {

// These numbers also index the status lists in StatusOf and the price tables in OfferFor, so their
// order has to match both.
constexpr int kEngineKind = 0, kExhaustKind = 1, kTireKind = 2, kSuspensionKind = 3;

// Engines and exhaust pipes share one pair of power tables, which is what makes their values
// directly comparable in Exhaust.
bool UsesPower(int kind) { return kind == kEngineKind || kind == kExhaustKind; }
bool Known(int kind) { return kind >= kEngineKind && kind <= kSuspensionKind; }
// Out-of-range parts are pulled to the nearest end: -1 reads the first entry, and anything too
// high the last.
size_t Index(int part) { return static_cast<size_t>(std::clamp(part, 0, NUMBER_OF_PARTS - 1)); }

int Status(const PlayerDataManager& p, int kind, int part) { return p.UpgradeStatus(kind, part); }

// The effect texts: P as a whole number, a computed effect with one decimal.
std::string Whole(int value) { return std::to_string(value); }
std::string Plus(float value) { return (value >= 0 ? "+" : "") + OneDecimal(value); }

// A difference text: a leading "+" unless it is negative.
std::string Difference(float value) {
  // The sign is judged on the rounded text, not the value: -0.04 rounds to "0.0" and becomes
  // "+0.0".
  std::string text = OneDecimal(value);
  return text.front() == '-' ? text : "+" + text;
}

std::string PartTitle(int kind, int part) { return GivePartName(kind) + " " + std::to_string(part + 1); }

}  // namespace

std::string GivePartName(int kind) {
  switch (kind) {
    case kEngineKind: return "Engine";
    case kExhaustKind: return "Exhaust pipe";
    case kTireKind: return "Tires";
    case kSuspensionKind: return "Suspension";
    default: return "";
  }
}

std::string GridHeading(int kind) {
  if (!Known(kind)) return "";
  std::string name = GivePartName(kind);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "All " + name + (kind == kTireKind ? ":" : "s:");
}

std::string ValueUnit(int kind) {
  if (UsesPower(kind)) return " HP";
  if (kind == kTireKind) return " F";
  return "";
}

int PartValue(int kind, int part, int status) {
  size_t i = Index(part);
  // A part not yet bought has a negative status and is valued as at level 0.
  int level = std::max(status, 0);
  // Base and step are cut to whole numbers before multiplying, so a step of 2.5 over 4 levels adds
  // 8, not 10.
  if (UsesPower(kind)) return static_cast<int>(HP_MIN[i]) + level * static_cast<int>(HP_STEP[i]);
  if (kind == kTireKind) return static_cast<int>(FRICTION_MIN[i]) + level * static_cast<int>(FRICTION_STEP[i]);
  return 0;
}

int PartMaxValue(int kind, int part) { return kind == kSuspensionKind ? 0 : PartValue(kind, part, MAX_LEVEL); }

float ScaleMin(int kind) { return UsesPower(kind) ? HP_MIN[0] : FRICTION_MIN[0]; }

// The top of the scale is the last part at full level, as ScaleMin is the first part at level 0.
// Kinds without power use the friction tables.
float ScaleMax(int kind) {
  constexpr size_t last = NUMBER_OF_PARTS - 1;
  return UsesPower(kind) ? HP_MIN[last] + HP_STEP[last] * MAX_LEVEL : FRICTION_MIN[last] + FRICTION_STEP[last] * MAX_LEVEL;
}

std::string UpgradeGives(int kind, int part) {
  size_t i = Index(part);
  if (UsesPower(kind)) return std::to_string(static_cast<int>(HP_STEP[i])) + " HP";
  if (kind == kTireKind) return std::to_string(static_cast<int>(FRICTION_STEP[i])) + " F";
  return "";
}

// The effect grows in proportion to the difference and stops at the engine's limit either way.
// With a range of 50 and a limit of 20, a difference of 25 gives 10, and 80 gives 20.
float EffectOnEngine(int engine, float difference) {
  size_t e = Index(engine);
  return std::clamp(difference / effectRange[e], -1.0f, 1.0f) * static_cast<float>(plusMinusHPEffects[e]);
}

bool Bought(int status) { return status >= PART_BOUGHT; }

bool TunedToMax(int kind, int status) {
  // A suspension has no levels, so owning it is already the top.
  if (kind == kSuspensionKind) return Bought(status);
  return status >= MAX_LEVEL;
}

bool LockedBehindPrevious(const PlayerDataManager& p, int kind, int part) {
  // The first two parts can't be held back this way. From the third on, a locked part is held back
  // only while the one before it is locked too.
  return part >= 2 && Status(p, kind, part) == PART_LOCKED && Status(p, kind, part - 1) == PART_LOCKED;
}

int EquippedPart(const PlayerDataManager& p, int kind) {
  switch (kind) {
    case kEngineKind: return p.selectedEngine;
    case kExhaustKind: return p.selectedExhaust;
    case kTireKind: return p.selectedTires;
    case kSuspensionKind: return p.selectedSuspension;
    default: return 0;
  }
}

void SetEquippedPart(PlayerDataManager& p, int kind, int part) {
  switch (kind) {
    case kEngineKind: p.selectedEngine = part; break;
    case kExhaustKind: p.selectedExhaust = part; break;
    case kTireKind: p.selectedTires = part; break;
    case kSuspensionKind: p.selectedSuspension = part; break;
    default: break;
  }
}

int& StatusOf(PlayerDataManager& p, int kind, int part) {
  std::vector<int32_t>* lists[] = {&p.engineUpgradeStatus, &p.exhaustUpgradeStatus, &p.tireUpgradeStatus,
                                   &p.suspensionUpgradeStatus};
  // Returns a reference into the player's own list, so assigning to it changes the player data. A
  // list that is too short is first filled up with locked parts; that can move its storage, so
  // references taken earlier must not be kept across a call.
  std::vector<int32_t>& list = *lists[std::clamp(kind, 0, 3)];
  if (list.size() < NUMBER_OF_PARTS) list.resize(NUMBER_OF_PARTS, PART_LOCKED);
  return list[Index(part)];
}

std::string Signed(int value) { return (value >= 0 ? "+" : "") + std::to_string(value); }

std::string OneDecimal(float value) {
  // Rounds halves away from zero before printing: 0.25 becomes 3 tenths and reads "0.3", where
  // "%.1f" alone would commonly give "0.2".
  double tenths = std::round(static_cast<double>(value) * 10.0);
  if (tenths == 0) tenths = 0;  // no "-0.0"
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
  return text;
}

bool ReadsAsGain(const std::string& text) { return !text.empty() && text.front() == '+'; }

GridLabels GridLabelsFor(const PlayerDataManager& p, int kind, int part, int selectedPart, int currentPart) {
  int status = Status(p, kind, part);
  GridLabels labels;
  // The order of the tests matters: the current part reads "Equipped" only while another one is
  // selected, and "Selected" when it is the selected one itself.
  if (selectedPart != currentPart && part == currentPart) {
    labels.upper = "Equipped";
  } else if (part == selectedPart) {
    labels.upper = "Selected";
  } else if (!Bought(status)) {
    // An empty label marks a part that is not owned but is not held back by the one before it.
    labels.upper = LockedBehindPrevious(p, kind, part) ? "Locked" : "";
  } else {
    labels.upper = "Owned";
  }
  // A part at level 7 with a maximum of 20 reads "7/20".
  if (Bought(status)) labels.lower = kind == kSuspensionKind ? "1/1" : std::to_string(status) + "/" + std::to_string(MAX_LEVEL);
  return labels;
}

// Compares the exhaust pipe's value with the engine's and words the result. With an engine of 100,
// a pipe of 130, a range of 50 and a limit of 20, the difference of 30 gives "+12.0 HP". If an
// upgrade step is 5, it gives another 2.0.
ExhaustReadout Exhaust(const PlayerDataManager& p, int selectedPart, bool compare) {
  int engine = std::clamp(p.selectedEngine, 0, NUMBER_OF_PARTS - 1);
  float E = static_cast<float>(PartValue(kEngineKind, engine, Status(p, kEngineKind, engine)));
  int status = Status(p, kExhaustKind, selectedPart);
  float X = static_cast<float>(PartValue(kExhaustKind, selectedPart, status));
  float Xmax = static_cast<float>(PartMaxValue(kExhaustKind, selectedPart));
  // Cut to a whole number as in PartValue, so the gain matches what the next level really adds.
  float S = static_cast<float>(static_cast<int>(HP_STEP[Index(selectedPart)]));
  float d = X - E, dmax = Xmax - E;
  float R = effectRange[static_cast<size_t>(engine)];
  int P = plusMinusHPEffects[static_cast<size_t>(engine)];
  auto eff = [&](float diff) { return EffectOnEngine(engine, diff); };
  // Both effects are limited before subtracting, so the gain is zero when the step starts and ends
  // beyond the same limit.
  std::string gain = OneDecimal(eff(d + S) - eff(d));

  const std::string kCurrent = "Effect on engine:\n", kMax = "Max effect:\n";
  const std::string kZeroGainHint =
      "HINT: This upgrade doesn't give your engine any power, because your engine is much stronger than your "
      "exhaust pipe! Keep upgrading to get more HP later.";
  ExhaustReadout r;
  bool zeroGainRule = false;
  if (std::abs(d) >= R) {
    // The pipe is already so far ahead that the effect is at its upper limit, and only a stronger
    // engine leaves room for more.
    if (d >= 0) {
      r.current = kCurrent + "+" + Whole(P) + " HP";
      r.max = kMax + "+" + Whole(P) + " HP";
      r.desc = "Upgrade gives: 0.0 HP";
      r.hint = "HINT: Upgrade your engine first to get more horsepower!";
    } else if (std::abs(dmax) > R && dmax < 0) {
      r.current = kCurrent + "-" + Whole(P) + " HP";
      r.max = kMax + "-" + Whole(P) + " HP";
      r.desc = "Upgrade gives: 0.0 HP";
      r.hint = "HINT: Your engine is too strong for this exhaust pipe, upgrading don't give you any additional value!";
    } else {
      r.current = kCurrent + "-" + Whole(P) + " HP";
      r.max = std::abs(dmax) > R ? kMax + "+" + Whole(P) + " HP" : kMax + Plus(eff(dmax)) + " HP";
      r.desc = "Upgrade gives: " + gain + " HP";
      zeroGainRule = true;
    }
  } else {
    r.current = kCurrent + (d >= 0 ? "+" : "") + OneDecimal(eff(d)) + " HP";
    if (std::abs(dmax) >= R) {
      r.max = kMax + "+" + Whole(P) + " HP";
    } else {
      r.max = kMax + (d < 0 ? Plus(eff(dmax)) : OneDecimal(eff(dmax))) + " HP";
    }
    r.desc = "Upgrade gives: " + gain + " HP";
  }
  // The rounded text is compared, so a gain too small to show also counts as none. Only the branch
  // where later levels can still help sets the flag.
  if (zeroGainRule && gain == "0.0") r.hint = kZeroGainHint;

  if (compare) {
    int equipped = std::clamp(p.selectedExhaust, 0, NUMBER_OF_PARTS - 1);
    float Xeq = static_cast<float>(PartValue(kExhaustKind, equipped, Status(p, kExhaustKind, equipped)));
    float XeqMax = static_cast<float>(PartMaxValue(kExhaustKind, equipped));
    // Both pipes are measured against the same engine, so what is shown is the change in effect
    // from swapping them, not the difference between their own values.
    r.currentDiff = Difference(eff(d) - eff(Xeq - E)) + " HP";
    r.maxDiff = Difference(eff(dmax) - eff(XeqMax - E)) + " HP";
  }
  // The hints are about upgrading, which is not on offer for a part not yet bought or already at
  // the top.
  if (!Bought(status) || TunedToMax(kExhaustKind, status)) r.hint.clear();
  return r;
}

StatBar StatBarFor(const PlayerDataManager& p, int kind, int part) {
  float lo = ScaleMin(kind), hi = ScaleMax(kind);
  // Equal ends would make the division below divide by zero.
  if (lo == hi) return {};
  // On a scale from 100 to 500 a value of 200 fills a quarter; anything outside is held at the
  // ends.
  auto height = [&](int value) { return std::clamp((static_cast<float>(value) - lo) / (hi - lo), 0.0f, 1.0f); };
  return {height(PartValue(kind, part, Status(p, kind, part))), height(PartMaxValue(kind, part))};
}

// Uses the same power scale as the engine and exhaust bars, so the marker lines up with them.
float EngineMarkerHeight(const PlayerDataManager& p) {
  int engine = std::clamp(p.selectedEngine, 0, NUMBER_OF_PARTS - 1);
  float E = static_cast<float>(PartValue(kEngineKind, engine, Status(p, kEngineKind, engine)));
  return std::clamp((E - HP_MIN[0]) / (ScaleMax(kEngineKind) - HP_MIN[0]), 0.0f, 1.0f);
}

PartOffer OfferFor(const PlayerDataManager& p, int kind, int part) {
  if (!Known(kind)) return {};
  int status = Status(p, kind, part);
  if (TunedToMax(kind, status)) return {};
  int notes = PlayerDataManager::CarPartsPurchasePrices[static_cast<size_t>(kind)][Index(part)];
  if (status == PART_LOCKED) {
    if (LockedBehindPrevious(p, kind, part)) return {};
    // A locked part that is next in line can be had early at double price: one listed at 50 notes
    // costs 100, and 50 once it is no longer locked.
    return {PartOffer::Kind::kNotes, 2 * notes};
  }
  if (!Bought(status)) return {PartOffer::Kind::kNotes, notes};
  // Kinds beyond the priced ones have no level prices, and stopping here keeps the lookup below
  // within its table.
  if (kind >= PlayerDataManager::kPricedKinds) return {};
  // The current level picks the price of the step to the next one, so a part at level 0 uses the
  // first entry.
  int coins = p.CarPartsLevelPrices[static_cast<size_t>(kind)][Index(part)][static_cast<size_t>(std::min(status, MAX_LEVEL))];
  return {PartOffer::Kind::kCoins, coins};
}

PurchaseResult BuyPart(PlayerDataManager& p, int kind, int part, bool adWatched) {
  PartOffer offer = OfferFor(p, kind, part);
  std::string title = PartTitle(kind, part);
  if (offer.kind == PartOffer::Kind::kNone) {
    // Part numbers count from 0 while titles count from 1, so part 4 of the engines reads "Engine
    // 5 unlocks at Arena 4".
    if (LockedBehindPrevious(p, kind, part)) return {false, title + " unlocks at Arena " + std::to_string(part)};
    return {false, Known(kind) ? title + " is tuned to the max" : ""};
  }
  int& status = StatusOf(p, kind, part);
  if (offer.kind == PartOffer::Kind::kNotes) {
    if (!p.TryNotesPurchase(offer.price)) {
      return {false, "Not enough notes: " + title + " costs " + std::to_string(offer.price) + ", you have " +
                         std::to_string(p.notes)};
    }
    status = PART_BOUGHT;
  } else {
    if (adWatched) {
      // After an ad the purchase can't fail for lack of coins: it takes what there is, so 200
      // coins against a price of 300 leave 0. The inner max stops a negative price from adding
      // coins.
      p.coins = std::max(p.coins - std::max(offer.price, 0), 0);
    } else if (!p.TryCoinPurchase(offer.price)) {
      return {false, "Not enough coins: the upgrade costs " + std::to_string(offer.price) + ", you have " +
                         std::to_string(p.coins)};
    }
    status = std::min(status + 1, MAX_LEVEL);
  }
  // Reached only after payment, so buying or upgrading a part also equips it, while a refusal
  // leaves the equipped part alone.
  SetEquippedPart(p, kind, part);
  return {true, ""};
}

}  // namespace zx::garage
