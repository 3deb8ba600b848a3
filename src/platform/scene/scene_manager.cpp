#include "platform/scene/scene_manager.h"

#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace zx {

namespace {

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

}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
  for (Pending& p : pending_) {
    if (p.parsed.valid()) p.parsed.wait();
  }
}

Status SceneManager::LoadBuildList(const std::filesystem::path& file) {
  auto parsed = ParseJsonFile(file);
  if (!parsed) return Status::Fail(parsed.error());
  const Json& j = parsed.value();
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    return Status::Fail(file.string() + ": expected {\"scenes\": [names...]}");
  }
  std::vector<std::string> names;
  for (const Json& n : j["scenes"]) {
    if (!n.is_string()) return Status::Fail(file.string() + ": scenes: every entry must be a name");
    names.push_back(n.get<std::string>());
  }
  buildList_ = std::move(names);
  return Status::Ok();
}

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

Status SceneManager::Activate(const std::string& name, const Json& content) {
  world_.ClearScene();
  world_.SetCurrentSceneId(nextSceneId_++);
  Time::Mutable().levelLoadAt = Time::Mutable().now;
  activeName_ = name;
  auto built = BuildObjects(world_, content["objects"], {FileOf(name).string(), nullptr});
  if (!built) return Status::Fail(built.error());
  int index = IndexOf(name);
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
  auto op = LoadSceneAsync(name);
  // A plain load does not wait for the background: it takes effect at the end of this frame.
  pending_.back().framesWaited = -1;
  (void)op;
}

void SceneManager::LoadScene(int index) { LoadScene(NameOf(index)); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  Pending p;
  p.name = name;
  p.op = op;
  if (name.empty() || name.find("..") != std::string::npos) {
    p.parsed = std::async(std::launch::deferred, [name] { return Result<Json>::Fail("scene '" + name + "': bad name"); });
  } else {
    p.parsed = std::async(std::launch::async, ParseScene, FileOf(name));
  }
  pending_.push_back(std::move(p));
  return op;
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
  bool immediate = p.framesWaited < 0;
  if (!immediate) {
    ++p.framesWaited;
    bool ready = p.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                 p.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::deferred;
    if (!ready) {
      p.op->progress_ = std::min(0.85f, 0.1f * static_cast<float>(p.framesWaited));
      return;
    }
    p.op->progress_ = 0.9f;
    if (!p.op->allowSceneActivation) return;
  }
  Pending done = std::move(pending_.front());
  pending_.erase(pending_.begin());
  auto parsed = done.parsed.get();
  Status s = parsed ? Activate(done.name, parsed.value()) : Status::Fail(parsed.error());
  if (!s) {
    done.op->error_ = s.error();
    log::Error("scene " + done.name + ": " + s.error());
  }
  done.op->progress_ = 1.0f;
  done.op->done_ = true;
}

}  // namespace zx
