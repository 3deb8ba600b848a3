#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
  test::TempDir dir;
  auto f = dir.path() / "data.dat";
  ASSERT_TRUE(files::WriteAtomic(f, std::string(1000, 'a')));
  ASSERT_TRUE(files::WriteAtomic(f, "short"));
  EXPECT_EQ(files::ReadAll(f).value(), "short");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data.dat.tmp"));
}

TEST(Files, FailedWriteLeavesTheOldFileAndSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  test::TempDir dir;
  auto f = dir.path() / "data.dat";
  ASSERT_TRUE(files::WriteAtomic(f, "old"));
  chmod(dir.path().c_str(), 0500);
  Status s = files::WriteAtomic(f, "new");
  chmod(dir.path().c_str(), 0700);
  EXPECT_FALSE(s);
  EXPECT_NE(s.error().find("data.dat"), std::string::npos);
  EXPECT_EQ(files::ReadAll(f).value(), "old");
}

TEST(Files, MissingFolderIsAnErrorNotACrash) {
  Status s = files::WriteAtomic("/nonexistent-zx-folder/x.dat", "x");
  EXPECT_FALSE(s);
  EXPECT_FALSE(files::ReadAll("/nonexistent-zx-folder/x.dat"));
}

TEST(Files, MoveAsideKeepsTheBytesUnderAStampedName) {
  test::TempDir dir;
  auto f = dir.path() / "data.dat";
  test::WriteFile(f, "broken");
  auto moved = files::MoveAside(f);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(std::filesystem::exists(f));
  EXPECT_EQ(test::ReadFile(moved.value()), "broken");
  EXPECT_EQ(moved.value().filename().string().rfind("data.dat.corrupt-", 0), 0u);
}

TEST(Log, RotatesPastItsLimit) {
  test::TempDir dir;
  log::SetQuiet(true);
  log::SetFolder(dir.path(), 2000);
  for (int i = 0; i < 100; ++i) log::Info("a line of about forty characters......");
  log::SetQuiet(false);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "zentrax.log.1"));
  EXPECT_LT(std::filesystem::file_size(dir.path() / "zentrax.log"), 2100u);
}

}  // namespace
}  // namespace zx
