/*
 * Checks how scenes and prefabs written as JSON become objects in a world, and how objects are
 * copied. The fixture registers the component types and points the content root at a temporary
 * folder; a test writes its files there and loads them by name through the world's scene manager.
 * Loads can happen at once, at the end of a frame or over several frames, and the tests look at
 * the world before and after. Content root, prefab library and the log's quiet flag are shared by
 * the process, so they are set before each test and put back after it.
 */
#include <gtest/gtest.h>

#include "platform/scene/register.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"

namespace zx {

enum class Mood { ECalm, EAngry };
// Lists the names in the order of the enumerators. These are the texts a scene file uses: "EAngry"
// is accepted, while "EHappy" makes the load fail.
ZX_ENUM_NAMES(Mood, "ECalm", "EAngry")

namespace {

// Carries fields of many kinds so that one type can try out the reader. Several defaults are not
// zero, which tells a field the file left out from one that was cleared.
class Tuned : public Behaviour {
  ZX_COMPONENT(Tuned, Behaviour)
 public:
  float mass = 1000;
  int gears = 5;
  bool nitro = false;
  std::string label = "car";
  Vector3 offset{0.5f, 1.75f, -7};
  Color paint = Color::White();
  Mood mood = Mood::ECalm;
  std::vector<float> ratios = {3.2f, 2.1f};
  Ref<GameObject> target;
  Ref<Tuned> buddy;
  // Stays -1 until Awake has run, then holds 1 if the target was already set and 0 if not. It
  // isn't listed in Describe, so it is no key for a scene file.
  int awakeSawTarget = -1;

  // The texts are the keys a scene file may use for this component; one that isn't listed, such as
  // "masss", is refused as an unknown field.
  static void Describe(TypeBuilder<Tuned>& t) {
    t.Field("mass", &Tuned::mass).Field("gears", &Tuned::gears).Field("nitro", &Tuned::nitro)
        .Field("label", &Tuned::label).Field("offset", &Tuned::offset).Field("paint", &Tuned::paint)
        .Field("mood", &Tuned::mood).Field("ratios", &Tuned::ratios).Field("target", &Tuned::target)
        .Field("buddy", &Tuned::buddy);
  }
  void Awake() override { awakeSawTarget = target ? 1 : 0; }
};

class SceneFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before a load, because components are made from their type names and an unknown
    // name ends the load with an error.
    TypeRegistry::Register<Tuned>();
    RegisterSceneTypes();
    log::SetQuiet(true);
    std::filesystem::create_directories(dir.path() / "scenes");
    std::filesystem::create_directories(dir.path() / "prefabs");
    paths::SetContentRoot(dir.path());
    PrefabLibrary::Forget();
  }
  void TearDown() override {
    // The folder belongs to this one test, so neither the content root nor a remembered prefab may
    // carry over into the next.
    paths::SetContentRoot({});
    PrefabLibrary::Forget();
    log::SetQuiet(false);
  }
  void Write(const std::string& rel, const std::string& text) { test::WriteFile(dir.path() / rel, text); }

  // Declared ahead of the world and therefore destroyed after it.
  test::TempDir dir;
  World world;
};

TEST_F(SceneFileTest, FieldsReadEveryKindAndDefaultsStay) {
  // Car refers to Ramp, which comes later in the file. The reference can be resolved only once
  // both objects exist, and Awake has to wait until then.
  Write("scenes/S.json", R"({"objects": [
    {"name": "Car", "tag": "car", "layer": "Ignore Raycast", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Tuned", "mass": 900.5, "gears": 6, "nitro": true, "label": "x",
                     "paint": "#ff9f1c", "mood": "EAngry", "ratios": [1, 2, 3], "target": {"ref": "/Ramp"}}]},
    {"name": "Ramp", "components": [{"type": "Tuned"}]}
  ]})");
  ASSERT_TRUE(world.Scenes().LoadNow("S"));
  GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag, "car");
  EXPECT_EQ(car->layer, kIgnoreRaycastLayer);
  // A turn of 90 degrees about y takes forward from +z to +x.
  EXPECT_NEAR(car->transform().Forward().x, 1.0f, 1e-5f);
  auto* t = car->GetComponent<Tuned>();
  EXPECT_FLOAT_EQ(t->mass, 900.5f);
  EXPECT_EQ(t->gears, 6);
  EXPECT_TRUE(t->nitro);
  EXPECT_EQ(t->mood, Mood::EAngry);
  EXPECT_EQ(t->ratios, (std::vector<float>{1, 2, 3}));
  // The first pair of "#ff9f1c" is ff, 255 of 255, so red is 1.
  EXPECT_NEAR(t->paint.r, 1.0f, 1e-6f);
  EXPECT_EQ(t->target.Get(), world.Find("Ramp"));
  EXPECT_EQ(t->awakeSawTarget, 1) << "references resolve before Awake";
  // Ramp's component gives no fields in the file and keeps the values of its member initializers.
  EXPECT_FLOAT_EQ(world.Find("Ramp")->GetComponent<Tuned>()->mass, 1000.0f);
  EXPECT_EQ(world.Find("Ramp")->GetComponent<Tuned>()->offset, (Vector3{0.5f, 1.75f, -7}));
}

TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndExtraParts) {
  Write("prefabs/car.json", R"({"root": {"name": "Car", "components": [{"type": "Tuned", "mass": 1200}],
    "children": [{"name": "WheelFL", "components": [{"type": "Tuned", "label": "wheel"}]}]}})");
  // The override keys are paths from the prefab's root: "." is the root itself and "WheelFL" its
  // child. The mass of the root is 1000 by default, 1200 in the prefab and 800 after the override.
  Write("scenes/S.json", R"({"objects": [
    {"prefab": "car", "name": "Player", "position": [0, 1, 0],
     "overrides": {".": {"Tuned": {"mass": 800}}, "WheelFL": {"Tuned": {"gears": 2, "buddy": {"ref": ".."}}}},
     "children": [{"name": "Extra"}]}
  ]})");
  ASSERT_TRUE(world.Scenes().LoadNow("S"));
  GameObject* p = world.Find("Player");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->GetComponent<Tuned>()->mass, 800);
  auto* wheel = world.Find("Player/WheelFL")->GetComponent<Tuned>();
  // An override changes single fields: the wheel gets its gears from the scene but keeps the label
  // from the prefab.
  EXPECT_EQ(wheel->label, "wheel");
  EXPECT_EQ(wheel->gears, 2);
  // The path ".." starts at the wheel and ends at an object, while buddy refers to a component, so
  // the Tuned on that object is taken.
  EXPECT_EQ(wheel->buddy.Get(), p->GetComponent<Tuned>());
  EXPECT_NE(world.Find("Player/Extra"), nullptr);
}

TEST_F(SceneFileTest, BadFilesNameFileObjectAndKeyAndLeaveNothingBehind) {
  struct Case { const char* body; const char* mentions; };
  const Case cases[] = {
      {R"({"objects": [{"name": "Car", "components": [{"type": "Tuned", "masss": 1}]}]})", "/Car: Tuned.masss: unknown field"},
      {R"({"objects": [{"name": "Car", "components": [{"type": "Tuned", "mass": "heavy"}]}]})", "/Car: Tuned.mass: expected a number"},
      {R"({"objects": [{"name": "Car", "components": [{"type": "Rocket"}]}]})", "unknown type Rocket"},
      {R"({"objects": [{"name": "Car", "colour": 1}]})", "colour: unknown key"},
      {R"({"objects": [{"name": "Car", "components": [{"type": "Tuned", "target": {"ref": "/Nowhere"}}]}]})", "no object at /Nowhere"},
      {R"({"objects": [{"name": "Car", "components": [{"type": "Tuned", "mood": "EHappy"}]}]})", "Tuned.mood: expected a member name"},
      {R"({"objects": [{"prefab": "missing"}]})", "prefab missing"},
      {R"({"objects": [ )", "not valid JSON"},
      {R"({"objects": [], "extra": 1})", "extra: unknown key"},
  };
  // Gives each failure something to spare: one object called Old and the active name Good, both
  // checked after every bad load.
  Write("scenes/Good.json", R"({"objects": [{"name": "Old"}]})");
  ASSERT_TRUE(world.Scenes().LoadNow("Good"));
  for (const Case& c : cases) {
    Write("scenes/Bad.json", c.body);
    Status s = world.Scenes().LoadNow("Bad");
    EXPECT_FALSE(s) << c.body;
    EXPECT_NE(s.error().find("Bad.json"), std::string::npos) << s.error();
    // Only a part of the message is compared, so the rest of its wording may change without
    // breaking a case.
    EXPECT_NE(s.error().find(c.mentions), std::string::npos) << s.error();
    EXPECT_EQ(world.ObjectCount(), 1u) << c.body;
    EXPECT_NE(world.Find("Old"), nullptr) << "the old scene stays";
    EXPECT_EQ(world.Scenes().ActiveName(), "Good");
  }
}

TEST_F(SceneFileTest, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopies) {
  GameObject* car = world.CreateObject("Car");
  auto* body = car->AddComponent<Tuned>();
  body->mass = 777;
  GameObject* wheel = world.CreateObject("Wheel", &car->transform());
  auto* w = wheel->AddComponent<Tuned>();
  // This reference points inside the tree to be copied, the one in body points out of it; copying
  // must treat the two differently.
  w->target = car;
  GameObject* outside = world.CreateObject("Outside");
  body->target = outside;

  GameObject* copy = world.Instantiate(*car, Vector3{5, 0, 0}, Quaternion::Identity());
  EXPECT_EQ(copy->name, "Car(Clone)");
  EXPECT_FLOAT_EQ(copy->GetComponent<Tuned>()->mass, 777);
  EXPECT_EQ(copy->transform().Position(), (Vector3{5, 0, 0}));
  auto* copiedWheel = copy->transform().Find("Wheel")->gameObject().GetComponent<Tuned>();
  // A reference copied as it stood would still lead from the new wheel to the old car.
  EXPECT_EQ(copiedWheel->target.Get(), copy);
  EXPECT_EQ(copy->GetComponent<Tuned>()->target.Get(), outside);
}

TEST_F(SceneFileTest, BackgroundLoadWaitsForActivationAndReportsProgress) {
  Write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
  Write("scenes/B.json", R"({"objects": [{"name": "InB", "components": [{"type": "Tuned"}]}]})");
  world.Scenes().SetBuildList({"A", "B"});
  // Loads by place in the build list, where 0 is A.
  ASSERT_TRUE(world.Scenes().LoadNow(0));
  EXPECT_EQ(world.Scenes().ActiveIndex(), 0);

  auto op = world.Scenes().LoadSceneAsync("B");
  // Holds back the switch of scenes: progress stops at 0.9 and the old scene stays until this is
  // set to true.
  op->allowSceneActivation = false;
  float last = -1;
  // How many frames the load takes isn't fixed, so the loop ends at 0.9; the bound of 200 keeps a
  // stuck load from running forever.
  for (int i = 0; i < 200 && op->Progress() < 0.9f; ++i) {
    world.Frame(1.0f / 60);
    EXPECT_GE(op->Progress(), last);
    last = op->Progress();
  }
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  // Further frames must change nothing while activation is held back.
  for (int i = 0; i < 5; ++i) world.Frame(1.0f / 60);
  EXPECT_FALSE(op->IsDone());
  EXPECT_NE(world.Find("InA"), nullptr);

  op->allowSceneActivation = true;
  world.Frame(1.0f / 60);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(world.Find("InA"), nullptr);
  EXPECT_NE(world.Find("InB"), nullptr);
  EXPECT_EQ(world.Scenes().ActiveName(), "B");
  // B was loaded by name, yet its index is its place in the build list.
  EXPECT_EQ(world.Scenes().ActiveIndex(), 1);
  EXPECT_EQ(world.Scenes().SceneCount(), 2);
}

TEST_F(SceneFileTest, PlainLoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  Write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
  GameObject* hub = world.CreateObject("Hub");
  world.DontDestroyOnLoad(hub);
  int loads = 0;
  // Adds 1 for A and 0 for another name.
  world.Scenes().sceneLoaded.push_back([&](const std::string& name, int) { loads += name == "A"; });
  world.Scenes().LoadScene("A");
  EXPECT_EQ(world.Find("InA"), nullptr);
  world.Frame(1.0f / 60);
  EXPECT_NE(world.Find("InA"), nullptr);
  EXPECT_NE(world.Find("Hub"), nullptr);
  EXPECT_EQ(loads, 1);
  world.Scenes().ReloadActive();
  world.Frame(1.0f / 60);
  // Objects given no tag are found as "Untagged", so this counts Hub and the new InA. If the
  // reload left the old InA in place, it would be 3.
  EXPECT_EQ(world.FindAllWithTag("Untagged").size(), 2u);
}

}  // namespace
}  // namespace zx
