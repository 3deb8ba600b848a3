/*
 * Turns a recorded drive into JSON text and back, and reads and writes it as a file. Reading goes
 * from the raw text through the header to the points, and the first problem ends it with a reason
 * that names the key or point. The header has to be checked first, because the points are measured
 * against its pointCount and finishTime. Writing runs its own text through the same reader before
 * anything reaches the disk, so the limits below bind both directions.
 */
#include "opponents/drive_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "levels/level_catalogue.h"
#include "platform/storage/files.h"

namespace zx {

namespace {

using Json = nlohmann::json;
using R = Result<DriveFile>;

constexpr int32_t kMaxLevel = 999;
constexpr double kMaxCoordinate = 1e6;  // m, s
constexpr size_t kMaxGameVersion = 64;
// Stands where a theme's word would in "level", as in "arena:0".
constexpr const char* kArenaWord = "arena";

// Where the parser gave up, so a cut-short file can be told from a garbled one.
struct ErrorAt : nlohmann::json_sax<Json> {
  size_t position = 0;
  // The value callbacks keep nothing and return true, which tells the parser to go on until it
  // meets the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception&) override {
    position = at;
    return false;
  }
};

// Parses the text a second time just to find where it breaks; this happens after the first parse
// has failed, so a good file does not pay for it. An error at or past the last byte means the text
// ran out, an earlier one means a wrong character.
std::string NotJson(std::string_view text) {
  ErrorAt sax;
  Json::sax_parse(text, &sax);
  if (sax.position >= text.size()) return "cut short (the text ends in the middle)";
  return "not valid JSON (at byte " + std::to_string(sax.position) + ")";
}

// 0.1 mm and 0.1 ms are far finer than a drive needs, and keep the text short.
std::string Number(float v) {
  char buffer[32];
  // Rounds to four decimals in double, so a float such as 24.35 comes out as "24.35" and not with
  // the digits of its binary value.
  double rounded = std::round(static_cast<double>(v) * 1e4) / 1e4;
  // A value such as -0.00001 rounds to negative zero, which equals 0 and is replaced by the plain
  // one.
  if (rounded == 0) rounded = 0;  // no "-0"
  std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
  // Trailing zeros go first, then a bare point: "24.3500" becomes "24.35" and "100.0000" becomes
  // "100". The point stops the loop, so the zeros of a whole number are kept.
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Both bounds are allowed values. The range is tested on the double, before narrowing, so a huge
// number is refused instead of overflowing the float.
Result<float> FiniteNumber(const Json& j, const std::string& what, double low, double high) {
  using F = Result<float>;
  if (!j.is_number()) return F::Fail(what + ": not a number");
  double v = j.get<double>();
  if (!std::isfinite(v) || v < low || v > high) {
    return F::Fail(what + ": " + j.dump() + " is outside " + Number(static_cast<float>(low)) + " to " +
                   Number(static_cast<float>(high)));
  }
  return static_cast<float>(v);
}

// Takes whole numbers alone: true and 1.0 are other JSON types and are refused.
Result<bool> Pedal(const Json& j, const std::string& what) {
  if (!j.is_number_integer() || (j.get<int64_t>() != 0 && j.get<int64_t>() != 1)) {
    return Result<bool>::Fail(what + ": a pedal is 0 or 1, not " + j.dump());
  }
  return j.get<int64_t>() == 1;
}

Result<driveData> ReadPoint(const Json& j, size_t index) {
  using P = Result<driveData>;
  std::string at = "points[" + std::to_string(index) + "]";
  // The exact length also makes the indexes 0 to 6 used below valid.
  if (!j.is_array() || j.size() != 7) return P::Fail(at + ": a point is [x, y, t, a, gas, nitro, brake]");
  driveData p;
  // These four arrays run in parallel: index i picks the name, target and limits of one column.
  // Their order is the order in the file, so a change here needs the same change in
  // WriteDriveText.
  const char* names[] = {"x", "y", "t", "a"};
  float* fields[] = {&p.x, &p.y, &p.t, &p.a};
  const double low[] = {-kMaxCoordinate, -kMaxCoordinate, 0, -180};
  const double high[] = {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate, 180};
  for (size_t i = 0; i < 4; ++i) {
    auto v = FiniteNumber(j[i], at + " " + names[i], low[i], high[i]);
    if (!v) return P::Fail(v.error());
    *fields[i] = v.value();
  }
  bool* pedals[] = {&p.g, &p.n, &p.b};
  const char* pedalNames[] = {"gas", "nitro", "brake"};
  for (size_t i = 0; i < 3; ++i) {
    // The pedals follow the four numbers, hence items 4 to 6.
    auto v = Pedal(j[4 + i], at + " " + pedalNames[i]);
    if (!v) return P::Fail(v.error());
    *pedals[i] = v.value();
  }
  return p;
}

// Splits at the first colon: "arizona:3" gives the word "arizona" and the number text "3". The
// version must have been checked before, since it decides whether arenas are allowed.
Status ReadLevel(const Json& j, int64_t version, DriveFile& d) {
  if (!j.is_string()) return Status::Fail("level: expected text such as \"arizona:3\"");
  const std::string s = j.get<std::string>();
  size_t colon = s.find(':');
  if (colon == std::string::npos) return Status::Fail("level: \"" + s + "\" is not THEME:N");
  std::string word = s.substr(0, colon);
  // In a file of format 1 the arena word gets no special meaning and has to pass as a theme like
  // any other word.
  d.arena = word == kArenaWord && version >= 2;
  bool known = d.arena;
  for (int i = 0; i < kThemeCount; ++i) {
    if (word == ThemeWord(static_cast<Theme>(i))) {
      d.theme = static_cast<Theme>(i);
      known = true;
    }
  }
  if (!known) return Status::Fail("level: unknown theme \"" + word + "\"");
  const char* first = s.data() + colon + 1;
  const char* last = s.data() + s.size();
  auto [end, ec] = std::from_chars(first, last, d.level);
  // The number must use up the rest of the text: "3x" stops early, "arizona:" has no digits, and a
  // number too big for the field sets the error code. A minus sign does parse, so the range test
  // has to catch it.
  if (ec != std::errc() || end != last || first == last || d.level < 0 || d.level > kMaxLevel) {
    return Status::Fail("level: \"" + s + "\" has no level number from 0 to " + std::to_string(kMaxLevel));
  }
  return Status::Ok();
}

// Fills everything in the drive but its points. The pointCount is only checked here; ReadPoints
// fetches it again from the JSON.
Status ReadHeader(const Json& j, DriveFile& d) {
  static const char* kKeys[] = {"format", "version", "game", "level", "car", "finishTime", "pointCount", "points"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    // A "comment" key may hold anything; it is accepted, ignored and lost when the drive is
    // written again.
    bool known = it.key() == "comment";
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) return Status::Fail(it.key() + ": unknown key");
  }
  // Must come before the lookups below: indexing a const JSON object with a key it lacks is
  // undefined behaviour.
  for (const char* k : kKeys) {
    if (!j.contains(k)) return Status::Fail(std::string(k) + ": missing");
  }
  if (j["format"] != DriveFile::kFormat) return Status::Fail("format: not a drive file");
  const Json& version = j["version"];
  if (!version.is_number_integer()) return Status::Fail("version: not a whole number");
  const int64_t v = version.get<int64_t>();
  if (v < DriveFile::kOldestVersion || v > DriveFile::kVersion) {
    return Status::Fail("version: format " + version.dump() + " (this game reads formats " +
                        std::to_string(DriveFile::kOldestVersion) + " to " + std::to_string(DriveFile::kVersion) + ")");
  }
  const Json& game = j["game"];
  if (!game.is_string() || game.get<std::string>().empty() || game.get<std::string>().size() > kMaxGameVersion) {
    return Status::Fail("game: expected the version of the game that recorded it");
  }
  d.game = game.get<std::string>();
  for (unsigned char c : d.game) {
    // Allows space to tilde, so line breaks and bytes outside ASCII are refused.
    if (c < 0x20 || c > 0x7e) return Status::Fail("game: not printable text");
  }
  if (Status s = ReadLevel(j["level"], v, d); !s) return s;
  if (!j["car"].is_string() || !EnumFromName(j["car"].get<std::string>(), d.car)) {
    return Status::Fail("car: " + j["car"].dump() + " is no car");
  }
  // A null leaves finishTime empty, the mark of a drive that did not get to the line.
  if (!j["finishTime"].is_null()) {
    auto t = FiniteNumber(j["finishTime"], "finishTime", 0, kMaxCoordinate);
    if (!t) return Status::Fail(t.error());
    d.finishTime = t.value();
  }
  const Json& count = j["pointCount"];
  // The parser stores whole numbers from 0 up as unsigned, so -1 and 2.0 both fail here and
  // ReadPoints can fetch the count as uint64_t.
  if (!count.is_number_unsigned()) return Status::Fail("pointCount: not a whole number");
  if (count.get<uint64_t>() > DriveFile::kMaxPoints) {
    return Status::Fail("pointCount: " + count.dump() + " is more than " + std::to_string(DriveFile::kMaxPoints));
  }
  return Status::Ok();
}

Status ReadPoints(const Json& j, DriveFile& d) {
  const Json& points = j["points"];
  if (!points.is_array()) return Status::Fail("points: expected a list");
  // The count is already capped, so a match also caps the list before memory is reserved for it.
  if (points.size() != j["pointCount"].get<uint64_t>()) {
    return Status::Fail("points: " + std::to_string(points.size()) + " points where pointCount says " +
                        j["pointCount"].dump());
  }
  if (points.size() < 2) return Status::Fail("points: a drive needs at least two");
  d.points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto p = ReadPoint(points[i], i);
    if (!p) return Status::Fail(p.error());
    // Two points may share a clock; only a step back is refused.
    if (!d.points.empty() && p.value().t < d.points.back().t) {
      return Status::Fail("points[" + std::to_string(i) + "] t: the clock goes back");
    }
    d.points.push_back(p.value());
  }
  // The finish has to lie within the recording: with a last point at 24.4, a finish at 24.35
  // passes and one at 24.5 fails.
  if (d.finishTime && *d.finishTime > d.points.back().t) {
    return Status::Fail("finishTime: " + Number(*d.finishTime) + " is after the last point");
  }
  return Status::Ok();
}

}  // namespace

// Gives the form that ReadLevel takes apart, so the two must change together.
std::string DriveFile::LevelName() const {
  return std::string(arena ? kArenaWord : ThemeWord(theme)) + ":" + std::to_string(level);
}

// Built by hand to get one point on each line; the text values go through the JSON library for
// their quotes and escapes. The current version is written even for a drive that was read from an
// older format.
std::string WriteDriveText(const DriveFile& d) {
  std::string out = "{\n";
  out += "  \"format\": " + Json(DriveFile::kFormat).dump() + ",\n";
  out += "  \"version\": " + std::to_string(DriveFile::kVersion) + ",\n";
  out += "  \"game\": " + Json(d.game).dump() + ",\n";
  out += "  \"level\": " + Json(d.LevelName()).dump() + ",\n";
  out += "  \"car\": " + Json(std::string(EnumName(d.car))).dump() + ",\n";
  out += "  \"finishTime\": " + (d.finishTime ? Number(*d.finishTime) : std::string("null")) + ",\n";
  out += "  \"pointCount\": " + std::to_string(d.points.size()) + ",\n";
  out += "  \"points\": [";
  for (size_t i = 0; i < d.points.size(); ++i) {
    const driveData& p = d.points[i];
    // The comma goes before each point but the first, since JSON allows none after the last.
    out += i ? ",\n    [" : "\n    [";
    out += Number(p.x) + ", " + Number(p.y) + ", " + Number(p.t) + ", " + Number(p.a) + ", " + (p.g ? "1" : "0") +
           ", " + (p.n ? "1" : "0") + ", " + (p.b ? "1" : "0") + "]";
  }
  out += d.points.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

Result<DriveFile> ParseDriveText(std::string_view text) {
  // With exceptions switched off, bad text comes back as a discarded value.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return R::Fail(NotJson(text));
  if (!j.is_object()) return R::Fail("not a drive file (expected a JSON object)");
  DriveFile d;
  if (Status s = ReadHeader(j, d); !s) return R::Fail(s.error());
  if (Status s = ReadPoints(j, d); !s) return R::Fail(s.error());
  return d;
}

Result<DriveFile> ReadDriveFile(const std::filesystem::path& path) {
  auto text = files::ReadAll(path);
  if (!text) return R::Fail("drive file " + text.error());
  auto d = ParseDriveText(text.value());
  if (!d) return R::Fail("drive file " + path.string() + ": " + d.error());
  return d;
}

Status WriteDriveFile(const std::filesystem::path& path, const DriveFile& drive) {
  std::string text = WriteDriveText(drive);
  // Never leave a file behind that the game would refuse to read.
  if (auto check = ParseDriveText(text); !check) {
    // A drive of one point, for example, ends here, with the file already at the path untouched.
    return Status::Fail("drive file " + path.string() + " not written: " + check.error());
  }
  if (Status s = files::WriteAtomic(path, text); !s) return Status::Fail("drive file " + s.error());
  return Status::Ok();
}

}  // namespace zx
