/*
 * Turns scene names into loaded scenes, either at once through LoadNow or through a queue that
 * EndOfFrame works off from the front, one request at a time. A queued load goes through Advance,
 * which parses the scene file and then reads the prefabs it names, before Activate swaps the
 * world's objects. A load that fails reports its error and leaves the active scene as it was.
 * Queued loads move on only when EndOfFrame is called, as World::Frame does after its destruction
 * pass.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>

#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace zx {

namespace {

// Unknown keys fail the load, so a misspelt key is reported instead of being ignored.
Result<Json> ParseScene(const std::filesystem::path& path) {
  auto parsed = ParseJsonFile(path);
  if (!parsed) return parsed;
  const Json& j = parsed.value();
  if (!j.is_object() || !j.contains("objects")) return Result<Json>::Fail(path.string() + ": expected {\"objects\": [...]}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects" && it.key() != "comment") {
      return Result<Json>::Fail(path.string() + ": " + it.key() + ": unknown key");
    }
  }
  return parsed;
}

// Walks entries and their children depth first and lists each prefab name once. Malformed entries
// are skipped here without an error.
void CollectPrefabs(const Json& entries, std::vector<std::string>& out) {
  if (!entries.is_array()) return;
  for (const Json& e : entries) {
    if (!e.is_object()) continue;
    if (e.contains("prefab") && e["prefab"].is_string()) {
      std::string name = e["prefab"].get<std::string>();
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    if (e.contains("children")) CollectPrefabs(e["children"], out);
  }
}

}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() = default;

Result<std::vector<std::string>> SceneManager::ReadBuildList(const std::filesystem::path& file) {
  using R = Result<std::vector<std::string>>;
  auto parsed = ParseJsonFile(file);
  if (!parsed) return R::Fail(parsed.error());
  const Json& j = parsed.value();
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    return R::Fail(file.string() + ": expected {\"scenes\": [names...]}");
  }
  std::vector<std::string> names;
  for (const Json& n : j["scenes"]) {
    if (!n.is_string()) return R::Fail(file.string() + ": scenes: every entry must be a name");
    names.push_back(n.get<std::string>());
  }
  return names;
}

Status SceneManager::LoadBuildList(const std::filesystem::path& file) {
  auto names = ReadBuildList(file);
  if (!names) return Status::Fail(names.error());
  // Assigned only after a successful read, so a failed one keeps the previous list.
  buildList_ = names.take();
  return Status::Ok();
}

// With duplicate names the first index wins; -1 means the name is not in the list.
int SceneManager::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string SceneManager::NameOf(int index) const {
  if (index < 0 || index >= SceneCount()) return {};
  return buildList_[static_cast<size_t>(index)];
}

std::filesystem::path SceneManager::FileOf(const std::string& name) const {
  return paths::ContentRoot() / "scenes" / (name + ".json");
}

// The new scene is built before the old one goes, so a bad file leaves the old one in place.
Status SceneManager::Activate(const std::string& name, const Json& content) {
  int oldId = world_.CurrentSceneId();
  int newId = nextSceneId_++;
  // Objects created from here on carry the new id, which is how ClearScene tells them from the old
  // scene's objects.
  world_.SetCurrentSceneId(newId);
  // Staging holds back Awake and OnEnable until the old scene is gone.
  world_.BeginStaging();
  auto built = BuildObjects(world_, content["objects"], {FileOf(name).string(), nullptr});
  if (!built) {
    world_.SetCurrentSceneId(oldId);
    world_.FinishStaging({});
    return Status::Fail(built.error());
  }
  world_.ClearScene(newId);
  Time::Mutable().levelLoadAt = Time::Mutable().now;
  world_.ResetFixedStepPhase();
  // Set before FinishStaging, so Awake hooks already see the new name.
  activeName_ = name;
  world_.FinishStaging(built.value());
  int index = IndexOf(name);
  // Runs over a copy, because a callback may change sceneLoaded while it is being walked.
  for (auto& cb : std::vector(sceneLoaded)) cb(name, index);
  return Status::Ok();
}

Status SceneManager::LoadNow(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return Status::Fail("scene '" + name + "': bad name");
  auto parsed = ParseScene(FileOf(name));
  if (!parsed) return Status::Fail(parsed.error());
  return Activate(name, parsed.value());
}

Status SceneManager::LoadNow(int index) {
  std::string name = NameOf(index);
  if (name.empty()) return Status::Fail("scene index " + std::to_string(index) + " is not in the build list");
  return LoadNow(name);
}

void SceneManager::LoadScene(const std::string& name) {
  LoadSceneAsync(name);
  // LoadSceneAsync has just appended this request, so it is the last one.
  pending_.back().immediate = true;
}

// An index outside the build list gives an empty name, which is reported as a bad name at the end
// of the frame.
void SceneManager::LoadScene(int index) { LoadScene(NameOf(index)); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  Pending p;
  p.name = name;
  p.op = std::make_shared<AsyncOperation>();
  if (name.empty() || name.find("..") != std::string::npos) p.error = "scene '" + name + "': bad name";
  pending_.push_back(std::move(p));
  return pending_.back().op;
}

bool SceneManager::Advance(Pending& p) {
  if (!p.error.empty()) return true;
  if (!p.read) {
    auto parsed = ParseScene(FileOf(p.name));
    p.read = true;
    if (!parsed) {
      p.error = parsed.error();
      return true;
    }
    p.content = parsed.take();
    CollectPrefabs(p.content["objects"], p.prefabs);
    // One step for the scene file and one for each prefab.
    p.totalSteps = 1 + p.prefabs.size();
    p.steps = 1;
    return p.prefabs.empty();
  }
  if (!p.prefabs.empty()) {
    // Reading a prefab now keeps the activation frame short; a bad one is reported there.
    PrefabLibrary::Get(p.prefabs.back());
    p.prefabs.pop_back();
    ++p.steps;
  }
  return p.prefabs.empty();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  std::string name = NameOf(index);
  if (name.empty()) {
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    op->error_ = "scene index " + std::to_string(index) + " is not in the build list";
    log::Error(op->error_);
    return op;
  }
  return LoadSceneAsync(name);
}

void SceneManager::EndOfFrame() {
  if (pending_.empty()) return;
  Pending& p = pending_.front();
  bool ready = Advance(p);
  while (p.immediate && !ready) ready = Advance(p);
  // With two prefabs totalSteps is 3, so progress reads 0.3, 0.6 and 0.9 over three frames.
  p.op->progress_ = 0.9f * static_cast<float>(p.steps) / static_cast<float>(p.totalSteps);
  if (!ready) return;
  p.op->progress_ = 0.9f;
  // A held load keeps its place at the front, so later requests wait behind it.
  if (!p.immediate && !p.op->allowSceneActivation) return;
  // Leaves the queue before Activate runs: hooks and callbacks may queue another load, and that
  // could reallocate pending_ and leave p dangling.
  Pending done = std::move(pending_.front());
  pending_.erase(pending_.begin());
  Status s = done.error.empty() ? Activate(done.name, done.content) : Status::Fail(done.error);
  if (!s) {
    done.op->error_ = s.error();
    log::Error("scene " + done.name + ": " + s.error());
  }
  done.op->progress_ = 1.0f;
  done.op->done_ = true;
}

}  // namespace zx
