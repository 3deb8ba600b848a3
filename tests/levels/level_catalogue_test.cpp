/*
 * Checks the catalogue read from the game's data file: what it holds, which levels count as
 * playable, and how a bad file is reported. FromJson turns parsed JSON into a catalogue or an
 * error naming the key, and the tests pass it the real file or a copy they have altered. A level
 * is playable when it exists, has a scene and a layout, the scene is in the build list and the
 * layout file is found under the content root. That root is shared by the whole process, so tests
 * that set it also clear it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "levels/level_catalogue.h"
#include "platform/scene/scene_file.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"

namespace zx {
namespace {

// The order counts: a scene's position is its number, and a test below removes position 2 to take
// away Theme01.
const std::vector<std::string> kBuildList = {
    "LoadingScene",    "MainMenu",        "_Scenes/Theme01", "_Scenes/Theme02",
    "_Scenes/Theme03", "_Scenes/Theme04", "_Scenes/Theme05", "ArenaLevel001"};

// Reads the file anew on each call, so a caller may alter the result. If parsing fails, the
// failure is recorded here and an empty object returned, as an ASSERT can't be used in a function
// that returns a value.
Json GameCatalogue() {
  auto parsed = ParseJsonFile(test::SourceDir() / "data" / LevelCatalogue::kFile);
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return parsed.ok() ? parsed.value() : Json::object();
}

class LevelCatalogueTest : public ::testing::Test {
 protected:
  // The content root is set because CheckPlayable looks for layout files there. The ASSERT stops
  // before a value is taken from a failed read.
  void SetUp() override {
    paths::SetContentRoot(test::SourceDir() / "data");
    auto read = LevelCatalogue::FromJson(GameCatalogue(), "catalogue.json");
    ASSERT_TRUE(read.ok()) << read.error();
    catalogue = read.take();
  }
  // Clears the root even when a test has pointed it at a directory of its own.
  void TearDown() override { paths::SetContentRoot({}); }
  LevelCatalogue catalogue;
};

TEST_F(LevelCatalogueTest, HoldsTheGamesLevels) {
  const int counts[] = {60, 24, 20, 20, 10, 49, 20};
  for (int t = 0; t < kThemeCount; ++t) EXPECT_EQ(catalogue.LevelCount(static_cast<Theme>(t)), counts[t]);
  struct Case {
    Theme theme;
    int level;
    float goal;
    const char* name;
    const char* scene;
  };
  // Arizona changes scene after 10, 20, 30 and 40 levels; the rows of the other themes have no
  // scene, given as an empty text. Level 59 has no title of its own, so its name is built from the
  // theme and the number counted from 1.
  const Case cases[] = {
      {Theme::EArizona, 0, 40, "Tutorial Race", "_Scenes/Theme01"},
      {Theme::EArizona, 19, 77, "Container track", "_Scenes/Theme02"},
      {Theme::EArizona, 29, 82, "Get a lift", "_Scenes/Theme03"},
      {Theme::EArizona, 30, 80, "Container track", "_Scenes/Theme04"},
      {Theme::EArizona, 57, 90, "container hopping", "_Scenes/Theme05"},
      {Theme::EArizona, 59, 90, "Arizona Level 60", "_Scenes/Theme05"},
      {Theme::EPort, 18, 13.5f, "Port Train race 2", ""},
      {Theme::ECity, 8, 26, "Ride and ride the streetcars", ""},
      {Theme::EGoldenGate, 12, 7.5f, "From ship to ship", ""},
      {Theme::EApocalypse, 0, 19, "Wasteland Level 1", ""},
      {Theme::ERacing, 48, 30, "Racing Level 49", ""},
      {Theme::ECopChase, 13, 20.5f, "Cop chase Level 14", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.theme)) + " " + std::to_string(c.level));
    EXPECT_EQ(catalogue.GoalTime(c.theme, c.level), c.goal);
    EXPECT_EQ(catalogue.LevelName(c.theme, c.level), c.name);
    EXPECT_EQ(catalogue.Scene(c.theme, c.level), c.scene);
  }
}

TEST_F(LevelCatalogueTest, OutsideAThemeOnlyTheThemesOwnValuesHold) {
  EXPECT_EQ(catalogue.Level(Theme::EArizona, 60), nullptr);
  // Racing has one goal time for the whole theme, so it holds even for level 70 of 49. The port
  // keeps its times per level and has 0 to give past the end.
  EXPECT_EQ(catalogue.GoalTime(Theme::ERacing, 70), 30);
  EXPECT_EQ(catalogue.GoalTime(Theme::EPort, 24), 0);
  EXPECT_EQ(catalogue.LevelName(Theme::EPort, 24), "");
  // An index too high or too low gives the theme's first scene, in line with the fallback of the
  // level manager.
  EXPECT_EQ(catalogue.Scene(Theme::EArizona, 60), "_Scenes/Theme01");
  EXPECT_EQ(catalogue.Scene(Theme::EArizona, -1), "_Scenes/Theme01");
  EXPECT_EQ(catalogue.LevelCount(Theme::ENumberOfThemes), 0);
  EXPECT_EQ(catalogue.LevelName(Theme::ENumberOfThemes, 0), "");
}

// The level loader of a theme scene picks from these by level modulo 10, or 20 in the last one.
TEST_F(LevelCatalogueTest, AThemeScenesLayoutsAreItsLevelsInOrder) {
  std::vector<std::string> first = catalogue.LayoutsOfScene("_Scenes/Theme01");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0], "arizona/level00");
  EXPECT_EQ(first[9], "arizona/level09");
  std::vector<std::string> second = catalogue.LayoutsOfScene("_Scenes/Theme02");
  ASSERT_EQ(second.size(), 10u);
  EXPECT_EQ(second[0], "arizona/level10");
  EXPECT_EQ(second[9], "arizona/level19");
  // The last scene holds levels 40 to 59, hence 20 layouts where the others tested have 10.
  EXPECT_EQ(catalogue.LayoutsOfScene("_Scenes/Theme05").size(), 20u);
  EXPECT_TRUE(catalogue.LayoutsOfScene("MainMenu").empty());
}

TEST_F(LevelCatalogueTest, OnlyLevelsWithALayoutInABuiltSceneArePlayable) {
  // The game's catalogue as it stood with only the first ten courses laid out.
  Json json = GameCatalogue();
  Json& arizona = json["themes"]["EArizona"]["levels"];
  // The levels remain in the list, so the count stays 60. That separates level 10, which exists
  // but has no layout, from level 60, which doesn't exist.
  for (size_t i = 10; i < arizona.size(); ++i) arizona[i].erase("layout");
  auto read = LevelCatalogue::FromJson(json, "catalogue.json");
  ASSERT_TRUE(read.ok()) << read.error();
  // This local catalogue hides the fixture's, which still has the full set of layouts.
  LevelCatalogue catalogue = read.take();
  struct Case {
    Theme theme;
    int level;
    const char* refusal;  // empty: playable
  };
  const Case cases[] = {
      {Theme::EArizona, 0, ""},
      {Theme::EArizona, 9, ""},
      {Theme::EArizona, 10, "no course layout"},
      {Theme::EArizona, 59, "no course layout"},
      {Theme::EArizona, 60, "levels 0 to 59"},
      {Theme::EArizona, -1, "levels 0 to 59"},
      {Theme::EPort, 0, "no level scene"},
      {Theme::ERacing, 0, "no level scene"},
  };
  for (const Case& c : cases) {
    Status s = catalogue.CheckPlayable(c.theme, c.level, kBuildList);
    std::string label = std::string(EnumName(c.theme)) + " " + std::to_string(c.level);
    EXPECT_EQ(s.ok(), std::string(c.refusal).empty()) << label;
    // Searching for an empty text succeeds at position 0, so this line passes for the playable
    // rows and tests the message for the refused ones.
    EXPECT_NE(s.error().find(c.refusal), std::string::npos) << label << ": " << s.error();
  }
  EXPECT_EQ(catalogue.PlayableLevels(kBuildList), "arizona:0-9");

  std::vector<std::string> withoutFirst = kBuildList;
  // Position 2 is _Scenes/Theme01. The ten levels with a layout all need it, so without it nothing
  // is playable and the list reads none.
  withoutFirst.erase(withoutFirst.begin() + 2);
  EXPECT_NE(catalogue.CheckPlayable(Theme::EArizona, 0, withoutFirst).error().find("_Scenes/Theme01 is not in the build list"),
            std::string::npos);
  EXPECT_EQ(catalogue.PlayableLevels(withoutFirst), "none");
}

TEST_F(LevelCatalogueTest, ALayoutFileThatIsMissingIsNotPlayable) {
  test::TempDir content;
  // The catalogue was read in SetUp from the real data; moving the root afterwards leaves it
  // intact but takes its layout files away. The check therefore looks at the disk when it is
  // called.
  paths::SetContentRoot(content.path());
  Status s = catalogue.CheckPlayable(Theme::EArizona, 2, kBuildList);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.error().find("level02.json is missing"), std::string::npos) << s.error();
}

TEST(LevelCataloguePlayable, RangesOfPlayableLevelsAreJoined) {
  test::TempDir content;
  std::filesystem::create_directories(content.path() / "levels");
  // An empty object is enough, as playability depends on the layout file being there and not on
  // its content.
  test::WriteFile(content.path() / "levels" / "a.json", "{}");
  paths::SetContentRoot(content.path());
  Json j = GameCatalogue();
  auto& arizona = j["themes"]["EArizona"]["levels"];
  for (auto& level : arizona) level.erase("layout");
  // Levels may share a layout. 0, 1 and 2 are neighbours and join into 0-2, while 5 and 59 stand
  // alone and are written without a range.
  for (int i : {0, 1, 2, 5, 59}) arizona[static_cast<size_t>(i)]["layout"] = "a";
  auto c = LevelCatalogue::FromJson(j, "catalogue.json");
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c.value().PlayableLevels(kBuildList), "arizona:0-2, arizona:5, arizona:59");
  paths::SetContentRoot({});
}

TEST(LevelCatalogueErrors, NameTheFileAndTheKey) {
  struct Case {
    // Takes the document by reference so that a case can replace it whole, as the last one does
    // with an array.
    std::function<void(Json&)> spoil;
    const char* says;
  };
  // The path in the message leads to the exact key, with list positions counted from 0. Unknown
  // keys are errors, so a misspelt goaltime is reported and not ignored. A goal time of 0 is
  // refused, and a layout path may not climb out of its directory. Racing gives a count and one
  // goal time in place of a level list, and giving both is an error.
  const Case cases[] = {
      {[](Json& j) { j["themes"].erase("ECity"); }, "catalogue.json: themes.ECity: missing"},
      {[](Json& j) { j["themes"]["EMars"] = Json::object(); }, "themes.EMars: not a theme"},
      {[](Json& j) { j["themes"]["ENumberOfThemes"] = Json::object(); }, "themes.ENumberOfThemes: not a theme"},
      {[](Json& j) { j["themes"]["EPort"]["levels"][3]["goalTime"] = "soon"; }, "themes.EPort.levels[3].goalTime: must be"},
      {[](Json& j) { j["themes"]["EPort"]["levels"][3]["goalTime"] = 0; }, "themes.EPort.levels[3].goalTime: must be"},
      {[](Json& j) { j["themes"]["ECity"]["levels"][0].erase("goalTime"); }, "themes.ECity.levels[0].goalTime: missing"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"][2]["goaltime"] = 5; }, "themes.EArizona.levels[2].goaltime: unknown key"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"][2]["name"] = 7; }, "themes.EArizona.levels[2].name: must be"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"][4]["layout"] = "../../etc/passwd"; },
       "themes.EArizona.levels[4].layout: must stay inside"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"][4].erase("scene"); },
       "themes.EArizona.levels[4].scene: missing for a level with a layout"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"][1] = 40; }, "themes.EArizona.levels[1]: a level is an object"},
      {[](Json& j) { j["themes"]["EArizona"]["levels"] = Json::array(); }, "themes.EArizona.levels: must be a non-empty list"},
      {[](Json& j) { j["themes"]["ERacing"]["levels"] = Json::array({Json::object()}); },
       "themes.ERacing.levels: give either"},
      {[](Json& j) { j["themes"]["ERacing"]["levelCount"] = 4.5; }, "themes.ERacing.levelCount: must be a whole number"},
      {[](Json& j) { j["themes"]["ERacing"].erase("goalTime"); }, "themes.ERacing.goalTime: missing"},
      {[](Json& j) { j["themes"]["ERacing"]["unnamed"] = ""; }, "themes.ERacing.unnamed: must be a non-empty text"},
      {[](Json& j) { j["levels"] = 60; }, "catalogue.json: levels: unknown key"},
      {[](Json& j) { j.erase("themes"); }, "catalogue.json: themes: missing"},
      {[](Json& j) { j = Json::array(); }, "catalogue.json: expected"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the damage to one key, so the message can be matched to it.
    Json j = GameCatalogue();
    c.spoil(j);
    auto read = LevelCatalogue::FromJson(j, "catalogue.json");
    ASSERT_FALSE(read.ok()) << c.says;
    EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
  }
}

TEST(LevelCatalogueErrors, AFileThatIsMissingOrNotJsonIsNamed) {
  test::TempDir dir;
  auto missing = LevelCatalogue::Read(dir.path() / "catalogue.json");
  ASSERT_FALSE(missing.ok());
  // The full path is expected, because a missing file is usually a matter of looking in the wrong
  // directory.
  EXPECT_NE(missing.error().find((dir.path() / "catalogue.json").string()), std::string::npos) << missing.error();
  test::WriteFile(dir.path() / "broken.json", "{\"themes\": {");
  auto broken = LevelCatalogue::Read(dir.path() / "broken.json");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("broken.json: not valid JSON"), std::string::npos) << broken.error();
}

TEST(LevelCatalogueShared, IsTheGamesFile) {
  // The root must be set before Shared is called, since the shared catalogue is read from there.
  paths::SetContentRoot(test::SourceDir() / "data");
  const auto& shared = LevelCatalogue::Shared();
  ASSERT_TRUE(shared.ok()) << shared.error();
  EXPECT_EQ(shared.value().LevelName(Theme::EArizona, 2), "Great Jump");
  Status refused = CheckLevelPlayable(Theme::EPort, 0);
  EXPECT_NE(refused.error().find("port:0 cannot be played"), std::string::npos) << refused.error();
  // The refusal also lists what can be played. The end of the range is left open here because it
  // depends on which layouts the data holds.
  EXPECT_NE(refused.error().find("playable levels: arizona:0-"), std::string::npos) << refused.error();
  EXPECT_TRUE(CheckLevelPlayable(Theme::EArizona, 9).ok());
  // Level 10 is playable with the real data; the earlier test refuses it because it removes that
  // layout first.
  EXPECT_TRUE(CheckLevelPlayable(Theme::EArizona, 10).ok());
  paths::SetContentRoot({});
}

}  // namespace
}  // namespace zx
