/*
 * Checks the text and file forms of a recorded drive, starting from one two-point sample. Valid
 * text comes out of WriteDriveText and goes back through ParseDriveText; most bad text is that
 * same output with substrings swapped, so a case departs from a good drive in a known place. The
 * swaps rely on the writer's exact spacing and number format, and a swap that finds nothing fails
 * the test. The last tests use real paths to cover missing, truncated, endless and invalid drives.
 */
#include <gtest/gtest.h>

#include <string>

#include "opponents/drive_file.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx::test {
namespace {

// The smallest drive the format accepts: two points, with the finish time equal to the last
// point's clock, the latest it may be.
DriveFile TwoPoints() {
  DriveFile d;
  d.theme = Theme::EArizona;
  d.level = 3;
  d.car = CarType::ECarMustang;
  d.finishTime = 0.2f;
  // The order is x, y, clock, heading, then the pedals starting with gas and nitro. Short decimals
  // keep the written text predictable: -10.0f appears as -10, which the edits below search for.
  d.points = {{-12.25f, 1.5f, 0.1f, -3.5f, true, false, false}, {-10.0f, 1.55f, 0.2f, 2.0f, true, true, false}};
  return d;
}

// The text of TwoPoints() with each `from` replaced by its `to`.
std::string Text(std::initializer_list<std::pair<std::string, std::string>> edits = {}) {
  std::string text = WriteDriveText(TwoPoints());
  for (const auto& [from, to] : edits) {
    // Replaces the first match only, and edits apply in order, so a later one searches the text
    // already changed.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST(DriveFile, WritesAndReadsBackEveryField) {
  DriveFile d = TwoPoints();
  auto back = ParseDriveText(WriteDriveText(d));
  ASSERT_TRUE(back.ok()) << back.error();
  // The sample sets no game version, yet the text has to carry the one of this build.
  EXPECT_EQ(back.value().game, ZX_VERSION);
  EXPECT_EQ(back.value().LevelName(), "arizona:3");
  EXPECT_EQ(back.value().car, CarType::ECarMustang);
  ASSERT_TRUE(back.value().finishTime);
  EXPECT_FLOAT_EQ(*back.value().finishTime, 0.2f);
  // Exact comparison: the text must hold enough digits to give back the same floats.
  EXPECT_EQ(back.value().points, d.points);

  // An absent finish has to come back absent, not as a time of 0.
  d.finishTime.reset();
  auto unfinished = ParseDriveText(WriteDriveText(d));
  ASSERT_TRUE(unfinished.ok()) << unfinished.error();
  EXPECT_FALSE(unfinished.value().finishTime);
}

// A drive of the arena names it as its level; the drives kept before arenas existed still read.
TEST(DriveFile, ReadsArenaDrivesAndTheFirstFormat) {
  DriveFile arena = TwoPoints();
  // The theme is still Arizona from the sample, so the arena flag has to take precedence in the
  // level name.
  arena.arena = true;
  arena.level = 0;
  std::string text = WriteDriveText(arena);
  EXPECT_NE(text.find("\"level\": \"arena:0\""), std::string::npos) << text;
  auto back = ParseDriveText(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back.value().arena);
  EXPECT_EQ(back.value().LevelName(), "arena:0");

  auto first = ParseDriveText(Text({{"\"version\": 2", "\"version\": 1"}}));
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_FALSE(first.value().arena);
  EXPECT_EQ(first.value().LevelName(), "arizona:3");
}

TEST(DriveFile, RefusesBadInputAndSaysWhy) {
  // `reason` is a fragment looked for in the error, so the rest of the wording is free to change.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::string good = Text();
  // Where two rules could object, the expected reason fixes which one speaks. A count of 36001 is
  // refused for the limit, not for disagreeing with the two points present. The single-point case
  // lowers pointCount to 1 too, so the count agrees and the minimum is what fails. A clock of 0.05
  // lies before the first point's 0.1, and 1e400 overflows a double, so it fails as JSON before
  // any range check.
  const Case cases[] = {
      {"empty", "", "cut short"},
      {"cut short", good.substr(0, good.size() / 2), "cut short"},
      {"garbage", "\x01\x02 drive", "not valid JSON"},
      {"a list", "[1, 2]", "expected a JSON object"},
      {"another format", Text({{"zentrax drive", "zentrax save"}}), "format: not a drive file"},
      {"a newer format", Text({{"\"version\": 2", "\"version\": 3"}}), "version: format 3"},
      {"no format yet", Text({{"\"version\": 2", "\"version\": 0"}}), "version: format 0"},
      {"a version in words", Text({{"\"version\": 2", "\"version\": \"2\""}}), "version: not a whole number"},
      {"an arena in format 1", Text({{"\"version\": 2", "\"version\": 1"}, {"arizona:3", "arena:0"}}),
       "unknown theme \"arena\""},
      {"no game version", Text({{"\"game\": \"" ZX_VERSION "\"", "\"game\": \"\""}}), "game:"},
      {"an unknown theme", Text({{"arizona:3", "mars:3"}}), "unknown theme \"mars\""},
      {"no level number", Text({{"arizona:3", "arizona:x"}}), "no level number"},
      {"a negative level", Text({{"arizona:3", "arizona:-1"}}), "no level number"},
      {"an unknown car", Text({{"ECarMustang", "ECarTrabant"}}), "car:"},
      {"a negative finish", Text({{"\"finishTime\": 0.2", "\"finishTime\": -1"}}), "finishTime:"},
      {"a finish after the drive", Text({{"\"finishTime\": 0.2", "\"finishTime\": 5"}}), "after the last point"},
      {"a missing key", Text({{"\"car\": \"ECarMustang\",\n", ""}}), "car: missing"},
      {"an unknown key", Text({{"\"car\"", "\"colour\": 1, \"car\""}}), "colour: unknown key"},
      {"a count that lies", Text({{"\"pointCount\": 2", "\"pointCount\": 3"}}), "pointCount says 3"},
      {"a count past the limit", Text({{"\"pointCount\": 2", "\"pointCount\": 36001"}}), "more than 36000"},
      {"one point", Text({{",\n    [-10, 1.55, 0.2, 2, 1, 1, 0]", ""}, {"\"pointCount\": 2", "\"pointCount\": 1"}}),
       "at least two"},
      {"a short point", Text({{"[-10, 1.55, 0.2, 2, 1, 1, 0]", "[-10, 1.55, 0.2]"}}), "points[1]: a point is"},
      {"a position in words", Text({{"[-10, 1.55", "[\"far\", 1.55"}}), "points[1] x: not a number"},
      {"an endless position", Text({{"[-10, 1.55", "[1e400, 1.55"}}), "not valid JSON"},
      {"a position far away", Text({{"[-10, 1.55", "[-10, 3e7"}}), "points[1] y:"},
      {"a heading past half a turn", Text({{"0.2, 2, 1", "0.2, 181, 1"}}), "points[1] a:"},
      {"the clock going back", Text({{"0.2, 2, 1", "0.05, 2, 1"}}), "points[1] t: the clock goes back"},
      {"a pedal of 2", Text({{"2, 1, 1, 0]", "2, 1, 2, 0]"}}), "points[1] nitro: a pedal is 0 or 1"},
      {"a pedal as true", Text({{"2, 1, 1, 0]", "2, true, 1, 0]"}}), "points[1] gas: a pedal is 0 or 1"},
  };
  for (const Case& c : cases) {
    auto d = ParseDriveText(c.text);
    // Stops at the first accepted case, because the next line needs an error to read.
    ASSERT_FALSE(d.ok()) << c.what;
    EXPECT_NE(d.error().find(c.reason), std::string::npos) << c.what << ": " << d.error();
  }
}

TEST(DriveFile, AFileThatCannotBeReadIsRefusedByName) {
  log::SetQuiet(true);
  TempDir dir;
  auto missing = ReadDriveFile(dir.path() / "none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("none.json"), std::string::npos) << missing.error();

  std::filesystem::path cut = dir.path() / "cut.json";
  std::string text = WriteDriveText(TwoPoints());
  // Losing 30 characters takes the closing brackets away, so the text ends inside the list of
  // points.
  WriteFile(cut, text.substr(0, text.size() - 30));
  auto refused = ReadDriveFile(cut);
  ASSERT_FALSE(refused.ok());
  // Compared whole, to fix how the path and the parser's reason are joined.
  EXPECT_EQ(refused.error(), "drive file " + cut.string() + ": cut short (the text ends in the middle)");

  // This device never reports an end, so a reader without a limit would not return.
  auto endless = ReadDriveFile("/dev/zero");
  EXPECT_FALSE(endless.ok()) << "an endless file is refused, not read into memory";

  std::filesystem::path good = dir.path() / "good.json";
  ASSERT_TRUE(WriteDriveFile(good, TwoPoints()).ok());
  auto back = ReadDriveFile(good);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().points, TwoPoints().points);
}

TEST(DriveFile, NeverWritesAFileItWouldRefuse) {
  TempDir dir;
  DriveFile d = TwoPoints();
  // The finish time of 0.2 now also lies past the last point's 0.1, yet the error has to name the
  // point count.
  d.points.resize(1);
  Status s = WriteDriveFile(dir.path() / "one.json", d);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.error().find("at least two"), std::string::npos) << s.error();
  // A refused drive must leave nothing at the path, not even an empty file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "one.json"));
}

}  // namespace
}  // namespace zx::test
