/*
 * Turns the catalogue JSON into per-theme level lists and answers questions about them. FromJson
 * checks the theme keys, then ReadTheme and ReadLevel fill each theme in enum order, and the first
 * error ends the read with the key path at fault. Shared keeps one result for the whole run, and
 * the lookups on it are read-only. CheckPlayable goes further than the parse: it compares a level
 * with the build list and looks for its layout file on disk.
 */
#include "levels/level_catalogue.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/paths.h"

namespace zx {

namespace {

using R = Result<LevelCatalogue>;

// Errors read "<file>: <key path>: <what is wrong>".
class Where {
 public:
  // Keeps a reference to the file name, so a Where must not outlive the string it was made from.
  Where(const std::string& file, std::string key) : file_(file), key_(std::move(key)) {}
  // The root has an empty key, so its children get no leading dot: "levels", then [2], then
  // "goalTime" gives "levels[2].goalTime".
  Where operator/(const std::string& key) const { return {file_, key_.empty() ? key : key_ + "." + key}; }
  Where operator[](size_t i) const { return {file_, key_ + "[" + std::to_string(i) + "]"}; }
  std::string Say(const std::string& what) const { return file_ + ": " + (key_.empty() ? "" : key_ + ": ") + what; }

 private:
  const std::string& file_;
  std::string key_;
};

// Refusing unknown keys turns a misspelt optional key into an error; otherwise it would be
// silently ignored.
Status OnlyKeys(const Json& j, const Where& at, std::initializer_list<std::string_view> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) return Status::Fail((at / it.key()).Say("unknown key"));
  }
  return Status::Ok();
}

// A missing key is fine and leaves `out` as it was; a key that is present must hold a non-empty
// string, so empty can stand for "not given" afterwards.
Status ReadText(const Json& j, const char* key, const Where& at, std::string& out) {
  if (!j.contains(key)) return Status::Ok();
  if (!j[key].is_string() || j[key].get<std::string>().empty()) return Status::Fail((at / key).Say("must be a non-empty text"));
  out = j[key].get<std::string>();
  return Status::Ok();
}

// As with ReadText, a missing key leaves `out` alone, which lets ReadLevel put the theme's time
// there first.
Status ReadGoalTime(const Json& j, const Where& at, float& out) {
  if (!j.contains("goalTime")) return Status::Ok();
  const Json& v = j["goalTime"];
  if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>())) {
    return Status::Fail((at / "goalTime").Say("must be a number of seconds above 0"));
  }
  out = v.get<float>();
  return Status::Ok();
}

Status ReadLevel(const Json& j, const Where& at, float themeGoal, CatalogueLevel& out) {
  if (!j.is_object()) return Status::Fail(at.Say("a level is an object"));
  if (Status s = OnlyKeys(j, at, {"name", "goalTime", "scene", "layout"}); !s) return s;
  out.goalTime = themeGoal;
  if (Status s = ReadGoalTime(j, at, out.goalTime); !s) return s;
  // The theme's time is 0 when it gave none, so this catches a level with no time from either
  // source.
  if (!(out.goalTime > 0)) return Status::Fail((at / "goalTime").Say("missing (and the theme has none)"));
  if (Status s = ReadText(j, "name", at, out.name); !s) return s;
  if (Status s = ReadText(j, "scene", at, out.scene); !s) return s;
  if (Status s = ReadText(j, "layout", at, out.layout); !s) return s;
  // The layout is later joined to a path under levels/, so ".." is refused anywhere in it, even
  // inside a name such as "a..b".
  if (out.layout.find("..") != std::string::npos) return Status::Fail((at / "layout").Say("must stay inside levels/"));
  // The reverse is allowed: a level may have a scene and no layout yet, and CheckPlayable then
  // reports it as not playable.
  if (!out.layout.empty() && out.scene.empty()) return Status::Fail((at / "scene").Say("missing for a level with a layout"));
  return Status::Ok();
}

template <typename Content>
Status ReadTheme(const Json& j, const Where& at, Content& out) {
  if (!j.is_object()) return Status::Fail(at.Say("a theme is an object"));
  if (Status s = OnlyKeys(j, at, {"comment", "levels", "levelCount", "goalTime", "unnamed"}); !s) return s;
  // Has to be read before the levels, which inherit it.
  if (Status s = ReadGoalTime(j, at, out.goalTime); !s) return s;
  if (Status s = ReadText(j, "unnamed", at, out.unnamed); !s) return s;
  bool listed = j.contains("levels"), counted = j.contains("levelCount");
  // Equal flags mean both keys or neither were given; exactly one is accepted.
  if (listed == counted) return Status::Fail((at / "levels").Say("give either \"levels\" or \"levelCount\""));
  if (counted) {
    const Json& n = j["levelCount"];
    // A fraction is refused, and so is 10.0, because the JSON type must be an integer.
    if (!n.is_number_integer() || n.get<int64_t>() < 1 || n.get<int64_t>() > 1000) {
      return Status::Fail((at / "levelCount").Say("must be a whole number from 1 to 1000"));
    }
    if (!(out.goalTime > 0)) return Status::Fail((at / "goalTime").Say("missing for a theme given by its level count"));
    // Levels given by count share the theme's goal time and have no name, scene or layout, so they
    // are listed but not playable.
    out.levels.assign(n.get<size_t>(), CatalogueLevel{{}, out.goalTime, {}, {}});
    return Status::Ok();
  }
  const Json& list = j["levels"];
  if (!list.is_array() || list.empty()) return Status::Fail((at / "levels").Say("must be a non-empty list"));
  out.levels.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (Status s = ReadLevel(list[i], (at / "levels")[i], out.goalTime, out.levels[i]); !s) return s;
  }
  return Status::Ok();
}

bool Built(const std::vector<std::string>& buildList, const std::string& scene) {
  return std::find(buildList.begin(), buildList.end(), scene) != buildList.end();
}

}  // namespace

R LevelCatalogue::FromJson(const Json& j, const std::string& file) {
  Where top(file, "");
  if (!j.is_object()) return R::Fail(top.Say("expected {\"themes\": {...}}"));
  if (Status s = OnlyKeys(j, top, {"comment", "themes"}); !s) return R::Fail(s.error());
  if (!j.contains("themes") || !j["themes"].is_object()) return R::Fail((top / "themes").Say("missing or not an object"));
  const Json& themes = j["themes"];
  // Checks the names in the file first, so a misspelt theme is reported under its own key and not
  // as a missing one. ENumberOfThemes is an enum name but only marks the count.
  for (auto it = themes.begin(); it != themes.end(); ++it) {
    Theme theme{};
    if (!EnumFromName(it.key(), theme) || theme == Theme::ENumberOfThemes) {
      return R::Fail((top / "themes" / it.key()).Say("not a theme"));
    }
  }
  LevelCatalogue c;
  for (int i = 0; i < kThemeCount; ++i) {
    std::string key(EnumName(static_cast<Theme>(i)));
    Where at = top / "themes" / key;
    // Every theme must be present, even one whose levels have no scenes yet.
    if (!themes.contains(key)) return R::Fail(at.Say("missing"));
    if (Status s = ReadTheme(themes[key], at, c.themes_[static_cast<size_t>(i)]); !s) return R::Fail(s.error());
  }
  return c;
}

R LevelCatalogue::Read(const std::filesystem::path& file) {
  auto parsed = ParseJsonFile(file);
  if (!parsed) return R::Fail(parsed.error());
  return FromJson(parsed.value(), file.string());
}

const R& LevelCatalogue::Shared() {
  // Read once per run. A failure is kept too, so a corrected file is seen only after a restart.
  static const R shared = Read(paths::ContentRoot() / kFile);
  return shared;
}

// Null for a value outside the themes; the lookups below rely on this for their fallbacks.
const LevelCatalogue::ThemeContent* LevelCatalogue::Content(Theme theme) const {
  auto i = static_cast<int32_t>(theme);
  return i >= 0 && i < kThemeCount ? &themes_[static_cast<size_t>(i)] : nullptr;
}

int32_t LevelCatalogue::LevelCount(Theme theme) const {
  const ThemeContent* t = Content(theme);
  return t ? static_cast<int32_t>(t->levels.size()) : 0;
}

const CatalogueLevel* LevelCatalogue::Level(Theme theme, int32_t level) const {
  const ThemeContent* t = Content(theme);
  if (!t || level < 0 || static_cast<size_t>(level) >= t->levels.size()) return nullptr;
  return &t->levels[static_cast<size_t>(level)];
}

float LevelCatalogue::GoalTime(Theme theme, int32_t level) const {
  if (const CatalogueLevel* l = Level(theme, level)) return l->goalTime;
  const ThemeContent* t = Content(theme);
  return t ? t->goalTime : 0;
}

// The generated name does not need the level to exist: with "Racing Level {n}", level 2 gives
// "Racing Level 3", and so on past the end of the list.
std::string LevelCatalogue::LevelName(Theme theme, int32_t level) const {
  const CatalogueLevel* l = Level(theme, level);
  if (l && !l->name.empty()) return l->name;
  const ThemeContent* t = Content(theme);
  if (!t || t->unnamed.empty()) return {};
  std::string name = t->unnamed;
  // Replaces the first "{n}" only; 3 is the length of that marker.
  if (size_t at = name.find("{n}"); at != std::string::npos) name.replace(at, 3, std::to_string(level + 1));
  return name;
}

std::string LevelCatalogue::Scene(Theme theme, int32_t level) const {
  // A level that exists but has no scene returns empty here; the fallback to level 0 is only for
  // levels outside the theme.
  if (const CatalogueLevel* l = Level(theme, level)) return l->scene;
  const CatalogueLevel* first = Level(theme, 0);
  return first ? first->scene : std::string{};
}

// Gives one entry per matching level, so a layout used twice appears twice. An empty `scene`
// matches the levels that have none.
std::vector<std::string> LevelCatalogue::LayoutsOfScene(const std::string& scene) const {
  std::vector<std::string> layouts;
  for (const ThemeContent& t : themes_) {
    for (const CatalogueLevel& l : t.levels) {
      if (l.scene == scene) layouts.push_back(l.layout);
    }
  }
  return layouts;
}

// Tests run from the cheapest to the disk lookup, and the first failure is the reason returned.
// The text leaves out theme and level, which CheckLevelPlayable puts in front.
Status LevelCatalogue::CheckPlayable(Theme theme, int32_t level, const std::vector<std::string>& buildList) const {
  const CatalogueLevel* l = Level(theme, level);
  if (!l) {
    int32_t count = LevelCount(theme);
    return Status::Fail(count == 0 ? "the theme has no levels"
                                   : "the theme has levels 0 to " + std::to_string(count - 1));
  }
  if (l->scene.empty()) return Status::Fail("its theme has no level scene yet");
  if (!Built(buildList, l->scene)) return Status::Fail("its scene " + l->scene + " is not in the build list");
  if (l->layout.empty()) return Status::Fail("it has no course layout yet");
  std::filesystem::path file = paths::ContentRoot() / "levels" / (l->layout + ".json");
  std::error_code ec;
  // With the error code, a failed lookup counts as a missing file and does not throw.
  if (!std::filesystem::is_regular_file(file, ec)) return Status::Fail("its layout " + file.string() + " is missing");
  return Status::Ok();
}

std::string LevelCatalogue::PlayableLevels(const std::vector<std::string>& buildList) const {
  std::string out;
  for (int i = 0; i < kThemeCount; ++i) {
    auto theme = static_cast<Theme>(i);
    int32_t count = LevelCount(theme);
    // Each pass finds a playable level and stretches the run as far as it goes. With levels 0, 1,
    // 2 and 5 playable in arizona, the output is "arizona:0-2, arizona:5".
    for (int32_t first = 0; first < count; ++first) {
      if (!CheckPlayable(theme, first, buildList)) continue;
      int32_t last = first;
      while (last + 1 < count && CheckPlayable(theme, last + 1, buildList)) ++last;
      if (!out.empty()) out += ", ";
      out += std::string(ThemeWord(theme)) + ":" + std::to_string(first);
      if (last > first) out += "-" + std::to_string(last);
      // The loop's own increment then moves on to the first level after the run.
      first = last;
    }
  }
  return out.empty() ? "none" : out;
}

// The build list is read from disk on each call, while the catalogue comes from the shared copy.
Status CheckLevelPlayable(Theme theme, int32_t level) {
  const auto& catalogue = LevelCatalogue::Shared();
  if (!catalogue) return Status::Fail(catalogue.error());
  auto built = SceneManager::ReadBuildList(paths::ContentRoot() / "config" / "build_list.json");
  if (!built) return Status::Fail(built.error());
  Status s = catalogue.value().CheckPlayable(theme, level, built.value());
  if (s) return s;
  return Status::Fail(std::string(ThemeWord(theme)) + ":" + std::to_string(level) + " cannot be played: " + s.error() +
                      "; playable levels: " + catalogue.value().PlayableLevels(built.value()));
}

std::string_view ThemeWord(Theme theme) {
  // Indexed by the enum value, so the words must stay in the order of Theme.
  static constexpr std::array<std::string_view, kThemeCount> kWords = {"arizona",    "port",   "city",    "goldengate",
                                                                       "apocalypse", "racing", "copchase"};
  // A negative value becomes a huge size_t and fails the bound check below, so one comparison
  // covers both ends.
  auto i = static_cast<size_t>(theme);
  return i < kWords.size() ? kWords[i] : std::string_view{};
}

}  // namespace zx
