/*
 * Feeds small hand-written layouts to the course builder and checks the resulting road surfaces,
 * placed props, line speeds and error texts. The helpers form a chain: pieces are made as JSON,
 * wrapped in a layout and built into a Course, whose placed entries are then looked up by prefab.
 * Tests that stop at the Course need no world, while those on PropsTest spawn it or load it from a
 * scene file into the fixture's world. One test points the shared content root at a temporary
 * folder and must put it back before its first assertion.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "levels/level_catalogue.h"
#include "props_fixture.h"
#include "world/course/course.h"
#include "world/course/course_scene.h"
#include "world/course/prop_pieces.h"
#include "world/level_session.h"

namespace zx::test {
namespace {

using nlohmann::json;

json Layout(json pieces) { return {{"pieces", pieces}}; }
json Flat(float length) { return {{"type", "flat"}, {"length", length}}; }
// The type and name are written last, so they win over the same keys in the settings. A piece
// without settings starts from an empty object, not from null.
json Prop(const std::string& name, json settings = json::object()) {
  settings["type"] = "prop";
  settings["name"] = name;
  return settings;
}

// A failed build is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller then gets an empty course and carries on, so tests assert the number of
// surfaces before they index into them.
course::Course Build(json pieces) {
  auto c = course::BuildCourse(Layout(std::move(pieces)));
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.take() : course::Course{};
}

// Finds the nth placed entry of a prefab, counting from zero in placing order, or null. The count
// drops only on a match, because && skips nth-- for other prefabs: with nth 1 the first match
// lowers it to 0 and the second is returned. The pointer looks into the course and is good only
// while that course lives.
const json* Placed(const course::Course& c, const std::string& prefab, size_t nth = 0) {
  for (const json& e : c.placed) {
    if (e.value("prefab", std::string()) == prefab && nth-- == 0) return &e;
  }
  return nullptr;
}

// The entry must have a position of three numbers, since operator[] on a const json does not check
// for a missing key.
Vector3 At(const json& e) { return {e["position"][0].get<float>(), e["position"][1].get<float>(), e["position"][2].get<float>()}; }

// A prop stands at the pen, moved by its own offsets, with its settings on its parts; the road
// goes on from where it was.
TEST(PropPieces, APropStandsAtThePenWithItsSettingsAndTheRoadGoesOn) {
  course::Course c = Build(json::array({Flat(20), Prop("ExplodingBarrel", {{"x", -5}, {"z", 2}, {"destroyTheObject", false}}),
                                        Prop("Train", {{"acceleratingTrain", false}, {"defaultHighspeed", 12}}),
                                        Flat(10), {{"type", "finish"}}}));
  const json* barrel = Placed(c, "world/exploding_barrel");
  ASSERT_NE(barrel, nullptr);
  // The pen is at 20 after the flat, so an x offset of -5 gives 15. The train below has no offsets
  // and stays at x 20.
  EXPECT_EQ(At(*barrel), Vector3(15, 0, 2));
  // Settings are filed under the component that reads them, which need not share the prop's name:
  // the train's go to TrainForceScript.
  EXPECT_EQ((*barrel)["overrides"]["."]["ExplodingBarrel"]["destroyTheObject"], false);
  const json* train = Placed(c, "world/train");
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(At(*train), Vector3(20, 0, 12)) << "a train stands on its line behind the road";
  EXPECT_EQ((*train)["rotation"][1], 90) << "facing along the course";
  EXPECT_EQ((*train)["overrides"]["."]["TrainForceScript"]["acceleratingTrain"], false);
  EXPECT_EQ((*train)["overrides"]["."]["TrainForceScript"]["defaultHighspeed"], 12);
  // The flats on either side of the two props join into a single surface.
  ASSERT_EQ(c.surfaces.size(), 1u);
  // The flats make 20 + 10 = 30 of road and the finish line stands 3 beyond them.
  EXPECT_NEAR(c.finishX, 33, 1e-4f) << "the props took no road";
}

// A bad prop stops the build with the piece and the key at fault.
TEST(PropPieces, ABadPropNamesThePieceAndTheKey) {
  struct Case {
    json piece;
    // All of these fragments must occur in the error, in any order; the wording around them is
    // free to change.
    std::vector<std::string> says;
  };
  // The misspelt names, keys and tags are the point of their cases and must stay wrong. The
  // numbers lie just outside or well past their limits: a count of 0 against a least of 1, a speed
  // of 100 against a most of 60.
  const Case cases[] = {
      {Prop("Barel"), {"piece 1 (prop)", "\"name\" must name a prop", "ExplodingBarrel", "PoliceCar"}},
      {{{"type", "prop"}}, {"piece 1 (prop)", "\"name\""}},
      {Prop("ExplodingBarrel", {{"destroyTheObjet", false}}), {"\"destroyTheObjet\" is not a setting of the prop ExplodingBarrel"}},
      {Prop("ExplodingBarrel", {{"trigger", "yes"}}), {"\"trigger\" must be true or false"}},
      {Prop("Train", {{"defaultHighspeed", 100}}), {"\"defaultHighspeed\" must be a number from 0.5 to 60"}},
      {Prop("Marker"), {"\"tag\" is needed"}},
      {Prop("Marker", {{"tag", "cablecarfoward"}}), {"\"tag\" must be one of", "cablecarforward"}},
      {Prop("TagChanger", {{"size", {1, 2}}}), {"\"size\" must be three sizes"}},
      {Prop("Cone", {{"x", "near"}}), {"\"x\" must be a number"}},
      {{{"type", "wagons"}, {"count", 0}}, {"piece 1 (wagons)", "\"count\" must be a whole number from 1 to 8"}},
      {{{"type", "bridge"}, {"span", 10}}, {"piece 1 (bridge)", "\"span\" is not a setting of the bridge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece.dump());
    // The piece under test follows one flat, and pieces are counted from zero, hence "piece 1" in
    // the messages.
    auto built = course::BuildCourse(Layout(json::array({Flat(20), c.piece, {{"type", "finish"}}})));
    // This leaves the whole test, so a piece that wrongly builds also keeps the later cases from
    // running.
    ASSERT_FALSE(built.ok());
    for (const std::string& s : c.says) EXPECT_NE(built.error().find(s), std::string::npos) << built.error();
  }
}

// Every prop the piece knows and every road piece builds into a course the world can make.
TEST_F(PropsTest, EveryPropAndRoadPieceBuildsIntoTheWorld) {
  json pieces = json::array({Flat(40)});
  for (const std::string& name : course::PropNames()) {
    json p = Prop(name);
    // Marker has no default tag and would stop the build without one; the other props are built
    // with no settings at all.
    if (name == "Marker") p["tag"] = "containerstop";
    pieces.push_back(p);
    pieces.push_back(Flat(30));
  }
  // Prop names come from the builder, but these road pieces are listed by hand, so a new type is
  // covered only once it is added here.
  for (const char* type : {"crossing", "wagons", "bridge", "cablecar", "containerlift"}) {
    pieces.push_back({{"type", type}});
    pieces.push_back(Flat(30));
  }
  pieces.push_back({{"type", "finish"}});
  course::Course c = Build(pieces);
  auto made = course::Spawn(*world, c);
  ASSERT_TRUE(made.ok()) << made.error();
  Steps(2);
  for (const std::string& name : course::PropNames()) {
    bool found = false;
    // rfind from position 0 tests for a prefix, so an object whose name carries on after the
    // prop's name still counts.
    for (Transform* t : made.value()->transform().Children()) found = found || t->gameObject().name.rfind(name, 0) == 0;
    EXPECT_TRUE(found) << name;
  }
  EXPECT_EQ(run::Failreason(), FailReason::ENone);
}

// The road pieces shape the road round their props: the wagons' trench and the detector where
// they end up, the bridge's gap and mirrored leaves, the cable car's wait, the container lift's
// step up, and the crossing's train up the line.
TEST(PropPieces, RoadPiecesShapeTheRoadAroundTheirProps) {
  {
    SCOPED_TRACE("wagons");
    course::Course c = Build(json::array({Flat(30), {{"type", "wagons"}, {"count", 3}, {"gap", 8}, {"speedHint", 10}},
                                          Flat(20), {{"type", "finish"}}}));
    ASSERT_EQ(c.surfaces.size(), 2u) << "the trench breaks the road";
    float trench = c.surfaces[1].front().x - c.surfaces[0].back().x;
    // Three wagons and a gap of 8 give 0.4 + 30.9 + 8 = 39.3, so the road resumes at 69.3 and the
    // detector stands at 72.3.
    EXPECT_NEAR(trench, 0.4f + 3 * 10.3f + 8, 1e-3f);
    EXPECT_NEAR(c.surfaces[1].front().y, 0, 1e-4f) << "the decks and the road beyond at one height";
    // 45 lies inside the trench, which runs from 30 to 69.3, so this reads the piece's own speed
    // hint.
    EXPECT_EQ(c.LineSpeedAt(45), 10);
    const json* detector = Placed(c, "world/level_fail_detector");
    ASSERT_NE(detector, nullptr);
    EXPECT_NEAR(At(*detector).x, 30 + trench + 3, 1e-3f) << "inside the hill the wagons roll into";
    // The wagons are found by tag, as one entry that holds a child for each wagon.
    auto wagons = std::find_if(c.placed.begin(), c.placed.end(), [](const json& e) { return e.value("tag", "") == "train"; });
    ASSERT_NE(wagons, c.placed.end());
    EXPECT_EQ((*wagons)["children"].size(), 3u);
  }
  {
    SCOPED_TRACE("bridge");
    course::Course c = Build(json::array({Flat(30), {{"type", "bridge"}, {"gap", 16}}, Flat(20), {{"type", "finish"}}}));
    const json* nearLeaf = Placed(c, "world/bascule_leaf", 0);
    const json* farLeaf = Placed(c, "world/bascule_leaf", 1);
    ASSERT_TRUE(nearLeaf && farLeaf);
    EXPECT_EQ(At(*nearLeaf).x, 30);
    EXPECT_EQ(At(*farLeaf).x, 46);
    EXPECT_FALSE(nearLeaf->contains("scale"));
    EXPECT_EQ((*farLeaf)["scale"][0], -1) << "the far leaf is the near one mirrored";
    // Only the volume's centre is tested, and it must lie strictly between the edges of the gap at
    // 30 and 46.
    bool kills = std::any_of(c.volumes.begin(), c.volumes.end(),
                             [](const course::Volume& v) { return v.tag == "outofbounds" && v.center.x > 30 && v.center.x < 46; });
    EXPECT_TRUE(kills) << "falling through the gap ends the run";
  }
  {
    SCOPED_TRACE("cable car");
    course::Course c = Build(json::array({Flat(30), {{"type", "cablecar"}, {"gap", 24}}, Flat(20), {{"type", "finish"}}}));
    // The gap runs from 30 to 54: 34 is 4 past its near edge, and 47 below is 7 short of the far
    // one.
    EXPECT_EQ(c.LineSpeedAt(34), 0) << "stand still in the cabin";
    EXPECT_GT(c.LineSpeedAt(30 + 24 - 7), 0) << "and drive out as it arrives";
    ASSERT_NE(Placed(c, "world/cable_car"), nullptr);
    ASSERT_NE(Placed(c, "world/cable_buffer"), nullptr);
    EXPECT_EQ(At(*Placed(c, "world/cable_buffer")).x, 54);
  }
  {
    SCOPED_TRACE("container lift");
    course::Course c = Build(json::array({Flat(30), {{"type", "containerlift"}, {"height", 6}}, Flat(20), {{"type", "finish"}}}));
    ASSERT_EQ(c.surfaces.size(), 2u);
    EXPECT_NEAR(c.surfaces[1].front().y, 6, 1e-4f);
    ASSERT_EQ(c.mechanisms.size(), 1u);
    // The course still lists a mechanism so that the driver knows to wait, but the scene must not
    // get a second lift for it.
    EXPECT_TRUE(c.mechanisms[0].byProp);
    EXPECT_EQ(c.mechanisms[0].motion, course::Motion::Lift) << "the driver waits on it as on a lift";
    EXPECT_EQ(c.mechanisms[0].travel, 6);
    std::string scene = course::SceneEntries(c).dump();
    EXPECT_EQ(scene.find("CourseLift"), std::string::npos) << "the container lifts itself";
  }
  {
    SCOPED_TRACE("crossing");
    // The two values pick the two forms of the crossing: 50 gives an accelerating train with a tag
    // changer, 0 a train that does not accelerate and no tag changer.
    for (float launchAt : {50.0f, 0.0f}) {
      course::Course c = Build(json::array({Flat(30), {{"type", "crossing"}, {"launchAt", launchAt}}, {{"type", "finish"}}}));
      const json* train = Placed(c, "world/train");
      ASSERT_NE(train, nullptr);
      EXPECT_EQ((*train)["rotation"][1], 180) << "coming down the line towards the road";
      EXPECT_EQ((*train)["overrides"]["."]["TrainForceScript"]["acceleratingTrain"], launchAt > 0);
      EXPECT_EQ(Placed(c, "world/tag_changer") != nullptr, launchAt > 0) << "started by the car, or running from the start";
    }
  }
}

// A layout that does not build reaches the command line the way a missing course does: the
// level is refused, naming the layout file, the piece and the key.
TEST(PropPieces, ALevelWhoseLayoutDoesNotBuildIsRefusedNamingTheFilePieceAndKey) {
  TempDir dir;
  auto root = dir.path() / "content";
  std::filesystem::create_directories(root / "levels" / "arizona");
  std::filesystem::create_directories(root / "config");
  std::filesystem::copy_file(SourceDir() / "data" / "levels" / "catalogue.json", root / "levels" / "catalogue.json");
  std::filesystem::copy_file(SourceDir() / "data" / "config" / "build_list.json", root / "config" / "build_list.json");
  json layout = json::parse(ReadFile(SourceDir() / "data" / "levels" / "arizona" / "level00.json"));
  // Inserted at index 1, after the layout's first piece, to match "piece 1" in the expected error.
  // Only the copy in the temporary folder is changed.
  layout["pieces"].insert(layout["pieces"].begin() + 1, Prop("ExplodingBarrel", {{"destroyTheObjet", false}}));
  WriteFile(root / "levels" / "arizona" / "level00.json", layout.dump());
  // The content root is shared by the whole process. Both choices are parsed before it is
  // restored, and no ASSERT may come in between, as its early return would leave later tests on
  // the temporary folder.
  paths::SetContentRoot(root);
  auto refused = ParseLevelChoice("arizona:0");
  auto other = ParseLevelChoice("arizona:1");
  paths::SetContentRoot(SourceDir() / "data");
  ASSERT_FALSE(refused.ok());
  for (const char* s : {"arizona:0 cannot be played", "level00.json", "piece 1 (prop)", "\"destroyTheObjet\""}) {
    EXPECT_NE(refused.error().find(s), std::string::npos) << refused.error();
  }
  EXPECT_FALSE(other.ok()) << "its layout file is missing from this content";
  // The same choice that was refused must now succeed, so a refusal must not be remembered across
  // a change of root.
  EXPECT_TRUE(ParseLevelChoice("arizona:0").ok()) << "the game's own layout builds";
}

// A scene's own layout is checked as the file is read: a bad piece is an error of the scene file,
// naming it and the key, and nothing of the scene is made.
TEST_F(PropsTest, ASceneWithABadLayoutDoesNotLoadAndLeavesNothingBehind) {
  json scene = {{"objects",
                 {{{"name", "Gallery"},
                   {"components",
                    {{{"type", "SceneCourse"},
                      {"layout", Layout(json::array({Flat(20), Prop("Hammer", {{"maxAngel", 40}}), {{"type", "finish"}}}))}}}}},
                  {{"name", "Camera"}}}}};
  auto file = dir.path() / "Gallery.json";
  WriteFile(file, scene.dump());
  // The fixture's world already holds its GameData object, so the count is compared with this one
  // and not with zero.
  size_t before = world->ObjectCount();
  Status s = LoadSceneFile(*world, file);
  ASSERT_FALSE(s.ok());
  for (const char* part : {"Gallery.json", "SceneCourse.layout", "piece 1 (prop)", "\"maxAngel\""}) {
    EXPECT_NE(s.error().find(part), std::string::npos) << s.error();
  }
  // The Camera object is valid by itself, yet it must not be made either.
  EXPECT_EQ(world->ObjectCount(), before);

  // Taking out the one bad key is the only change, which shows that nothing else in the scene
  // caused the refusal.
  scene["objects"][0]["components"][0]["layout"]["pieces"][1].erase("maxAngel");
  WriteFile(file, scene.dump());
  ASSERT_TRUE(LoadSceneFile(*world, file).ok());
  EXPECT_NE(world->Find("Course"), nullptr) << "a good layout is built with the scene";
}

}  // namespace
}  // namespace zx::test
