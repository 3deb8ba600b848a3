#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/storage/result.h"

namespace zx {

class World;

// A scene load spread over frames. Progress climbs to 0.9 while the file and the prefabs it
// names are read, a slice each frame; the scene replaces the current one once
// allowSceneActivation is true, and then progress is 1.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& Error() const { return error_; }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

// The build list (names in build order, from data/config/build_list.json) and scene changes.
// Every change replaces all objects that are not kept across loads.
class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  Status LoadBuildList(const std::filesystem::path& file);
  // The names a build-list file holds, without a world to load them into.
  static Result<std::vector<std::string>> ReadBuildList(const std::filesystem::path& file);
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  int SceneCount() const { return static_cast<int>(buildList_.size()); }
  int IndexOf(const std::string& name) const;
  std::string NameOf(int index) const;

  // Replaces the scene now; a bad file leaves the current scene in place.
  Status LoadNow(const std::string& name);
  Status LoadNow(int index);
  // At the end of the current frame.
  void LoadScene(const std::string& name);
  void LoadScene(int index);
  void ReloadActive() { LoadScene(activeName_); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

  const std::string& ActiveName() const { return activeName_; }
  int ActiveIndex() const { return IndexOf(activeName_); }

  // Called after a scene was built and woken, with its name and build index.
  std::vector<std::function<void(const std::string&, int)>> sceneLoaded;

  std::filesystem::path FileOf(const std::string& name) const;
  void EndOfFrame();

 private:
  struct Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool immediate = false;
    bool read = false;
    Json content;
    std::string error;
    std::vector<std::string> prefabs;  // still to read
    size_t steps = 0, totalSteps = 1;
  };
  // One slice of loading work; true once everything is read.
  bool Advance(Pending& p);
  Status Activate(const std::string& name, const Json& content);

  World& world_;
  std::vector<std::string> buildList_;
  std::string activeName_;
  std::vector<Pending> pending_;
  int nextSceneId_ = 1;
};

}  // namespace zx
