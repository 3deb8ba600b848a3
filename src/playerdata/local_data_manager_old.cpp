/*
 * Folds the values of five old save files into the live managers. MergeToNew() hands each file to
 * MergeFile(), which reads the bytes, decodes them into an object tree and passes the root to the
 * merge method for that file. Each merge method checks the class name, then combines stored values
 * with current ones, mostly by taking the larger number or by OR-ing flags. Errors travel up as a
 * Status and end in the log. GameData::data and its managers must exist first, since the merges
 * dereference them directly; nothing here writes or removes a file.
 */
#include "playerdata/local_data_manager_old.h"

#include <algorithm>
#include <system_error>

#include "core/game_data.h"
#include "levels/level_data_manager.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/nrbf/nrbf.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

// The old builds' classes may carry a namespace or an outer class in front of the name.
Status ExpectClass(const nrbf::Value& root, std::string_view expected) {
  const nrbf::Object* object = root.object();
  if (!object) return Status::Fail("the file holds " + root.Describe() + ", not an object of class " + std::string(expected));
  const std::string& name = object->info->name;
  // A longer name counts only when the expected one follows a '.' or '+': for "CarData",
  // "Game.CarData" passes and "MyCarData" does not. The size test comes first so that the index of
  // the separator cannot underflow.
  bool same = name == expected || (name.size() > expected.size() && name.ends_with(expected) &&
                                   (name[name.size() - expected.size() - 1] == '.' ||
                                    name[name.size() - expected.size() - 1] == '+'));
  if (!same) return Status::Fail("unknown class " + name + ", expected " + std::string(expected));
  return Status::Ok();
}

// Unlike List(), a missing member is an error here, so the calling merge stops at it.
template <typename T>
Result<T> Scalar(const nrbf::Value& root, std::string_view member) {
  auto value = root.Member(member);
  if (!value) return Result<T>::Fail(value.error());
  auto scalar = value.value()->As<T>();
  if (!scalar) return Result<T>::Fail(std::string(member) + ": " + scalar.error());
  return scalar;
}

// A list member; a missing or null one is an empty list.
template <typename T>
Result<std::vector<T>> List(const nrbf::Value& root, std::string_view member) {
  const nrbf::Value* value = root.Find(member);
  if (!value || value->IsNull()) return std::vector<T>{};
  auto list = value->ListOf<T>();
  if (!list) return Result<std::vector<T>>::Fail(std::string(member) + ": " + list.error());
  return list;
}

// Only a stored list longer than the current one is refused; a shorter one merges into the leading
// entries.
Status TooLong(std::string_view what, size_t stored, size_t current) {
  return Status::Fail(std::string(what) + " holds " + std::to_string(stored) + " entries, more than the " +
                      std::to_string(current) + " of this version");
}

// Each entry becomes the larger of the two.
template <typename T>
Status TakeLarger(std::vector<T>& current, const std::vector<T>& stored, std::string_view what) {
  // The length is checked before the first write, so a refused list changes nothing. Current {3,
  // 0, 1} with stored {1, 2} becomes {3, 2, 1}.
  if (stored.size() > current.size()) return TooLong(what, stored.size(), current.size());
  for (size_t i = 0; i < stored.size(); ++i) current[i] = std::max(current[i], stored[i]);
  return Status::Ok();
}

// Separate from TakeLarger() because std::vector<bool> yields proxy objects, which std::max cannot
// take together with a plain bool. A car open on either side ends up open.
Status CombineCarsOpen(std::vector<bool>& current, const std::vector<bool>& stored) {
  if (stored.size() > current.size()) return TooLong("carsOpen", stored.size(), current.size());
  for (size_t i = 0; i < stored.size(); ++i) current[i] = current[i] || stored[i];
  return Status::Ok();
}

// Returns from the enclosing function on failure, so that function must return Status. The
// do/while makes the macro act as one statement.
#define ZX_TRY(expr)                      \
  do {                                    \
    if (Status s_ = (expr); !s_) return s_; \
  } while (0)

// Declares var in the caller's scope, which rules out a do/while wrapper; it therefore must not be
// the unbraced body of an if or a loop. var is the Result, so the data is read through
// var.value().
#define ZX_TRY_GET(var, expr)                             \
  auto var = (expr);                                      \
  if (!var) return Status::Fail(var.error())

}  // namespace

template <typename Merge>
void LocalDataManagerOLD::MergeFile(const char* fileName, Merge merge) {
  // The name is appended as plain text, so it has to bring its own leading separator.
  std::filesystem::path path = LocalDataManager::FolderPath().string() + fileName;
  std::error_code ec;
  // An absent old save is normal and passes without a log entry.
  if (!std::filesystem::exists(path, ec)) return;
  auto bytes = files::ReadAll(path);
  if (!bytes) {
    log::Error("Old save " + path.string() + ": " + bytes.error());
    return;
  }
  auto root = nrbf::Read(bytes.value());
  // A merge that fails midway is not rolled back: what it had already combined stays in the
  // managers.
  Status merged = root ? (this->*merge)(root.value()) : Status::Fail(root.error());
  if (!merged) log::Error("Old save " + path.string() + " not merged further: " + merged.error());
}

// Each file stands alone: a failure is logged inside MergeFile() and the next file is still tried.
void LocalDataManagerOLD::MergeToNew() {
  MergeFile(kPlayerDataFile, &LocalDataManagerOLD::MergePlayerData);
  MergeFile(kVisualsFile, &LocalDataManagerOLD::MergeVisuals);
  MergeFile(kStatisticsFile, &LocalDataManagerOLD::MergeStatistics);
  MergeFile(kCarDataFile, &LocalDataManagerOLD::MergeCarData);
  MergeFile(kAnalyticsFile, &LocalDataManagerOLD::MergeAnalytics);
}

Status LocalDataManagerOLD::MergePlayerData(const nrbf::Value& root) {
  ZX_TRY(ExpectClass(root, "PlayerDataNew"));
  PlayerDataManager& player = *GameData::data->mPlayerDataManager;
  ZX_TRY_GET(coins, Scalar<int32_t>(root, "coins"));
  ZX_TRY_GET(notes, Scalar<int32_t>(root, "notes"));
  ZX_TRY_GET(nitro, Scalar<float>(root, "nitroLevel"));
  // All three scalars have been read by now, so an unreadable one leaves coins, notes and nitro
  // alike untouched. With 500 coins now and 200 stored, 500 remain; the amounts are not added.
  player.coins = std::max(player.coins, coins.value());
  player.notes = std::max(player.notes, notes.value());
  player.nitroLevel = std::max(player.nitroLevel, nitro.value());
  ZX_TRY_GET(stars, List<int32_t>(root, "starsAchieved"));
  ZX_TRY_GET(newStars, List<int32_t>(root, "newStarsAchieved"));
  ZX_TRY_GET(open, List<bool>(root, "levelsOpen"));
  ZX_TRY_GET(newOpen, List<bool>(root, "newLevelsOpen"));
  GameData::data->mLevelDataManager->MERGESetStars(stars.value(), newStars.value(), open.value(), newOpen.value());
  ZX_TRY_GET(carsOpen, List<bool>(root, "carsOpen"));
  return CombineCarsOpen(player.carsOpen, carsOpen.value());
}

// The list has one string per car, with one character per skin: "101" for car 0 turns on its skins
// 0 and 2. Other characters never turn a skin off.
Status LocalDataManagerOLD::MergeVisuals(const nrbf::Value& root) {
  ZX_TRY(ExpectClass(root, "CarVisuals"));
  ZX_TRY_GET(data, List<std::string>(root, "data"));
  auto& skins = GameData::data->mPlayerDataManager->skinsAvailable;
  if (data.value().size() > skins.size()) return TooLong("data", data.value().size(), skins.size());
  for (size_t car = 0; car < data.value().size(); ++car) {
    const std::string& owned = data.value()[car];
    // Checked car by car, so a string that is too long ends the merge but keeps the skins of the
    // cars before it.
    if (owned.size() > skins[car].size()) return TooLong("the skins of car " + std::to_string(car), owned.size(), skins[car].size());
    for (size_t j = 0; j < owned.size(); ++j) {
      if (owned[j] == '1') skins[car][j] = true;
    }
  }
  return Status::Ok();
}

Status LocalDataManagerOLD::MergeStatistics(const nrbf::Value& root) {
  ZX_TRY(ExpectClass(root, "PlayerStatisticsData"));
  PlayerDataManager& player = *GameData::data->mPlayerDataManager;
  ZX_TRY_GET(forward, List<int32_t>(root, "numberOfForwardFlipsDone"));
  ZX_TRY_GET(backward, List<int32_t>(root, "numberOfBackwardFlipsDone"));
  // Both lists are read before either is merged, so a list of the wrong type changes neither.
  ZX_TRY(TakeLarger(player.numberOfForwardFlipsDone, forward.value(), "numberOfForwardFlipsDone"));
  return TakeLarger(player.numberOfBackwardFlipsDone, backward.value(), "numberOfBackwardFlipsDone");
}

Status LocalDataManagerOLD::MergeCarData(const nrbf::Value& root) {
  ZX_TRY(ExpectClass(root, "CarData"));
  PlayerDataManager& player = *GameData::data->mPlayerDataManager;
  ZX_TRY_GET(carsOpen, List<bool>(root, "carsOpen"));
  ZX_TRY(CombineCarsOpen(player.carsOpen, carsOpen.value()));
  ZX_TRY_GET(magnet, Scalar<int32_t>(root, "selectedMagnet"));
  player.selectedMagnet = std::max(player.selectedMagnet, magnet.value());
  const nrbf::Value* partList = root.Find("partList");
  // A file without parts is accepted; the cars and magnet merged above stay.
  if (!partList || partList->IsNull()) return Status::Ok();
  ZX_TRY_GET(parts, partList->Elements());
  // Matched to the stored parts by position, so this order is that of the file and must stay in
  // step with kNames.
  std::vector<int32_t>* targets[] = {&player.engineUpgradeStatus, &player.exhaustUpgradeStatus,
                                     &player.suspensionUpgradeStatus, &player.tireUpgradeStatus,
                                     &player.skinUpgradeStatus};
  static constexpr const char* kNames[] = {"engine parts", "exhaust parts", "suspension parts", "tyre parts", "skins"};
  // Parts beyond the fifth are ignored, and with three stored parts only engine, exhaust and
  // suspension are merged.
  size_t kinds = std::min(parts.value().size(), std::size(targets));
  for (size_t kind = 0; kind < kinds; ++kind) {
    ZX_TRY_GET(status, List<int32_t>(parts.value()[kind], "partUpgradeStatus"));
    ZX_TRY(TakeLarger(*targets[kind], status.value(), kNames[kind]));
  }
  // The skin part is the fifth element, so index 4 exists only past this check.
  if (parts.value().size() < std::size(targets)) return Status::Ok();
  const nrbf::Value& skinPart = parts.value()[4];
  ZX_TRY_GET(selectedSkin, Scalar<int32_t>(skinPart, "selectedPart"));
  player.UnlockSkins(player.selectedCar, selectedSkin.value());
  // The loop above merged this same list into skinUpgradeStatus; here its index is the car and its
  // entry the value given to UnlockSkins().
  ZX_TRY_GET(skinPerCar, List<int32_t>(skinPart, "partUpgradeStatus"));
  for (size_t car = 0; car < skinPerCar.value().size(); ++car) {
    player.UnlockSkins(static_cast<int32_t>(car), skinPerCar.value()[car]);
  }
  return Status::Ok();
}

Status LocalDataManagerOLD::MergeAnalytics(const nrbf::Value& root) {
  ZX_TRY(ExpectClass(root, "AnalyticsParams"));
  ZX_TRY_GET(intParams, List<int32_t>(root, "intParams"));
  // A missing or null list arrives as an empty one and changes nothing.
  return TakeLarger(GameData::data->analytics.intParams, intParams.value(), "intParams");
}

}  // namespace zx
