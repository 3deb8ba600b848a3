/*
 * Checks the file helpers on real folders: replacing a file whole, moving a broken one aside,
 * reading up to a limit, locking a folder and starting a new log file when the old one is full.
 * Calls that can fail return a result that tests false and carries an error text, and the tests
 * search that text for the path or the cause.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/files.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
  test::TempDir dir;
  auto f = dir.path() / "data.dat";
  ASSERT_TRUE(files::WriteAtomic(f, std::string(1000, 'a')));
  // Much shorter than the first text, so leftovers of the 1000 bytes would show if the file were
  // overwritten in place.
  ASSERT_TRUE(files::WriteAtomic(f, "short"));
  EXPECT_EQ(files::ReadAll(f).value(), "short");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data.dat.tmp"));
}

TEST(Files, FailedWriteLeavesTheOldFileAndSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  test::TempDir dir;
  auto f = dir.path() / "data.dat";
  ASSERT_TRUE(files::WriteAtomic(f, "old"));
  // Mode 0500 takes away the right to create or rename entries in the folder. It is given back
  // right after the write, before any check, so the folder can be cleaned up even when a check
  // fails.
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
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the stamp after it open.
  EXPECT_EQ(moved.value().filename().string().rfind("data.dat.corrupt-", 0), 0u);
}

TEST(Files, ReadsAreBoundedAndRefuseWhatIsNoFile) {
  test::TempDir dir;
  // The two files lie on either side of the limit of 100: exactly 100 bytes are read, 101 are
  // refused.
  test::WriteFile(dir.path() / "limit", std::string(100, 'a'));
  test::WriteFile(dir.path() / "over", std::string(101, 'a'));
  mkfifo((dir.path() / "pipe").c_str(), 0600);
  struct Case {
    std::filesystem::path path;
    const char* error;  // null: read in full
  };
  const Case cases[] = {
      {dir.path() / "limit", nullptr},
      {dir.path() / "pipe", nullptr},  // no writer: empty, and no hang on opening it
      {dir.path() / "over", "is larger than"},
      {"/dev/zero", "is larger than"},
      {dir.path(), "is a directory"},
      {dir.path() / "missing", "cannot open"},
  };
  for (const Case& c : cases) {
    // The limit has to hold while reading as well, since /dev/zero never ends and has no size to
    // check beforehand.
    auto read = files::ReadAll(c.path, 100);
    if (!c.error) {
      EXPECT_TRUE(read) << c.path << ": " << read.error();
      continue;
    }
    ASSERT_FALSE(read) << c.path;
    EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
    EXPECT_EQ(read.error().find(c.path.string()), 0u) << "names the file once: " << read.error();
  }
  EXPECT_EQ(files::ReadAll(dir.path() / "limit", 100).value().size(), 100u);
}

TEST(FolderLock, ASecondHolderIsRefusedWithTheFirstOnesProcess) {
  test::TempDir dir;
  {
    auto first = FolderLock::Take(dir.path());
    ASSERT_TRUE(first) << first.error();
    auto second = FolderLock::Take(dir.path());
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("process " + std::to_string(getpid())), std::string::npos) << second.error();
    // Ownership moves out of the result, and what is left of the result must not release the lock.
    FolderLock moved = first.take();
    EXPECT_FALSE(FolderLock::Take(dir.path())) << "a moved lock is still held";
  }
  EXPECT_TRUE(FolderLock::Take(dir.path())) << "released with its holder";
}

TEST(Log, RotatesPastItsLimit) {
  test::TempDir dir;
  log::SetQuiet(true);
  log::SetFolder(dir.path(), 2000);
  // The messages alone are 38 characters each, 3800 in all, so the limit of 2000 is passed at
  // least once.
  for (int i = 0; i < 100; ++i) log::Info("a line of about forty characters......");
  log::SetQuiet(false);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "zentrax.log.1"));
  // The margin above 2000 leaves room for the line that crosses the limit.
  EXPECT_LT(std::filesystem::file_size(dir.path() / "zentrax.log"), 2100u);
}

}  // namespace
}  // namespace zx
