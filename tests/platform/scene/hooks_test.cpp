// The frame walks only the components whose class has the hook; the order and the rules of
// a walk over every component stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace zx {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Quiet : public Behaviour {  // no per-frame hook of its own
  ZX_COMPONENT(Quiet, Behaviour)
};

class Ticker : public Behaviour {
  ZX_COMPONENT(Ticker, Behaviour)
 public:
  std::string label = "t";
  void FixedUpdate() override { Calls().push_back(label + ".Fixed"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".Late"); }
};

// Inherits the hooks of its base and declares none itself.
class DerivedTicker : public Ticker {
  ZX_COMPONENT(DerivedTicker, Ticker)
};

// A subclass without its own type declaration: the world cannot tell its hooks from its type
// and walks it for every hook.
class Undeclared : public Quiet {
 public:
  void Update() override { Calls().push_back("u.Update"); }
};

class Spawner : public Behaviour {
  ZX_COMPONENT(Spawner, Behaviour)
 public:
  int updates = 0;
  void Update() override {
    Calls().push_back("s.Update");
    if (updates++ == 0) {
      // Added during the walk: it waits for its Start, so this frame's walk passes over it.
      auto* t = gameObject().AddComponent<Ticker>();
      t->label = "new";
    }
  }
};

Routine Note(std::string text, int frames) {
  for (int i = 0; i < frames; ++i) {
    Calls().push_back(text);
    co_await NextFrame{};
  }
}

// Starts a routine on another component from inside its own routine.
class Starter : public Behaviour {
  ZX_COMPONENT(Starter, Behaviour)
 public:
  Component* other = nullptr;
  Routine Kick() {
    co_await NextFrame{};
    Calls().push_back("kick");
    other->StartRoutine(Note("other", 3));
  }
  void Start() override { StartRoutine(Kick()); }
};

class HooksTest : public testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  World world;
};

TEST_F(HooksTest, TypesKnowWhichHooksTheyOverride) {
  EXPECT_EQ(Quiet::StaticType().Hooks(), 0u);
  EXPECT_EQ(Ticker::StaticType().Hooks(), unsigned(kAllHooks));
  EXPECT_EQ(DerivedTicker::StaticType().Hooks(), unsigned(kAllHooks));
  EXPECT_EQ(Spawner::StaticType().Hooks(), unsigned(kHookUpdate));
}

TEST_F(HooksTest, HooksRunInAttachOrderWithQuietComponentsBetween) {
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Quiet>();
  o->AddComponent<Ticker>()->label = "a";
  o->AddComponent<Quiet>();
  o->AddComponent<DerivedTicker>()->label = "b";
  o->AddComponent<Undeclared>();
  o->AddComponent<Ticker>()->label = "c";
  world.Frame(0.02f);
  std::vector<std::string> want = {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "u.Update",
                                   "c.Update", "a.Late", "b.Late", "c.Late"};
  EXPECT_EQ(Calls(), want);
}

TEST_F(HooksTest, InactiveDisabledAndDestroyedComponentsAreSkipped) {
  GameObject* o = world.CreateObject("o");
  auto* a = o->AddComponent<Ticker>();
  a->label = "a";
  auto* b = o->AddComponent<Ticker>();
  b->label = "b";
  GameObject* p = world.CreateObject("p");
  p->AddComponent<Ticker>()->label = "p";
  world.Frame(0.02f);
  Calls().clear();
  a->SetEnabled(false);
  p->SetActive(false);
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"b.Fixed", "b.Update", "b.Late"}));
  Calls().clear();
  a->SetEnabled(true);
  world.Destroy(b);
  world.Frame(0.02f);  // b goes at the end of this frame
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Fixed", "a.Update", "a.Late", "a.Fixed", "a.Update", "a.Late"}));
  Calls().clear();
  p->SetActive(true);
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Fixed", "p.Fixed", "a.Update", "p.Update", "a.Late", "p.Late"}));
}

TEST_F(HooksTest, AComponentAddedDuringUpdateStartsNextFrame) {
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Spawner>();
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"s.Update"}));
  Calls().clear();
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"new.Fixed", "s.Update", "new.Update", "new.Late"}));
}

TEST_F(HooksTest, ARoutineStartedOnALaterComponentDuringTheRoutineWalkFollowsTheRules) {
  GameObject* o = world.CreateObject("o");
  auto* starter = o->AddComponent<Starter>();
  auto* later = o->AddComponent<Quiet>();
  starter->other = later;
  world.Frame(0.02f);  // Start: Kick waits a frame
  world.Frame(0.02f);  // Kick goes on and starts the other's routine, which runs its first stretch
  EXPECT_EQ(Calls(), (std::vector<std::string>{"kick", "other"}));
  world.Frame(0.02f);
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"kick", "other", "other", "other"}));
}

TEST_F(HooksTest, HierarchyRevisionChangesWithTheTreeAndNotOtherwise) {
  GameObject* o = world.CreateObject("o");
  uint64_t r = world.HierarchyRevision();
  world.Frame(0.02f);
  o->transform().localPosition = {1, 2, 3};
  o->tag = "x";
  EXPECT_EQ(world.HierarchyRevision(), r);
  GameObject* c = world.CreateObject("c", &o->transform());
  EXPECT_NE(world.HierarchyRevision(), r);
  r = world.HierarchyRevision();
  c->AddComponent<Quiet>();
  EXPECT_NE(world.HierarchyRevision(), r);
  r = world.HierarchyRevision();
  c->SetActive(false);
  EXPECT_NE(world.HierarchyRevision(), r);
  r = world.HierarchyRevision();
  c->transform().SetParent(nullptr);
  EXPECT_NE(world.HierarchyRevision(), r);
  r = world.HierarchyRevision();
  world.Destroy(c);
  EXPECT_NE(world.HierarchyRevision(), r);
}

// Systems that bring further systems into being from inside their own passes.
struct LateSystem : WorldSystem {
  static constexpr SystemKind kKind = SystemKind::Audio;
  void BeforeUpdate() override { Calls().push_back("late.Before"); }
};
template <int N>
struct MakingSystem : WorldSystem {
  static constexpr SystemKind kKind = SystemKind::Interface;
  void FixedStep(float) override { Make(); }
  void BeforeUpdate() override { Make(); }
  void AfterLateUpdate() override { Make(); }
  void Make() {
    if (made) return;
    made = true;
    // Enough new systems that the world's list has to grow while it is walked.
    World::Current()->GetSystem<MakingSystem<N + 1>>();
  }
  bool made = false;
};
template <>
struct MakingSystem<6> : WorldSystem {
  static constexpr SystemKind kKind = SystemKind::Interface;
};

TEST_F(HooksTest, ASystemMadeInsideAnotherSystemsPassJoinsTheNextPass) {
  world.GetSystem<MakingSystem<0>>();
  world.GetSystem<LateSystem>();
  for (int i = 0; i < 4; ++i) world.Frame(0.02f);
  EXPECT_NE(world.FindSystem<MakingSystem<6>>(), nullptr);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "late.Before"), 4);
}

}  // namespace
}  // namespace zx
