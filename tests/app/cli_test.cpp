#include <gtest/gtest.h>

#include "app/cli.h"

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
  EXPECT_FALSE(ParseCommandLine({"--fullscreen", "--windowed"}).value().run.window.fullscreen);
  auto level = ParseCommandLine({"--level", "arizona:2", "--autopilot"});
  ASSERT_TRUE(level) << level.error();
  EXPECT_EQ(level.value().level, "arizona:2");
  EXPECT_TRUE(level.value().autopilot);
}

TEST(CommandLine, ALevelReportCarriesTheRunsResult) {
  nlohmann::json run = {{"level", "arizona:2"}, {"finished", true}, {"time", 48.5}, {"frames", 3000}};
  auto r = nlohmann::json::parse(RunReport("_Scenes/Theme01", 3000, 55.0, run));
  EXPECT_EQ(r["scene"], "_Scenes/Theme01");
  EXPECT_EQ(r["level"], "arizona:2");
  EXPECT_DOUBLE_EQ(r["time"].get<double>(), 48.5) << "the race clock, not the game clock";
  EXPECT_EQ(r["frames"], 3000);
}

TEST(CommandLine, BadValuesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "ten"}, {"--seconds", "-1"}, {"--size", "12x"},
      {"--size", "10x10"}, {"--scene"}, {"--bogus"}, {"--screenshot", ""},
      {"--level"}, {"--level", "arizona"}, {"--level", "mars:2"}, {"--level", "arizona:60"}, {"--level", "arizona:-1"},
      {"--level", "arizona:2x"},
  };
  for (const auto& args : bad) {
    auto r = ParseCommandLine(args);
    EXPECT_FALSE(r) << args[0];
    if (!r) {
      EXPECT_FALSE(r.error().empty());
    }
  }
}

TEST(CommandLine, HelpNamesEveryFlag) {
  std::string help = HelpText();
  for (const char* flag : {"--headless", "--deterministic", "--frames", "--seconds", "--screenshot", "--scene",
                           "--data-dir", "--config-dir", "--size", "--fullscreen", "--windowed", "--version", "--help",
                           "--level", "--autopilot"}) {
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace zx::app
