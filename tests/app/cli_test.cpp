/*
 * Feeds argument lists to ParseCommandLine and looks at the options that come out, or at the words
 * of the refusal. The JSON report of a run, the check of output paths and the help text are tested
 * by their visible text too. The path checks use real temporary folders, so they depend on the
 * platform's file rules.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cli.h"
#include "support/test_support.h"

namespace zx::app {
namespace {

TEST(CommandLine, FlagsReachTheRunOptions) {
  auto r = ParseCommandLine({"--headless", "--deterministic", "--frames", "30", "--seconds", "2.5", "--screenshot",
                             "out.png", "--scene", "Demo", "--data-dir", "/tmp/d", "--config-dir", "/tmp/c", "--size",
                             "2560x1080", "--fullscreen"});
  ASSERT_TRUE(r) << r.error();
  const RunOptions& o = r.value().run;
  EXPECT_TRUE(o.window.headless);
  EXPECT_TRUE(o.deterministic);
  EXPECT_EQ(o.maxFrames, 30);
  EXPECT_DOUBLE_EQ(o.maxSeconds, 2.5);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.scene, "Demo");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.configDir, "/tmp/c");
  EXPECT_EQ(o.window.width, 2560);
  EXPECT_EQ(o.window.height, 1080);
  EXPECT_TRUE(o.window.fullscreen);
  // A later --windowed undoes an earlier --fullscreen, and the pair is not an error.
  EXPECT_FALSE(ParseCommandLine({"--fullscreen", "--windowed"}).value().run.window.fullscreen);
  auto level = ParseCommandLine({"--level", "arizona:2", "--autopilot"});
  ASSERT_TRUE(level) << level.error();
  EXPECT_EQ(level.value().level, "arizona:2");
  EXPECT_TRUE(level.value().autopilot);
  EXPECT_EQ(ParseCommandLine({"--ui-script", "menu.txt"}).value().uiScript, "menu.txt");
  EXPECT_FALSE(level.value().careless) << "--autopilot alone is the good driver";
  auto careless = ParseCommandLine({"--autopilot=careless"});
  ASSERT_TRUE(careless) << careless.error();
  EXPECT_TRUE(careless.value().autopilot && careless.value().careless);
}

TEST(CommandLine, ALevelReportCarriesTheRunsResult) {
  nlohmann::json run = {{"level", "arizona:2"}, {"finished", true}, {"time", 48.5}, {"frames", 3000}};
  // The game clock passed in is 55.0 and the run's own time is 48.5, so the check can tell which
  // one lands under "time". Both frame counts are 3000, so that line does not show which one is
  // used.
  auto r = nlohmann::json::parse(RunReport("_Scenes/Theme01", 3000, 55.0, run));
  EXPECT_EQ(r["scene"], "_Scenes/Theme01");
  EXPECT_EQ(r["level"], "arizona:2");
  EXPECT_DOUBLE_EQ(r["time"].get<double>(), 48.5) << "the race clock, not the game clock";
  EXPECT_EQ(r["frames"], 3000);
}

TEST(CommandLine, BadValuesAreRefusedWithAReason) {
  // Several rows are near misses of a good value: "12x" lacks a height, 10x10 is below the
  // smallest size of 64, "arizona:2x" has a letter after a valid number, and 4294967296 is 2 to
  // the power 32, which would wrap to 0 if it were cut to 32 bits.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "ten"}, {"--seconds", "-1"}, {"--size", "12x"},
      {"--size", "10x10"}, {"--scene"}, {"--bogus"}, {"--screenshot", ""},
      {"--level"}, {"--level", "arizona"}, {"--level", "mars:2"}, {"--level", "arizona:60"}, {"--level", "arizona:-1"},
      {"--level", "arizona:2x"}, {"--scene", "99999999999999999999"}, {"--scene", "4294967296"},
      {"--autopilot=fast"}, {"--autopilot="},
  };
  for (const auto& args : bad) {
    auto r = ParseCommandLine(args);
    EXPECT_FALSE(r) << args[0];
    // EXPECT_FALSE carries on after a failure, so the reason is read only when there is one; a row
    // that is wrongly accepted is reported and the loop goes on.
    if (!r) {
      EXPECT_FALSE(r.error().empty());
    }
  }
}

// `--screenshot --headless` once wrote a file named --headless.
TEST(CommandLine, AnOptionIsNeverTakenAsTheValueOfTheOneBefore) {
  // Order matters in a row: the first word is the option left without a value and the second is
  // the option that follows it, because the loop builds both halves of the expected message from
  // them.
  const std::vector<std::vector<std::string>> bad = {
      {"--screenshot", "--headless"}, {"--report", "--frames", "3"}, {"--level", "--autopilot"},
      {"--frames", "--headless"},     {"--data-dir", "--config-dir", "c"}, {"--scene", "--"},
      {"--size", "--fullscreen"},    {"--dump-save", "--verbose"}, {"--ui-script", "--autopilot"},
  };
  for (const auto& args : bad) {
    auto r = ParseCommandLine(args);
    ASSERT_FALSE(r) << args[0] << " " << args[1];
    EXPECT_NE(r.error().find(args[0] + " needs"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("not the option " + args[1]), std::string::npos) << r.error();
  }
  // A file whose name really starts with two dashes can still be given by putting a folder in
  // front of it, here the current one.
  auto dashed = ParseCommandLine({"--screenshot", "./--headless", "--seconds", "2"});
  ASSERT_TRUE(dashed) << dashed.error();
  EXPECT_EQ(dashed.value().run.screenshot, "./--headless");
  auto negative = ParseCommandLine({"--seconds", "-1"});
  ASSERT_FALSE(negative);
  EXPECT_EQ(negative.error().find("not the option"), std::string::npos) << "one dash is a value: " << negative.error();
  EXPECT_TRUE(ParseCommandLine({"--verbose"}).value().verbose);
  EXPECT_NE(ParseCommandLine({"--size", "1x1"}).error().find("64 to 16384"), std::string::npos);
}

TEST(CommandLine, OutputFilesTheRunCannotWriteAreRefusedUpFront) {
  test::TempDir dir;
  auto file = dir.path() / "taken.txt";
  test::WriteFile(file, "x");
  struct Case {
    std::filesystem::path screenshot, report;
    std::string reason;  // empty: accepted
  };
  // The path below taken.txt has a parent that exists but is a file, so it cannot hold a report.
  // /dev/null exists too, but it is a device and is not replaced like an ordinary file.
  const Case cases[] = {
      {dir.path() / "shot.png", dir.path() / "r.json", ""},
      {file, "", ""},  // an existing file is replaced
      {"", "", ""},
      {dir.path() / "no" / "shot.png", "",
       "--screenshot " + (dir.path() / "no" / "shot.png").string() + ": the folder " + (dir.path() / "no").string() +
           " does not exist"},
      {"", file / "r.json", "is not a folder"},
      {"", dir.path(), "--report " + dir.path().string() + ": that is a folder"},
      {"/dev/null", "", "not a regular file"},
  };
  for (const Case& c : cases) {
    CliOptions o;
    o.run.screenshot = c.screenshot;
    o.report = c.report.string();
    Status s = CheckOutputFiles(o);
    if (c.reason.empty()) {
      EXPECT_TRUE(s) << c.screenshot << " " << c.report << ": " << s.error();
    } else {
      EXPECT_FALSE(s) << c.screenshot << " " << c.report;
      EXPECT_NE(s.error().find(c.reason), std::string::npos) << s.error();
    }
  }
}

TEST(CommandLine, AFolderWithoutWriteAccessIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  test::TempDir dir;
  auto locked = dir.path() / "locked";
  std::filesystem::create_directories(locked);
  // Mode 0555 allows reading and entering the folder but not creating files in it. Root is not
  // held back by these bits, hence the skip above.
  chmod(locked.c_str(), 0555);
  CliOptions o;
  o.report = (locked / "r.json").string();
  Status s = CheckOutputFiles(o);
  // Write access returns before the ASSERT, which leaves the test at once when it fails and would
  // skip this line.
  chmod(locked.c_str(), 0755);
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("not writable"), std::string::npos) << s.error();
}

TEST(CommandLine, HelpNamesEveryFlag) {
  std::string help = HelpText();
  for (const char* flag : {"--headless", "--deterministic", "--frames", "--seconds", "--screenshot", "--scene",
                           "--data-dir", "--config-dir", "--size", "--fullscreen", "--windowed", "--version", "--help",
                           "--level", "--autopilot", "--verbose", "--ui-script"}) {
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace zx::app
