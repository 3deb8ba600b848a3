/*
 * Checks when and in what order a world calls the hooks of its components. A probe component
 * writes most of its hooks into one list shared by the whole process, and the tests compare that
 * list, or the probe's counters, with the expected course. The fixture gives each test a new world
 * and an empty list; the test builds objects, then moves time on by calling Frame, since nothing
 * runs between frames by itself. Labels on the probes tell several objects apart in the list. The
 * later tests cover lookups, the lists by type and what survives the clearing of a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace zx {
namespace {

// A static inside the function, so it is built at its first use and every probe appends to the
// same list. It is returned by reference, so a test that keeps the reference also sees entries
// added later.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Fixed updates are only counted and Update is logged once, so the length of the list doesn't
// depend on how many frames a test runs.
class Probe : public Behaviour {
  ZX_COMPONENT(Probe, Behaviour)
 public:
  std::string label = "p";
  int fixedCount = 0;
  int updateCount = 0;
  bool destroySelfInUpdate = false;
  GameObject* destroyOtherInUpdate = nullptr;

  void Awake() override { Log().push_back(label + ".Awake"); }
  void OnEnable() override { Log().push_back(label + ".OnEnable"); }
  void Start() override { Log().push_back(label + ".Start"); }
  void FixedUpdate() override { ++fixedCount; }
  void Update() override {
    // The old value is compared, so only the first call logs: after 30 frames updateCount is 30
    // and the list has one Update entry.
    if (updateCount++ == 0) Log().push_back(label + ".Update");
    if (destroySelfInUpdate) World::Current()->Destroy(&gameObject());
    if (destroyOtherInUpdate) {
      World::Current()->Destroy(destroyOtherInUpdate);
      // Asked for once only; the object is gone after this frame, and the pointer must not be used
      // in the next one.
      destroyOtherInUpdate = nullptr;
    }
  }
  void OnDisable() override { Log().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public testing::Test {
 protected:
  // Empties the list before the test body, so entries from an earlier test can't count in this
  // one.
  void SetUp() override { Log().clear(); }
  World world;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  GameObject* o = world.CreateObject("A");
  auto* p = o->AddComponent<Probe>();
  // No frame has run yet: both entries come from AddComponent itself, while Start waits for the
  // first frame and precedes Update there.
  EXPECT_EQ(Log(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  world.Frame(1.0f / 60);
  EXPECT_EQ(Log(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
  EXPECT_EQ(p->updateCount, 1);
}

TEST_F(LifecycleTest, FixedUpdatesFollowTheAccumulatedFrameTime) {
  auto* p = world.CreateObject("A")->AddComponent<Probe>();
  struct Case { float frame; int frames; int fixed; };
  // 0.02 s steps: 60 frames of 1/60 s are one second, fifty steps.
  const Case cases[] = {{1.0f / 60, 60, 50}, {0.02f, 10, 10}, {0.05f, 4, 10}, {0.01f, 10, 5}};
  for (const Case& c : cases) {
    p->fixedCount = 0;
    for (int i = 0; i < c.frames; ++i) world.Frame(c.frame);
    // One step either way is allowed, because time left over from the case before carries on and
    // the sums are rounded. Four frames of 0.05 s, for example, make 0.2 s, or ten steps.
    EXPECT_NEAR(p->fixedCount, c.fixed, 1) << "frame " << c.frame;
  }
  // A long stall does not turn into an unbounded burst of steps.
  p->fixedCount = 0;
  // Five seconds would be 250 steps of 0.02 s if nothing capped them.
  world.Frame(5.0f);
  EXPECT_LE(p->fixedCount, World::kMaxFixedStepsPerFrame);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedUpdateButNotUpdate) {
  auto* p = world.CreateObject("A")->AddComponent<Probe>();
  Time::SetTimeScale(0);
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(p->fixedCount, 0);
  EXPECT_EQ(p->updateCount, 30);
  EXPECT_FLOAT_EQ(Time::Now(), 0.0f);
  // Thirty frames of 1/60 s are half a second of real time, while game time is scaled by zero and
  // stands still.
  EXPECT_NEAR(Time::Realtime(), 0.5f, 1e-4);
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  GameObject* victim = world.CreateObject("Victim");
  victim->AddComponent<Probe>()->label = "v";
  GameObject* child = world.CreateObject("Child", &victim->transform());
  child->AddComponent<Probe>()->label = "c";
  auto* killer = world.CreateObject("Killer")->AddComponent<Probe>();
  killer->label = "k";
  killer->destroyOtherInUpdate = victim;
  // The handle notices the death of its object and then tests false, which a plain pointer can't
  // do.
  Ref<GameObject> handle(victim);
  world.Frame(1.0f / 60);
  EXPECT_FALSE(handle);
  EXPECT_EQ(world.Find("Victim"), nullptr);
  auto& log = Log();
  // Gives the index of an entry's first occurrence, so order can be compared without fixing the
  // whole list. A text that isn't there gives the size of the list.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  EXPECT_LT(pos("v.OnDisable"), pos("v.OnDestroy"));
  EXPECT_LT(pos("c.OnDisable"), pos("c.OnDestroy"));
  EXPECT_LT(pos("k.Update"), pos("v.OnDestroy"));
  // Only the killer is left: the child goes with its parent although destruction was asked for the
  // parent alone.
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, SelfDestroyInUpdateRunsHooksOnce) {
  auto* p = world.CreateObject("A")->AddComponent<Probe>();
  p->destroySelfInUpdate = true;
  world.Frame(1.0f / 60);
  // The flag is still set, so a probe that got another Update here would ask for its destruction
  // again.
  world.Frame(1.0f / 60);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "p.OnDestroy"), 1);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationEnablesThem) {
  GameObject* root = world.CreateObject("Root");
  GameObject* kid = world.CreateObject("Kid", &root->transform());
  kid->AddComponent<Probe>()->label = "k";
  // Drops the entries made by creation, so the list compared below holds only what the two
  // SetActive calls cause.
  Log().clear();
  root->SetActive(false);
  EXPECT_FALSE(kid->ActiveInHierarchy());
  // The child's own flag stays true; only the state derived from its parents changes, which is why
  // turning the root on again is enough.
  EXPECT_TRUE(kid->ActiveSelf());
  EXPECT_EQ(world.Find("Kid"), nullptr);
  root->SetActive(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"k.OnDisable", "k.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentsOnInactiveObjectsWaitForActivationToAwake) {
  GameObject* o = world.CreateObject("Sleeper");
  o->SetActive(false);
  o->AddComponent<Probe>();
  world.Frame(1.0f / 60);
  EXPECT_TRUE(Log().empty());
  // Activation brings the Awake and OnEnable that were held back, and the frame after it brings
  // Start and Update.
  o->SetActive(true);
  world.Frame(1.0f / 60);
  EXPECT_EQ(Log(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(LifecycleTest, FindsSeeOnlyActiveObjects) {
  GameObject* a = world.CreateObject("Coin");
  a->tag = "dollar";
  GameObject* b = world.CreateObject("Coin2");
  b->tag = "dollar";
  b->SetActive(false);
  EXPECT_EQ(world.FindAllWithTag("dollar").size(), 1u);
  EXPECT_EQ(world.FindWithTag("dollar"), a);
  EXPECT_EQ(world.Find("Coin2"), nullptr);
}

// The list of a type is kept between asks; every change to what it holds must show.
TEST_F(LifecycleTest, ObjectsOfATypeFollowMadeDeactivatedAndDestroyedObjects) {
  GameObject* parent = world.CreateObject("Parent");
  auto* a = parent->AddComponent<Probe>();
  EXPECT_EQ(world.FindObjectsOfType<Probe>(), std::vector<Probe*>{a});
  GameObject* child = world.CreateObject("Child", &parent->transform());
  auto* b = child->AddComponent<Probe>();
  EXPECT_EQ(world.FindObjectsOfType<Probe>(), (std::vector<Probe*>{a, b}));
  parent->SetActive(false);
  EXPECT_TRUE(world.FindObjectsOfType<Probe>().empty()) << "a parent's deactivation hides its children";
  parent->SetActive(true);
  // Passes the component, not its object, so the parent lives on and b with it.
  world.Destroy(a);
  EXPECT_EQ(world.FindObjectsOfType<Probe>(), std::vector<Probe*>{b}) << "gone once destruction is asked";
  world.Frame(0.02f);
  // Moved out first, since destroying the parent would take the child and b along.
  child->transform().SetParent(nullptr, false);
  world.DestroyImmediate(parent);
  EXPECT_EQ(world.FindObjectsOfType<Probe>(), std::vector<Probe*>{b});
  EXPECT_EQ(world.FindObjectsOfType<Behaviour>(), std::vector<Behaviour*>{b}) << "a base type has its own list";
}

TEST_F(LifecycleTest, KeptObjectsSurviveClearingTheScene) {
  GameObject* hub = world.CreateObject("Hub");
  world.CreateObject("Child", &hub->transform());
  // Only the root is marked; the child is kept because it hangs below it.
  world.DontDestroyOnLoad(hub);
  world.CreateObject("Level");
  world.ClearScene();
  EXPECT_NE(world.Find("Hub"), nullptr);
  EXPECT_NE(world.Find("Hub/Child"), nullptr);
  EXPECT_EQ(world.Find("Level"), nullptr);
}

}  // namespace
}  // namespace zx
