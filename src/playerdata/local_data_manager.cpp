/*
 * Keeps the player's progress in a file of string keys and values, while in memory it is spread
 * over the hub's managers. One key table says how each value is saved, loaded and checked;
 * CollectValues, ApplyValues and BadValues all run through it. Awake sets starting values and then
 * loads, trying the backup when the main file is damaged. Save keeps the old file as the backup
 * before it writes the new one. The hub and its managers must exist before the store, or there is
 * nothing to read from or write to.
 */
#include "playerdata/local_data_manager.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "levels/level_data_manager.h"
#include "playerdata/player_data_manager.h"
#include "platform/nrbf/nrbf.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/ui/notice.h"

namespace zx {

namespace {

using SavingHelpers::Dictionary;
using EM = SavingHelpers::ExtensionMethods;

// The managers whose fields the keys live in.
struct Owners {
  // Plain references, collected afresh for each operation, so they must not be kept beyond it.
  GameData& hub;
  PlayerDataManager& player;
  LevelDataManager& levels;
  GameEngine& engine;
  LocalDataManager& store;
};

// Ties one key of the save to its field. The separate check lets Load judge a whole file before it
// changes any manager.
struct KeyEntry {
  std::string key;
  std::function<std::string(Owners&)> save;
  // Assigns the owner from the dictionary; on a bad value the owner takes `fallback` and the
  // reason comes back.
  std::function<Status(Owners&, const Dictionary&)> load;
  // Whether the dictionary's value reads, without touching any owner.
  std::function<Status(const Dictionary&)> check;
};

template <typename T>
Status Assign(T& field, Result<T> parsed, T fallback) {
  // The field is assigned even on failure, so a damaged value cannot leave an older one in place
  // unnoticed. The reason goes back to the caller.
  field = parsed ? parsed.take() : std::move(fallback);
  return parsed ? Status::Ok() : Status::Fail(parsed.error());
}

template <typename T>
Status Reads(const Result<T>& parsed) {
  // Drops the value and keeps the verdict, which is why the checks below can pass any fallback.
  return parsed ? Status::Ok() : Status::Fail(parsed.error());
}

template <typename Get>
KeyEntry IntKey(std::string key, Get get, int32_t fallback) {
  // `get` returns a reference to the field, so the same getter reads it for saving and assigns it
  // on loading. The key is copied into the functions because they outlive this call.
  return {key, [get](Owners& o) { return EM::Stringify(get(o)); },
          [get, key, fallback](Owners& o, const Dictionary& d) {
            return Assign<int32_t>(get(o), EM::TryGetInt(d, key, fallback), fallback);
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetInt(d, key, 0)); }};
}

template <typename Get>
KeyEntry FloatKey(std::string key, Get get, float fallback) {
  return {key, [get](Owners& o) { return EM::Stringify(get(o)); },
          [get, key, fallback](Owners& o, const Dictionary& d) {
            return Assign<float>(get(o), EM::TryGetFloat(d, key, fallback), fallback);
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetFloat(d, key, 0)); }};
}

template <typename Get>
KeyEntry BoolKey(std::string key, Get get, bool fallback) {
  return {key, [get](Owners& o) { return EM::Stringify(static_cast<bool>(get(o))); },
          [get, key, fallback](Owners& o, const Dictionary& d) {
            return Assign<bool>(get(o), EM::TryGetBool(d, key, fallback), fallback);
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetBool(d, key, false)); }};
}

// A list kept at the length the file has; `fallback` gives the value for a missing or bad one.
template <typename T, typename Get, typename Fallback>
KeyEntry ListKey(std::string key, Get get, Fallback fallback) {
  return {key, [get](Owners& o) { return EM::Stringify(get(o)); },
          [get, key, fallback](Owners& o, const Dictionary& d) {
            // Worked out at load time and held as a separate list, since it may be a copy of the
            // very field that is about to be assigned.
            std::vector<T> otherwise = fallback(o);
            return Assign<std::vector<T>>(get(o), EM::TryGetArray<T>(d, key, otherwise), otherwise);
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetArray<T>(d, key, {})); }};
}

// A list cut or padded to `length` entries.
template <typename T, typename Get>
KeyEntry FittedKey(std::string key, Get get, size_t length, T padding, std::vector<T> fallback) {
  return {key, [get](Owners& o) { return EM::Stringify(get(o)); },
          [get, key, length, padding, fallback](Owners& o, const Dictionary& d) {
            // Cutting and padding is asked of the parser, while a value that does not parse is
            // replaced by `fallback` as it stands. The fallback must therefore already have
            // `length` entries.
            return Assign<std::vector<T>>(get(o), EM::TryGetArray<T>(d, key, fallback, length, padding), fallback);
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetArray<T>(d, key, {})); }};
}

// A list kept at its stored length but never shorter than `minimum`: the code that reads it
// indexes up to the catalogue's and the garage's sizes.
template <typename T, typename Get>
KeyEntry AtLeastKey(std::string key, Get get, size_t minimum, T padding, std::vector<T> fallback) {
  return {key, [get](Owners& o) { return EM::Stringify(get(o)); },
          [get, key, minimum, padding, fallback](Owners& o, const Dictionary& d) {
            Status status = Assign<std::vector<T>>(get(o), EM::TryGetArray<T>(d, key, fallback), fallback);
            auto& list = get(o);
            // Applies to a parsed list and to the fallback alike. With a minimum of 15, a stored
            // list of 12 gains three padding entries, while one of 20 keeps its extra five and is
            // saved with them again.
            if (list.size() < minimum) list.resize(minimum, padding);
            return status;
          },
          [key](const Dictionary& d) { return Reads(EM::TryGetArray<T>(d, key, {})); }};
}

template <typename T>
std::vector<T> HeadTrue(size_t length) {
  std::vector<T> list(length, false);
  // Needs a length of at least 1.
  list[0] = true;
  return list;
}

void AddLevelKeys(std::vector<KeyEntry>& table) {
  // The save's own order of the themes.
  static constexpr Theme kOrder[] = {Theme::EArizona, Theme::EPort,       Theme::ECity,    Theme::EGoldenGate,
                                     Theme::ERacing,  Theme::EApocalypse, Theme::ECopChase};
  // Two loops, so the Stars keys of all themes come before the Open keys in the table and in the
  // file.
  for (Theme theme : kOrder) {
    auto count = static_cast<size_t>(LevelDataManager::GetNumberOfLevels(theme));
    table.push_back(AtLeastKey<int32_t>(
        std::string(ThemeSaveWord(theme)) + "Stars", [theme](Owners& o) -> auto& { return *o.levels.StarsOf(theme); },
        count, 0, std::vector<int32_t>(count, 0)));
  }
  for (Theme theme : kOrder) {
    auto count = static_cast<size_t>(LevelDataManager::GetNumberOfLevels(theme));
    // In these two themes the first level is open by default; in the others the default list has
    // every level closed.
    bool firstOpen = theme == Theme::EArizona || theme == Theme::ERacing;
    table.push_back(AtLeastKey<bool>(
        std::string(ThemeSaveWord(theme)) + "Open", [theme](Owners& o) -> auto& { return *o.levels.OpenOf(theme); },
        count, false, firstOpen ? HeadTrue<bool>(count) : std::vector<bool>(count, false)));
  }
}

// Entries are saved and loaded in the order they are added here. The key strings are the file
// format: after a rename, existing saves no longer supply that value and the field falls back to
// its default.
std::vector<KeyEntry> BuildKeyTable() {
  const auto parts = PlayerDataManager::DefaultPartStatus();
  const auto partsMin = static_cast<size_t>(PlayerDataManager::kPartsPerKind);
  std::vector<KeyEntry> t;
  // Written out by hand because the fallback comes from the player manager at load time and the
  // value is a list of lists.
  t.push_back({"skins_available",
               [](Owners& o) { return EM::Stringify(o.player.skinsAvailable); },
               [](Owners& o, const Dictionary& d) {
                 auto fallback = o.player.DefaultSkinsAvailable();
                 return Assign(o.player.skinsAvailable, EM::TryGetMultiArray<bool>(d, "skins_available", fallback),
                               fallback);
               },
               [](const Dictionary& d) { return Reads(EM::TryGetMultiArray<bool>(d, "skins_available", {})); }});
  // The last argument is what a player without a saved value gets. It replaces the 0 that InitData
  // sets, so a new game starts with 1000 coins and 50 notes.
  t.push_back(IntKey("coins", [](Owners& o) -> auto& { return o.player.coins; }, 1000));
  t.push_back(IntKey("notes", [](Owners& o) -> auto& { return o.player.notes; }, 50));
  t.push_back(IntKey("selectedCar", [](Owners& o) -> auto& { return o.player.selectedCar; }, 0));
  t.push_back(FloatKey("nitro_lvl", [](Owners& o) -> auto& { return o.player.nitroLevel; }, 0));
  t.push_back(FittedKey<bool>("carsOpen", [](Owners& o) -> auto& { return o.player.carsOpen; }, 5, false,
                              LocalDataManager::GetDefaultCarsOpen()));
  t.push_back(BoolKey("firstTimeLaunch", [](Owners& o) -> auto& { return o.engine.firstTimeLaunch; }, false));
  t.push_back(BoolKey("shouldShowNitro", [](Owners& o) -> auto& { return o.hub.shouldShowNitro; }, false));
  t.push_back(FittedKey<float>("racingLevelTimes", [](Owners& o) -> auto& { return o.player.racingLevelTimes; }, 20,
                               -1.0f, std::vector<float>(20, -1.0f)));
  t.push_back(FittedKey<int32_t>("numberOfBackFlipsDone",
                                 [](Owners& o) -> auto& { return o.player.numberOfBackwardFlipsDone; }, 3, 0,
                                 std::vector<int32_t>(3, 0)));
  t.push_back(FittedKey<int32_t>("numberOfForwardFlipsDone",
                                 [](Owners& o) -> auto& { return o.player.numberOfForwardFlipsDone; }, 3, 0,
                                 std::vector<int32_t>(3, 0)));
  t.push_back(IntKey("selectedEngine", [](Owners& o) -> auto& { return o.player.selectedEngine; }, 0));
  t.push_back(IntKey("selectedExhaust", [](Owners& o) -> auto& { return o.player.selectedExhaust; }, 0));
  t.push_back(IntKey("selectedSuspension", [](Owners& o) -> auto& { return o.player.selectedSuspension; }, 7));
  t.push_back(IntKey("selectedTires", [](Owners& o) -> auto& { return o.player.selectedTires; }, 7));
  t.push_back(IntKey("selectedSkin", [](Owners& o) -> auto& { return o.player.selectedSkin; }, 0));
  t.push_back(IntKey("selectedMagnet", [](Owners& o) -> auto& { return o.player.selectedMagnet; }, 0));
  // A save holding fewer parts than kPartsPerKind is filled up with locked ones.
  t.push_back(AtLeastKey<int32_t>("engineUpgradeStatus",
                                  [](Owners& o) -> auto& { return o.player.engineUpgradeStatus; }, partsMin,
                                  PlayerDataManager::PART_LOCKED, parts));
  t.push_back(AtLeastKey<int32_t>("exhaustUpgradeStatus",
                                  [](Owners& o) -> auto& { return o.player.exhaustUpgradeStatus; }, partsMin,
                                  PlayerDataManager::PART_LOCKED, parts));
  t.push_back(AtLeastKey<int32_t>("suspensionUpgradeStatus",
                                  [](Owners& o) -> auto& { return o.player.suspensionUpgradeStatus; }, partsMin,
                                  PlayerDataManager::PART_LOCKED, parts));
  t.push_back(AtLeastKey<int32_t>("tireUpgradeStatus", [](Owners& o) -> auto& { return o.player.tireUpgradeStatus; },
                                  partsMin, PlayerDataManager::PART_LOCKED, parts));
  t.push_back(FittedKey<int32_t>("skinUpgradeStatus", [](Owners& o) -> auto& { return o.player.skinUpgradeStatus; },
                                 5, 0, std::vector<int32_t>(5, 0)));
  // Turns a getter that returns a reference into one that returns a copy. Used as the fallback, it
  // makes a missing or bad value leave the list as it was, for instance at the size InitAnalytics
  // gave it.
  auto held = [](auto get) { return [get](Owners& o) { return get(o); }; };
  auto arenaSave = [](Owners& o) -> auto& { return o.player.arenaSaveIndexes; };
  auto lastSave = [](Owners& o) -> auto& { return o.player.lastArenaSaveIndex; };
  auto lastLoad = [](Owners& o) -> auto& { return o.player.lastLoadedDriveIndex; };
  t.push_back(ListKey<int32_t>("arenaSaveIndexes", arenaSave, held(arenaSave)));
  t.push_back(ListKey<int32_t>("lastArenaSaveIndex", lastSave, held(lastSave)));
  t.push_back(ListKey<int32_t>("lastArenaLoadIndex", lastLoad, held(lastLoad)));
  // Trophies load as the saved count minus the unconfirmed change, never below 0.
  t.push_back({"trophies", [](Owners& o) { return EM::Stringify(o.player.trophies); },
               [](Owners& o, const Dictionary& d) {
                 auto trophies = EM::TryGetInt(d, "trophies", 0);
                 auto delta = EM::TryGetInt(d, "deltaTrophies", 0);
                 // Saved trophies 120 with a change of 30 load as 90; 10 with 25 gives -15 and
                 // loads as 0. The subtraction is done in 64 bits, since a large negative change
                 // could overflow 32. An unreadable change counts as 0 here and is reported by its
                 // own entry below.
                 int64_t net = int64_t{trophies ? trophies.value() : 0} - int64_t{delta ? delta.value() : 0};
                 o.player.trophies = static_cast<int32_t>(std::clamp<int64_t>(net, 0, INT32_MAX));
                 return trophies ? Status::Ok() : Status::Fail(trophies.error());
               },
               [](const Dictionary& d) { return Reads(EM::TryGetInt(d, "trophies", 0)); }});
  // Loading checks the value but does not assign it, because the trophies entry has already taken
  // the change off.
  t.push_back({"deltaTrophies", [](Owners& o) { return EM::Stringify(o.player.deltaTrophies); },
               [](Owners&, const Dictionary& d) {
                 auto delta = EM::TryGetInt(d, "deltaTrophies", 0);
                 return delta ? Status::Ok() : Status::Fail(delta.error());
               },
               [](const Dictionary& d) { return Reads(EM::TryGetInt(d, "deltaTrophies", 0)); }});
  auto intParams = [](Owners& o) -> auto& { return o.hub.analytics.intParams; };
  auto stringParams = [](Owners& o) -> auto& { return o.hub.analytics.stringParams; };
  t.push_back(ListKey<int32_t>("intParamsInAnalytics", intParams, held(intParams)));
  t.push_back(ListKey<std::string>("stringParamsInAnalytics", stringParams, held(stringParams)));
  AddLevelKeys(t);
  // This flag lives in the store itself. Without a saved value it is false, which makes LoadPlayer
  // merge the old save.
  t.push_back(BoolKey("mergeDone", [](Owners& o) -> auto& { return o.store.mMergeDone; }, false));
  return t;
}

const std::vector<KeyEntry>& KeyTable() {
  static const std::vector<KeyEntry> table = BuildKeyTable();
  return table;
}

// The hub's managers, or null (with one log line) when the hub is not set up.
std::optional<Owners> FindOwners(LocalDataManager& store) {
  GameData* hub = GameData::data;
  if (!hub || !hub->mPlayerDataManager || !hub->mLevelDataManager || !hub->mGameEngine) {
    log::Error("Save store: the game hub and its managers are missing");
    return std::nullopt;
  }
  return Owners{*hub, *hub->mPlayerDataManager, *hub->mLevelDataManager, *hub->mGameEngine, store};
}

Dictionary ToDictionary(const LocalDataManager::Pairs& pairs) {
  Dictionary d;
  // When a key occurs twice, the later pair wins.
  for (const auto& [key, value] : pairs) d[key] = value;
  return d;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path out = path;
  // Appends to the name itself, as in data.dat.bak.new, where operator/= would start a new path
  // component.
  out += suffix;
  return out;
}

// Keeps the file being replaced as data.dat.bak: a hard link when the folder allows it, else
// a copy. Nothing half-made is left when it fails.
Status KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
  std::error_code ec;
  // Before the first save there is nothing to keep, and that counts as success.
  if (!std::filesystem::exists(file, ec)) return Status::Ok();
  // After a failed write the backup already is data.dat; renaming a second link of the same
  // file over it would do nothing and leave the link behind.
  if (std::filesystem::equivalent(file, backup, ec)) return Status::Ok();
  std::filesystem::path fresh = WithSuffix(backup, ".new");
  // A leftover of this name would make the hard link fail.
  std::filesystem::remove(fresh, ec);
  // A link shares the file's contents, so this relies on the save being written as a new file and
  // swapped in; writing into the old one would change the backup too.
  std::filesystem::create_hard_link(file, fresh, ec);
  if (ec) std::filesystem::copy_file(file, fresh, std::filesystem::copy_options::overwrite_existing, ec);
  // The previous backup stays in place until the new one is complete, then is replaced in one
  // step. A successful copy has cleared `ec`, so a failed link alone does not end up here as an
  // error.
  if (!ec) std::filesystem::rename(fresh, backup, ec);
  if (!ec) return Status::Ok();
  // A separate code, so the clean-up does not overwrite the reason reported below.
  std::error_code ignored;
  std::filesystem::remove(fresh, ignored);
  return Status::Fail(backup.string() + ": " + ec.message());
}

// What a save file holds: its values, or why it could not be read at all, and the reasons of
// the values that do not parse.
struct SaveFileState {
  bool exists = false;
  std::optional<Dictionary> values;
  std::string unreadable;
  std::vector<std::string> badValues;

  // False for a missing file too, which is why Load asks about `exists` separately.
  bool Clean() const { return values && badValues.empty(); }
  std::string Problem() const {
    if (!values) return unreadable;
    std::string text = "unreadable values: ";
    for (size_t i = 0; i < badValues.size(); ++i) text += (i ? "; " : "") + badValues[i];
    return text;
  }
};

std::vector<std::string> BadValues(const Dictionary& values) {
  std::vector<std::string> bad;
  // Goes by the table, so a key in the file that the table does not know is not looked at and
  // counts as no damage.
  for (const KeyEntry& entry : KeyTable()) {
    if (Status status = entry.check(values); !status) bad.push_back(status.error());
  }
  return bad;
}

// The reason of a failed file call without the paths in front of it: what the player reads.
std::string PlainReason(const std::string& error) {
  // From "folder/data.dat: disk full" this leaves "disk full". A text without a colon and space is
  // returned whole.
  size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

// Moves a damaged file aside; says where it went, or why it could not.
void KeepAside(const std::filesystem::path& path) {
  auto moved = files::MoveAside(path);
  if (moved) {
    log::Info("The damaged " + path.filename().string() + " was kept as " + moved.value().string());
  } else {
    // A failed move is logged and loading goes on.
    log::Error(moved.error());
  }
}

}  // namespace

LocalDataManager* LocalDataManager::instance_ = nullptr;

LocalDataManager& LocalDataManager::Instance() {
  // The first call creates the store on an object that survives level changes, so a current world
  // must exist. The final return relies on AddComponent running Awake, where instance_ is set.
  if (instance_) return *instance_;
  GameObject* holder = World::Current()->CreateObject("LocalDataManager");
  World::Current()->DontDestroyOnLoad(holder);
  holder->AddComponent<LocalDataManager>();
  return *instance_;
}

// Null when there is no store yet, for callers that must not create one and so trigger a load.
LocalDataManager* LocalDataManager::Existing() { return instance_; }

void LocalDataManager::Awake() {
  // Set before anything else, so code reached from InitData or Load that asks for Instance() gets
  // this store instead of creating another.
  instance_ = this;
  // Has to come before Load: the lists that fall back on their present contents need those
  // contents set up first.
  InitData();
  Load();
}

void LocalDataManager::OnDestroy() {
  // A store that has already been replaced must not clear the pointer to its successor.
  if (instance_ == this) instance_ = nullptr;
}

void LocalDataManager::Update() {
  if (!mSaveLater) return;
  // Several requests within a frame become one write. The flag is cleared first, so a failed save
  // is not tried again on each frame.
  mSaveLater = false;
  Save();
}

std::filesystem::path LocalDataManager::FolderPath() { return paths::Current().data; }

// Joined as plain strings, so the separator has to come from the folder or from the file name.
std::filesystem::path LocalDataManager::FilePath() { return FolderPath().string() + FileName(); }

std::filesystem::path LocalDataManager::BackupPath() { return FilePath().string() + ".bak"; }

void LocalDataManager::SetMergeDone(bool done) {
  mMergeDone = done;
  // Written at once and together with all other values, so the flag reaches the file along with
  // the merged progress.
  Save();
}

std::vector<bool> LocalDataManager::GetDefaultCarsOpen() { return std::vector<bool>(5, false); }

std::vector<int32_t> LocalDataManager::GetDefaultPartsOpen() { return PlayerDataManager::DefaultPartStatus(); }

LocalDataManager::Pairs LocalDataManager::CollectValues() const {
  // The cast is needed because Owners also serves loading; the save functions just read through
  // it. An empty result means the hub is missing, and Save depends on that.
  auto owners = FindOwners(const_cast<LocalDataManager&>(*this));
  Pairs pairs;
  if (!owners) return pairs;
  pairs.reserve(KeyTable().size());
  for (const KeyEntry& entry : KeyTable()) pairs.emplace_back(entry.key, entry.save(*owners));
  return pairs;
}

std::vector<std::string> LocalDataManager::ApplyValues(const Dictionary& values) {
  std::vector<std::string> problems;
  auto owners = FindOwners(*this);
  if (!owners) return {"the game hub is missing"};
  for (const KeyEntry& entry : KeyTable()) {
    // A bad value does not stop the loop: its field takes the fallback, the reason is noted and
    // the remaining keys are still applied.
    Status status = entry.load(*owners, values);
    if (!status) problems.push_back(status.error());
  }
  // Runs after the loop, when both the stars and the open flags of the levels have been loaded.
  owners->levels.GoThroughLevelsAndOpenIfNecessary();
  return problems;
}

std::string LocalDataManager::Encode(const Pairs& pairs) {
  // Keys and values travel as two parallel lists, where equal positions belong together; Decode
  // relies on the same pairing.
  std::vector<std::string> keys, values;
  keys.reserve(pairs.size());
  values.reserve(pairs.size());
  for (const auto& [key, value] : pairs) {
    keys.push_back(key);
    values.push_back(value);
  }
  return nrbf::WriteKeyValueStore(libraryName, kClassName, keys, values);
}

Result<LocalDataManager::Pairs> LocalDataManager::Decode(std::string_view bytes) {
  using R = Result<Pairs>;
  auto root = nrbf::Read(bytes);
  if (!root) return R::Fail(root.error());
  const nrbf::Object* object = root.value().object();
  if (!object) return R::Fail("the stream holds " + root.value().Describe() + ", not a save object");
  // Another class in the stream means this is not such a save, and its fields are not looked at.
  if (object->info->name != kClassName) return R::Fail("the stream holds class " + object->info->name);
  const nrbf::Value* keys = object->Find("Keys");
  const nrbf::Value* values = object->Find("Values");
  // No key list means an empty save, not a damaged one.
  if (!keys || keys->IsNull()) return Pairs{};
  if (!values) return R::Fail("the save object has no Values");
  auto keyList = keys->Elements();
  auto valueList = values->Elements();
  if (!keyList) return R::Fail("Keys: " + keyList.error());
  if (!valueList) return R::Fail("Values: " + valueList.error());
  // With different lengths the values could belong to the wrong keys, so the file is refused as a
  // whole.
  if (keyList.value().size() != valueList.value().size()) {
    return R::Fail("Keys and Values differ in length (" + std::to_string(keyList.value().size()) + " and " +
                   std::to_string(valueList.value().size()) + ")");
  }
  Pairs pairs;
  for (size_t i = 0; i < keyList.value().size(); ++i) {
    auto key = keyList.value()[i].AsString();
    // An entry without a readable key is skipped, but a value that is not a string under a good
    // key makes the whole file unreadable.
    if (!key) continue;
    auto value = valueList.value()[i].AsString();
    if (!value) return R::Fail("value of key \"" + key.value() + "\": " + value.error());
    pairs.emplace_back(key.take(), value.take());
  }
  return pairs;
}

namespace {

// Tells apart a missing file, one that cannot be read or decoded, and one that decodes but may
// hold bad values. No manager is changed, so Load can look at the main file and the backup before
// choosing.
SaveFileState Inspect(const std::filesystem::path& path) {
  SaveFileState state;
  std::error_code ec;
  state.exists = std::filesystem::exists(path, ec);
  if (!state.exists) {
    state.unreadable = path.string() + " is missing";
    return state;
  }
  auto bytes = files::ReadAll(path);
  auto pairs = bytes ? LocalDataManager::Decode(bytes.value()) : Result<LocalDataManager::Pairs>::Fail(bytes.error());
  if (!pairs) {
    // A decoding error does not name the file, so the path is put in front; a read error is passed
    // on as it is.
    state.unreadable = bytes ? path.string() + ": " + pairs.error() : pairs.error();
    return state;
  }
  state.values = ToDictionary(pairs.value());
  state.badValues = BadValues(*state.values);
  return state;
}

// A save cut short by a crash leaves its temporary files; only this game writes them.
void RemoveLeftovers() {
  // Removing a file that is not there is no error, and other failures are deliberately ignored.
  std::error_code ec;
  std::filesystem::remove(WithSuffix(LocalDataManager::FilePath(), ".tmp"), ec);
  std::filesystem::remove(WithSuffix(LocalDataManager::BackupPath(), ".new"), ec);
}

}  // namespace

Status LocalDataManager::Save() {
  Pairs pairs = CollectValues();
  // Stopping here keeps an existing save from being replaced by an empty one.
  if (pairs.empty()) return Status::Fail("nothing to save without the game hub");
  std::filesystem::path file = FilePath();
  Status folder = files::EnsureFolder(FolderPath());
  if (!folder) return SaveFailed(folder);
  log::Debug("data path :.............." + file.string());
  // Must come before the write, which replaces the file. A failed backup does not stop the save,
  // since current progress matters more than the older copy.
  Status backup = KeepBackup(file, BackupPath());
  Status written = files::WriteAtomic(file, Encode(pairs));
  if (!written) return SaveFailed(written);
  // The two flags remember the last outcome, so a run of failures is logged once and the first
  // success after failed writes is logged too.
  if (saveFailing_) log::Info("Saving " + file.string() + " works again");
  saveFailing_ = false;
  if (!backup && !backupFailing_) log::Error("Could not keep the previous save: " + backup.error());
  backupFailing_ = !backup;
  return written;
}

Status LocalDataManager::SaveFailed(const Status& failure) {
  // Later failures in the same run return silently; otherwise each attempt would put up another
  // notice.
  if (saveFailing_) return failure;
  saveFailing_ = true;
  log::Error("Saving " + FilePath().string() + " failed, the previous save is kept: " + failure.error() +
             " (later attempts stay quiet until one works)");
  Notice::Show(gameObject().world(), "Progress cannot be saved: " + PlainReason(failure.error()));
  return failure;
}

void LocalDataManager::Load() {
  // Comes before the files are inspected, so remains of an interrupted save are gone before a new
  // one starts.
  RemoveLeftovers();
  std::filesystem::path file = FilePath();
  SaveFileState primary = Inspect(file);
  if (!primary.exists || primary.Clean()) {
    // Without a file this is a new game: the empty dictionary gives the fields their defaults, and
    // the player sees no notice.
    ApplyValues(primary.values.value_or(Dictionary{}));
    return;
  }
  log::Error("Damaged save " + file.string() + ": " + primary.Problem());
  // Moved away before anything can save; otherwise the next Save would keep the damaged file as
  // the backup and lose the good one.
  KeepAside(file);
  SaveFileState backup = Inspect(BackupPath());
  // The backup is taken as a whole only when each of its values reads.
  if (backup.Clean()) {
    log::Info("Loaded the previous save " + BackupPath().string());
    ApplyValues(*backup.values);
    Notice::Show(gameObject().world(), "Your save was damaged: progress was restored from the backup");
    return;
  }
  if (backup.exists) {
    log::Error("Damaged backup " + BackupPath().string() + ": " + backup.Problem());
    KeepAside(BackupPath());
  }
  // The values that still read are kept; the others take their defaults.
  const std::optional<Dictionary>& best = primary.values ? primary.values : backup.values;
  ApplyValues(best.value_or(Dictionary{}));
  log::Error("No usable previous save, starting from defaults for " +
             std::string(best ? "the unreadable values" : "every value"));
  Notice::Show(gameObject().world(), best ? "Your save was damaged: the parts that could not be read were reset"
                                          : "Your save could not be read: progress was reset");
}

void LocalDataManager::InitData() {
  auto owners = FindOwners(*this);
  if (!owners) return;
  // Starting values for the time before Load, which then assigns both again from the file or from
  // the table's defaults.
  owners->player.coins = 0;
  owners->player.notes = 0;
  InitVisuals();
  owners->player.InitCarData();
  InitAnalytics();
}

void LocalDataManager::InitVisuals() {
  if (auto owners = FindOwners(*this)) owners->player.skinsAvailable = owners->player.DefaultSkinsAvailable();
}

void LocalDataManager::InitAnalytics() {
  auto owners = FindOwners(*this);
  if (!owners) return;
  AnalyticsParams& a = owners->hub.analytics;
  // A negative count is raised to 0, because as a size_t it would become enormous.
  a.intParams.assign(static_cast<size_t>(std::max(owners->hub.intParamsInAnalytics, 0)), 0);
  // Index 5 exists only from six entries on.
  if (a.intParams.size() > 5) a.intParams[5] = owners->hub.DaysSinceDayZero();
  a.stringParams.assign(static_cast<size_t>(std::max(owners->hub.stringParamsInAnalytics, 0)), std::string{});
}

void LocalDataManager::ResetData() {
  auto owners = FindOwners(*this);
  if (!owners) return;
  // Both managers go back to their defaults before the single save at the end, so the file does
  // not hold a mixture. mMergeDone is not touched here, so a reset does not by itself bring the
  // old save back in. The progress from before the reset remains as the backup until the following
  // save.
  owners->player.SetDefaultValues();
  owners->levels.SetDefaultValues();
  owners->player.InitCarData();
  Save();
}

}  // namespace zx
