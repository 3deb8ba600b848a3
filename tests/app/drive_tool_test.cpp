/*
 * Takes a drive through the tool's file path: it is written to a temporary folder, read back to be
 * raced or printed, and refused with a reason when the file or the level does not fit. The drive
 * being raced is static state in TrackDataManager, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.h"
#include "app/drive_tool.h"
#include "opponents/track_data_manager.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx::app {
namespace {

using test::TempDir;

// The last point is at 1.25 s, the same as the finish time. A point gives x, a second coordinate
// and then the time, while the printed table puts the time first.
DriveFile Level(int level) {
  DriveFile d;
  d.level = level;
  d.finishTime = 1.25f;
  d.points = {{6, 1.5f, 0.1f, 0, true, false, false}, {8.5f, 1.25f, 1.25f, -12.5f, false, true, true}};
  return d;
}

DriveFile ArenaDrive() {
  DriveFile d = Level(0);
  d.arena = true;
  return d;
}

class DriveTool : public ::testing::Test {
 protected:
  void SetUp() override { log::SetQuiet(true); }
  void TearDown() override { TrackDataManager::RaceDrive(std::nullopt); }
  std::string Write(const DriveFile& d, const std::string& name = "drive.json") {
    std::filesystem::path p = dir.path() / name;
    EXPECT_TRUE(WriteDriveFile(p, d).ok());
    return p.string();
  }
  TempDir dir;
};

TEST_F(DriveTool, TheFlagsTakeTheirFiles) {
  auto r = ParseCommandLine({"--ghost", "g.json", "--record-drive", "out.json", "--print-drive", "p.json"});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().ghost, "g.json");
  EXPECT_EQ(r.value().recordDrive, "out.json");
  EXPECT_EQ(r.value().printDrive, "p.json");
  auto missing = ParseCommandLine({"--ghost", "--headless"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "--ghost needs a drive file, not the option --headless");
  CliOptions o;
  o.recordDrive = (dir.path() / "no folder" / "out.json").string();
  Status s = CheckOutputFiles(o);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("--record-drive"), std::string::npos) << s.error();
}

TEST_F(DriveTool, AGhostFileChoosesItsLevelAndIsRacedThere) {
  // With no level given, the file alone decides: level 2 in it becomes arizona:2.
  auto raced = RaceGhostFile(Write(Level(2)), "");
  ASSERT_TRUE(raced) << raced.error();
  EXPECT_EQ(LevelChoiceName(raced.value()), "arizona:2");
  ASSERT_TRUE(TrackDataManager::RacedDrive());
  EXPECT_EQ(TrackDataManager::RacedDrive()->points, Level(2).points);
  EXPECT_TRUE(RaceGhostFile(Write(Level(2)), "arizona:2")) << "--level may name the same level";
}

TEST_F(DriveTool, AGhostFileIsRefusedWithTheReason) {
  // Starts with nothing raced, so the check at the end speaks only of the refusals below.
  TrackDataManager::RaceDrive(std::nullopt);
  struct Case {
    std::string path, level, reason;
  };
  // The files are written while this table is built, before the loop reads the first one. The
  // later ones therefore need names of their own, or they would overwrite drive.json.
  const Case cases[] = {
      {Write(Level(2)), "arizona:3", "is a drive of arizona:2, not of --level arizona:3"},
      {Write(Level(999), "far.json"), "", "arizona:999"},
      {(dir.path() / "none.json").string(), "", "none.json: cannot open"},
      {Write(ArenaDrive(), "arena.json"), "", "is a drive of arena:0; an arena races the opponent it ships with"},
  };
  for (const Case& c : cases) {
    auto raced = RaceGhostFile(c.path, c.level);
    ASSERT_FALSE(raced) << c.reason;
    EXPECT_NE(raced.error().find(c.reason), std::string::npos) << raced.error();
  }
  EXPECT_FALSE(TrackDataManager::RacedDrive()) << "nothing is raced after a refusal";
}

TEST_F(DriveTool, PrintsTheHeaderAndEveryPoint) {
  std::ostringstream out;
  EXPECT_EQ(PrintDriveFile(Write(Level(4)), out), kExitOk);
  const std::string text = out.str();
  for (const char* part : {"level arizona:4, car ECarCharger", "finish 1.25 s", "2 points from 0.10 s to 1.25 s",
                           "x from 6.0 to 8.5 m", "    0.10     6.00     1.50     0.0    1      0      0",
                           "    1.25     8.50     1.25   -12.5    0      1      1"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // A file that cannot be opened gives the bad-input code and leaves the output stream empty.
  std::ostringstream none;
  EXPECT_EQ(PrintDriveFile((dir.path() / "none.json").string(), none), kExitBadInput);
  EXPECT_TRUE(none.str().empty());
}

TEST_F(DriveTool, RecordingWithoutADriveFails) {
  // Nothing has been recorded in this test, and the refusal must not leave an empty out.json
  // behind.
  Status s = WriteRecordedDrive((dir.path() / "out.json").string());
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("no drive was recorded"), std::string::npos) << s.error();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.json"));
}

}  // namespace
}  // namespace zx::app
