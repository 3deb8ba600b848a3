#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/scene/fields.h"
#include "platform/storage/result.h"

namespace zx {

// One single-player level as the content gives it.
struct CatalogueLevel {
  std::string name;    // empty: the theme's generated name
  float goalTime = 0;  // seconds
  std::string scene;   // build-list name of the scene it is played in; empty: none
  std::string layout;  // course layout under levels/ ("arizona/level02"); empty: none yet
};

// The level content of every theme: counts, names, goal times, scenes and course layouts,
// read from levels/catalogue.json in the content folder.
class LevelCatalogue {
 public:
  static constexpr const char* kFile = "levels/catalogue.json";

  // `file` names the source in error messages; errors name the key that is wrong.
  static Result<LevelCatalogue> FromJson(const Json& j, const std::string& file);
  static Result<LevelCatalogue> Read(const std::filesystem::path& file);
  // This run's catalogue, read from the content folder on first use.
  static const Result<LevelCatalogue>& Shared();

  int32_t LevelCount(Theme theme) const;
  // Null outside the theme.
  const CatalogueLevel* Level(Theme theme, int32_t level) const;
  // The level's own goal time, else the theme's (every racing level has one), else 0.
  float GoalTime(Theme theme, int32_t level) const;
  // The level's own name, else the theme's generated one ("Wasteland Level 3"), else empty.
  std::string LevelName(Theme theme, int32_t level) const;
  // A level outside the theme is played in level 0's scene.
  std::string Scene(Theme theme, int32_t level) const;
  // The layouts of the levels played in `scene`, in level order; empty names where a level
  // has no layout yet.
  std::vector<std::string> LayoutsOfScene(const std::string& scene) const;

  // Whether the level can be played: it has a layout file and its scene is in `buildList`.
  // The reason when it cannot.
  Status CheckPlayable(Theme theme, int32_t level, const std::vector<std::string>& buildList) const;
  // The playable levels as command-line ranges: "arizona:0-9".
  std::string PlayableLevels(const std::vector<std::string>& buildList) const;

 private:
  struct ThemeContent {
    std::vector<CatalogueLevel> levels;
    float goalTime = 0;     // for levels without their own
    std::string unnamed;    // "Racing Level {n}", n counted from 1
  };
  const ThemeContent* Content(Theme theme) const;
  std::array<ThemeContent, kThemeCount> themes_;
};

// Whether the level can be played in this build, by this run's catalogue and the content
// folder's build list; when it cannot, the reason and the levels that can ("arizona:0-9").
Status CheckLevelPlayable(Theme theme, int32_t level);

// The command line's word for a theme ("arizona", ..., "copchase"); empty for a value that is
// not a theme.
std::string_view ThemeWord(Theme theme);

}  // namespace zx
