// Destruction asked for several objects of one tree, or from the hooks of an object on its way
// out, frees each object once, however the requests overlap with a scene change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"

namespace zx {
namespace {

// Names in the order their OnDestroy ran. The list outlives the worlds, so calls made while a
// world is torn down are still seen; each case clears it first.
std::vector<std::string>& Destroyed() {
  static std::vector<std::string> names;
  return names;
}

// What an object's OnDestroy does besides saying it ran, by object name.
std::map<std::string, std::function<void(World&)>>& OnDestroyDoes() {
  static std::map<std::string, std::function<void(World&)>> actions;
  return actions;
}

class Part : public Behaviour {
  ZX_COMPONENT(Part, Behaviour)
 public:
  // The name is recorded before the extra action runs, since that action may destroy this very
  // object.
  void OnDestroy() override {
    Destroyed().push_back(gameObject().name);
    auto it = OnDestroyDoes().find(gameObject().name);
    if (it != OnDestroyDoes().end()) it->second(gameObject().world());
  }
};

// Parent/Child/Grandchild and a second root, Other; the next scene holds Fresh.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Parent", "components": [{"type": "Part"}], "children": [
    {"name": "Child", "components": [{"type": "Part"}], "children": [
      {"name": "Grandchild", "components": [{"type": "Part"}]}]}]},
  {"name": "Other", "components": [{"type": "Part"}]}
]})";
// Fresh has a name that Level doesn't use, so finding it proves the change of scene happened.
constexpr const char* kNext = R"({"objects": [{"name": "Fresh", "components": [{"type": "Part"}]}]})";

// What happens while destruction requests are still pending: a load at once, a load requested for
// the end of the frame, or the end of the world itself.
enum class Change { LoadNow, LoadAtEndOfFrame, WorldGoes };

// One scenario: the requests made from outside, the destruction done inside hooks, and the change
// that follows them.
struct Case {
  const char* what;
  std::vector<std::string> destroy;  // paths, "!" before one asks for its Part instead
  std::map<std::string, std::string> hookDestroysNow;  // object -> path it destroys at once
  Change change;
};

class DestructionTest : public testing::Test {
 protected:
  // Part must be registered before a level loads, because the scene files refer to it by type
  // name. The content root then points at the temporary folder, where the name Level leads to
  // scenes/Level.json.
  void SetUp() override {
    TypeRegistry::Register<Part>();
    RegisterSceneTypes();
    log::SetQuiet(true);
    std::filesystem::create_directories(dir.path() / "scenes");
    test::WriteFile(dir.path() / "scenes" / "Level.json", kLevel);
    test::WriteFile(dir.path() / "scenes" / "Next.json", kNext);
    paths::SetContentRoot(dir.path());
  }
  // The content root, the hook actions and the log's quiet flag are shared by the process, so they
  // are put back for the tests that follow.
  void TearDown() override {
    paths::SetContentRoot({});
    OnDestroyDoes().clear();
    log::SetQuiet(false);
  }

  test::TempDir dir;
};

TEST_F(DestructionTest, OverlappingRequestsDuringASceneChangeFreeEachObjectOnce) {
  const std::vector<std::string> everyone = {"Child", "Grandchild", "Other", "Parent"};  // sorted
  const Case cases[] = {
      {"child, then parent", {"Parent/Child", "Parent"}, {}, Change::LoadNow},
      {"parent, then child", {"Parent", "Parent/Child"}, {}, Change::LoadNow},
      {"parent, then grandchild", {"Parent", "Parent/Child/Grandchild"}, {}, Change::LoadNow},
      {"a grandchild's part, then the parent", {"!Parent/Child/Grandchild", "Parent"}, {}, Change::LoadNow},
      {"a child's part, as the world goes", {"!Parent/Child"}, {}, Change::WorldGoes},
      {"parent, then child, loaded at the frame's end", {"Parent", "Parent/Child"}, {}, Change::LoadAtEndOfFrame},
      {"child, then parent, loaded at the frame's end", {"Parent/Child", "Parent"}, {}, Change::LoadAtEndOfFrame},
      {"parent, then child, as the world goes", {"Parent", "Parent/Child"}, {}, Change::WorldGoes},
      {"child, then parent, as the world goes", {"Parent/Child", "Parent"}, {}, Change::WorldGoes},
      {"the parent's hook destroys its child at once", {}, {{"Parent", "Parent/Child"}}, Change::LoadNow},
      {"the grandchild's hook destroys the parent at once", {}, {{"Grandchild", "Parent"}}, Change::LoadNow},
      {"a hook destroys another root at once", {}, {{"Child", "Other"}}, Change::LoadNow},
      {"a hook destroys its own object at once", {}, {{"Child", "Parent/Child"}}, Change::WorldGoes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Destroyed().clear();
    OnDestroyDoes().clear();
    // Declared outside the block below so the records outlast the world. Their object pointer can
    // then be read after the objects themselves are gone.
    std::map<std::string, std::shared_ptr<ObjectLife>> lives;
    {
      // The world ends with this block, before the results are compared. For WorldGoes that ending
      // is the change under test.
      World world;
      Status loaded = world.Scenes().LoadNow("Level");
      ASSERT_TRUE(loaded) << loaded.error();
      for (const char* path : {"Parent", "Parent/Child", "Parent/Child/Grandchild", "Other"}) {
        lives[path] = world.Find(path)->Life();
      }
      for (const auto& [object, path] : c.hookDestroysNow) {
        // Found now: by the time the hook runs, the target may already be on its way out.
        GameObject* target = world.Find(path);
        // The raw pointer is used on purpose: DestroyImmediate has to cope with a target already
        // being destroyed, as when Child's hook destroys Child.
        OnDestroyDoes()[object] = [target](World& w) { w.DestroyImmediate(target); };
      }
      // All targets are looked up before the first request, so no request can affect a later
      // lookup.
      std::vector<Object*> doomed;
      for (const std::string& path : c.destroy) {
        // "!Parent/Child" asks for the Part on Parent/Child; without the mark the object itself is
        // destroyed.
        bool part = path.front() == '!';
        GameObject* o = world.Find(part ? path.substr(1) : path);
        ASSERT_NE(o, nullptr) << path;
        doomed.push_back(part ? static_cast<Object*>(o->GetComponent<Part>()) : o);
      }
      // Destroy only queues the object, so the requests are still open when the scene changes
      // below.
      for (Object* o : doomed) world.Destroy(o);
      if (c.change == Change::LoadNow) {
        ASSERT_TRUE(world.Scenes().LoadNow("Next"));
      }
      if (c.change == Change::LoadAtEndOfFrame) {
        world.Scenes().LoadScene("Next");
        // One frame has to carry out both the queued destructions and the requested load.
        world.Frame(1.0f / 60);
      }
      if (c.change != Change::WorldGoes) {
        EXPECT_NE(world.Find("Fresh"), nullptr);
        // Only Fresh may remain; a count above 1 would mean something from Level survived the
        // change.
        EXPECT_EQ(world.ObjectCount(), 1u);
      }
    }
    std::vector<std::string> destroyed = Destroyed();
    std::sort(destroyed.begin(), destroyed.end());
    std::vector<std::string> expected = everyone;
    // Fresh dies with the world at the end of the block, so its name is expected too. Index 1
    // keeps the list sorted, between Child and Grandchild. With WorldGoes the second scene never
    // loads.
    if (c.change != Change::WorldGoes) expected.insert(expected.begin() + 1, "Fresh");
    // Comparing whole sorted lists catches both faults: a hook run twice repeats a name, and a
    // skipped one leaves a gap. Order among the objects isn't checked.
    EXPECT_EQ(destroyed, expected) << "each object's OnDestroy runs once";
    for (const auto& [path, life] : lives) EXPECT_EQ(life->object, nullptr) << path << " is freed";
  }
}

}  // namespace
}  // namespace zx
