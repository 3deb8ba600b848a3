#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playerdata/saving_helpers.h"
#include "platform/scene/component.h"
#include "platform/storage/result.h"

namespace zx {

// The save store: every saved value of the managers as key/value text pairs in data.dat, one
// object of the binary object stream format. The store keeps no copy of the data; Save()
// collects it from the managers and Load() writes it back into them.
class LocalDataManager : public Behaviour {
  ZX_COMPONENT(LocalDataManager, Behaviour)
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // The class name the file's object carries, and the library named in its library record.
  static constexpr std::string_view kClassName = "LocalDataManager+SerializableData";
  static inline std::string libraryName = "Zentrax, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  bool mMergeDone = false;
  bool mSaveLater = false;

  // The store, created on first use: a persistent object "LocalDataManager" whose store sets
  // the initial values and then loads data.dat over them. Needs the hub.
  static LocalDataManager& Instance();
  // The store when it exists.
  static LocalDataManager* Existing();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Writes every key; a failed write leaves the previous file untouched and returns the
  // reason. The first failure in a row is logged and shown on screen; the rest stay quiet.
  Status Save();
  void SaveLater() { mSaveLater = true; }
  // Reads data.dat into the managers. A file with any value that does not read is moved aside
  // and data.dat.bak is loaded when it reads cleanly; otherwise the backup is moved aside too
  // and the values that still read are kept, the others taking their defaults.
  void Load();

  bool MergeDone() const { return mMergeDone; }
  void SetMergeDone(bool done);

  static std::filesystem::path FolderPath();
  static std::string FileName() { return "/data.dat"; }
  static std::filesystem::path FilePath();
  static std::filesystem::path BackupPath();

  void InitData();
  void InitVisuals();
  void InitAnalytics();
  void ResetData();

  static std::vector<bool> GetDefaultCarsOpen();
  static std::vector<int32_t> GetDefaultPartsOpen();
  template <typename T>
  static std::vector<T> GetDefaultArray(size_t length, T value) {
    return std::vector<T>(length, value);
  }
  template <typename T>
  static std::string ArrayToString(const std::vector<T>& list) {
    return SavingHelpers::ExtensionMethods::Stringify(list);
  }
  template <typename T>
  static Result<std::vector<T>> ArrayFromString(std::string_view text) {
    return SavingHelpers::ExtensionMethods::ParseArray<T>(text);
  }

  // The keys and texts of the managers' current values, in file order.
  Pairs CollectValues() const;
  // Assigns every key to its owner; a missing key or one whose value does not parse takes its
  // default, so one bad value never costs the rest. Returns one reason per bad value.
  std::vector<std::string> ApplyValues(const SavingHelpers::Dictionary& values);

  // data.dat bytes for the pairs, and the pairs of data.dat bytes (in file order).
  static std::string Encode(const Pairs& pairs);
  static Result<Pairs> Decode(std::string_view bytes);

 private:
  static LocalDataManager* instance_;
  Status SaveFailed(const Status& failure);
  bool saveFailing_ = false;     // the player was told; quiet until a save works
  bool backupFailing_ = false;
};

}  // namespace zx
