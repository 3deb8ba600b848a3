/*
 * Checks a key-value store that keeps typed values in one JSON file. Each test opens the store on
 * a file in its own temporary directory, changes it through static calls, and then reads back
 * either through the store or straight from disk. Since the open store is shared state, the
 * fixture closes it after every test.
 */
#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "platform/storage/log.h"
#include "support/test_support.h"

namespace zx {
namespace {

struct PrefsTest : testing::Test {
  void SetUp() override { log::SetQuiet(true); }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the store is closed while its
    // directory still exists.
    Prefs::Close();
    log::SetQuiet(false);
  }
  test::TempDir dir;
  // Must stay below dir, whose path it reads while the members are initialised in order.
  std::filesystem::path file = dir.path() / "prefs.json";
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndKeepTheirKind) {
  Prefs::Open(file);
  Prefs::SetInt("FirstLaunch", 1);
  Prefs::SetFloat("SoundVolume", 0.25f);
  Prefs::SetString("PlayerName", "Ärrä \"quoted\"");
  Prefs::SetInt("gone", 5);
  Prefs::DeleteKey("gone");
  Prefs::Close();

  Prefs::Open(file);
  EXPECT_EQ(Prefs::GetInt("FirstLaunch"), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundVolume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Ärrä \"quoted\"");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  // Asking for another kind than the stored one gives the fallback.
  EXPECT_EQ(Prefs::GetInt("SoundVolume", -1), -1);
  EXPECT_EQ(Prefs::GetString("missing", "def"), "def");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp"));
}

TEST_F(PrefsTest, EveryChangeIsOnDiskAtOnce) {
  Prefs::Open(file);
  Prefs::SetInt("QualityLevel", 4);
  // Read while the store is still open, so a write put off until Close would fail here.
  EXPECT_NE(test::ReadFile(file).find("QualityLevel"), std::string::npos);
  Prefs::DeleteAll();
  EXPECT_EQ(test::ReadFile(file).find("QualityLevel"), std::string::npos);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // One text that does not parse, one array instead of an object, and two objects whose entry for
  // "a" has the wrong shape.
  for (const char* damaged : {"{not json", "[1,2]", R"({"a": 3})", R"({"a": {"i": "x"}})"}) {
    // Clears the previous round's set-aside file, so the count below can be exactly one.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    test::WriteFile(file, damaged);
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("a")) << damaged;
    int corrupt = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
        ++corrupt;
        EXPECT_EQ(test::ReadFile(e.path()), damaged);
      }
    }
    EXPECT_EQ(corrupt, 1) << damaged;
    EXPECT_NE(log::LastError().find("prefs.json"), std::string::npos);
    Prefs::SetInt("a", 1);
    Prefs::Close();
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
  }
}

}  // namespace
}  // namespace zx
