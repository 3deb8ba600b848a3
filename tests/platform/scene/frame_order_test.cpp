// Systems run in the frame's fixed order whatever order a world happened to create them in,
// around the behaviours' hooks of the same phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace zx {
namespace {

// The shared log that systems and behaviours both write to, so that their relative order can be
// compared in one list.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Each kind gives a separate class, so GetSystem, which looks systems up by type, creates one
// recorder per kind in the same world.
template <SystemKind K>
class Recorder : public WorldSystem {
 public:
  static constexpr SystemKind kKind = K;
  static std::string Name() {
    switch (K) {
      case SystemKind::Physics: return "physics";
      case SystemKind::Interface: return "interface";
      case SystemKind::Navigation: return "navigation";
      case SystemKind::Particles: return "particles";
      case SystemKind::Tweens: return "tweens";
      case SystemKind::Audio: return "audio";
    }
    // Reached only for a kind the switch doesn't list; such a system would show up in the log as
    // "?".
    return "?";
  }
  void FixedStep(float) override { Calls().push_back(Name() + ".FixedStep"); }
  void BeforeUpdate() override { Calls().push_back(Name() + ".BeforeUpdate"); }
  void AfterLateUpdate() override { Calls().push_back(Name() + ".AfterLateUpdate"); }
};

class Hooks : public Behaviour {
  ZX_COMPONENT(Hooks, Behaviour)
 public:
  void FixedUpdate() override { Calls().push_back("b.FixedUpdate"); }
  void Update() override { Calls().push_back("b.Update"); }
  void LateUpdate() override { Calls().push_back("b.LateUpdate"); }
};

// Creates the system on the first request. The letters are initials except r, which means
// particles because p is taken by physics.
void Add(World& world, char which) {
  switch (which) {
    case 'p': world.GetSystem<Recorder<SystemKind::Physics>>(); break;
    case 'i': world.GetSystem<Recorder<SystemKind::Interface>>(); break;
    case 'n': world.GetSystem<Recorder<SystemKind::Navigation>>(); break;
    case 'r': world.GetSystem<Recorder<SystemKind::Particles>>(); break;
    case 't': world.GetSystem<Recorder<SystemKind::Tweens>>(); break;
    case 'a': world.GetSystem<Recorder<SystemKind::Audio>>(); break;
  }
}

// Phase("FixedStep", {"physics", "audio"}) gives "physics.FixedStep", "audio.FixedStep", the form
// in which Recorder logs.
std::vector<std::string> Phase(const std::string& phase, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) out.push_back(n + "." + phase);
  return out;
}

TEST(FrameOrder, SystemsRunInTheTablesOrderWhateverTheyWereCreatedIn) {
  const std::vector<std::string> all = {"physics", "interface", "navigation", "particles", "tweens", "audio"};
  // Each string holds all six letters once, so only the order of creation differs between rounds.
  for (const std::string created : {"pinrta", "atnrip", "taiprn", "nriapt"}) {
    World world;
    world.CreateObject("B")->AddComponent<Hooks>();
    for (char c : created) Add(world, c);
    world.Frame(0.0f);  // Start runs; no fixed step is due yet
    Calls().clear();
    // 0.02 s makes exactly one fixed step due, so each FixedStep entry is expected once.
    world.Frame(0.02f);

    // The behaviour's FixedUpdate comes before the systems' FixedStep. BeforeUpdate and
    // AfterLateUpdate enclose its Update and LateUpdate.
    std::vector<std::string> expected = {"b.FixedUpdate"};
    auto append = [&](const std::vector<std::string>& v) { expected.insert(expected.end(), v.begin(), v.end()); };
    append(Phase("FixedStep", all));
    append(Phase("BeforeUpdate", all));
    append({"b.Update", "b.LateUpdate"});
    append(Phase("AfterLateUpdate", all));
    EXPECT_EQ(Calls(), expected) << "created in the order " << created;
  }
}

TEST(FrameOrder, ASystemAddedMidwayTakesItsPlaceAmongTheOthers) {
  World world;
  Add(world, 'a');
  Add(world, 'p');
  world.Frame(0.0f);
  // Created last, after a frame has already run with the other two, yet it must run between
  // physics and audio.
  Add(world, 'i');
  Calls().clear();
  // No time passes, so no fixed step is due and only the two per-frame phases are logged.
  world.Frame(0.0f);
  const std::vector<std::string> names = {"physics", "interface", "audio"};
  std::vector<std::string> expected = Phase("BeforeUpdate", names);
  for (const std::string& s : Phase("AfterLateUpdate", names)) expected.push_back(s);
  EXPECT_EQ(Calls(), expected);
}

}  // namespace
}  // namespace zx
