/*
 * Checks the form of log lines by writing to a file in a temporary folder and reading it back:
 * each entry is one line with time, process number and level.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::istringstream in(test::ReadFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Log, EveryLineCarriesTimeProcessAndLevel) {
  test::TempDir dir;
  log::SetQuiet(true);
  log::SetFolder(dir.path());
  log::Info("scene loaded");
  log::Error("data.dat: unreadable\nforged: line");
  // Comes before SetVerbose(true) and is not written, so four calls leave three lines.
  log::Debug("GetSceneNumberToLoad: sceneIndex: 2");
  log::SetVerbose(true);
  log::Debug("shown with --verbose");
  log::SetVerbose(false);
  log::SetQuiet(false);

  std::vector<std::string> lines = Lines(dir.path() / "zentrax.log");
  ASSERT_EQ(lines.size(), 3u) << "the first debug line is dropped, the broken one stays whole";
  const std::string pid = std::to_string(getpid());
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[)" + pid + R"(\] (info|error|debug): .+)");
  // The pattern has to fit the whole line, so text before the stamp fails too.
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
  EXPECT_NE(lines[0].find("] info: scene loaded"), std::string::npos);
  // The file holds a backslash and an n in place of the line break, so the second half of the
  // message can't pass for an entry of its own.
  EXPECT_NE(lines[1].find("] error: data.dat: unreadable\\nforged: line"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("] debug: shown with --verbose"), std::string::npos);
  EXPECT_EQ(log::LastError(), "data.dat: unreadable\nforged: line") << "tests see the message as it was given";
}

}  // namespace
}  // namespace zx
