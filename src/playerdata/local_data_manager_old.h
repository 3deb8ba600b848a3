#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/component.h"
#include "platform/storage/result.h"

namespace zx {

namespace nrbf {
class Value;
}

// Folds the save files of earlier versions into the current data once per installation,
// keeping the better of each pair of values. The old files are only read.
class LocalDataManagerOLD : public Behaviour {
  ZX_COMPONENT(LocalDataManagerOLD, Behaviour)
 public:
  static constexpr const char* kPlayerDataFile = "/playerdata20.dat";
  static constexpr const char* kVisualsFile = "/v.dat";
  static constexpr const char* kStatisticsFile = "/playerstatisticsdata1_test034.dat";
  static constexpr const char* kCarDataFile = "/cardata.dat";
  static constexpr const char* kAnalyticsFile = "/dat.dat";

  // The five merges in order; a missing file is skipped, a bad one ends its own merge with a
  // log line and the next one runs.
  void MergeToNew();

  Status MergePlayerData(const nrbf::Value& root);
  Status MergeVisuals(const nrbf::Value& root);
  Status MergeStatistics(const nrbf::Value& root);
  Status MergeCarData(const nrbf::Value& root);
  Status MergeAnalytics(const nrbf::Value& root);

 private:
  template <typename Merge>
  void MergeFile(const char* fileName, Merge merge);
};

}  // namespace zx
