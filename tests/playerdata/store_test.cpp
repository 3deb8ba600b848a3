/*
 * Runs the hub's start-up, saving and loading against a real data folder and checks data.dat, its
 * backup and the state in memory. The usual path is to change player or level state, save, then
 * call Restart, which drops the world, may plant a crafted file and starts up again. Tests about
 * damage need two saves first, because the backup holds what the save before the last one wrote.
 * Messages to the player are read from the notice and technical ones from the log, which keeps its
 * entries across restarts inside a test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "core/hub_fixture.h"
#include "platform/nrbf/nrbf.h"
#include "platform/ui/notice.h"

namespace zx {
namespace {

using EM = SavingHelpers::ExtensionMethods;

class StoreTest : public test::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    StartHub();
  }
  // Writes data.dat from pairs and runs a fresh start-up over it.
  void Restart(const LocalDataManager::Pairs& pairs) {
    // The old world goes first, so the file is planted while no world is alive and the new one
    // starts from exactly these bytes.
    world.reset();
    // Empty pairs leave the disk as it is: Restart({}) loads whatever the test saved or planted
    // itself, and cannot be used to plant an empty save.
    if (!pairs.empty()) test::WriteFile(DataFile("data.dat"), LocalDataManager::Encode(pairs));
    world = std::make_unique<World>();
    world->Scenes().SetBuildList(test::kBuildList);
    StartHub();
  }
  // Reads the file on disk, not the values in memory. An unreadable file fails the test but still
  // returns an empty list, so later lookups give "(missing)" instead of stopping the run.
  LocalDataManager::Pairs Saved() {
    auto pairs = LocalDataManager::Decode(test::ReadFile(DataFile("data.dat")));
    EXPECT_TRUE(pairs) << pairs.error();
    return pairs ? pairs.value() : LocalDataManager::Pairs{};
  }
  static std::string Value(const LocalDataManager::Pairs& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs) {
      if (k == key) return v;
    }
    return "(missing)";
  }
  // Works on its own copy and changes values in place, so the key order stays that of a real save.
  // A key that is absent is not added.
  static LocalDataManager::Pairs With(LocalDataManager::Pairs pairs, const std::string& key, const std::string& value) {
    for (auto& [k, v] : pairs) {
      if (k == key) v = value;
    }
    return pairs;
  }
  // The files of the data folder whose names start with `prefix`.
  std::vector<std::filesystem::path> Files(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data")) {
      // Searching backwards from position 0 can match just at the start of the name. The prefix
      // data.dat.corrupt- therefore leaves out a backup set aside as data.dat.bak.corrupt-.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }
  // Having no notice object at all also gives the empty string, so a test that expects silence can
  // compare with "" in both cases.
  std::string NoticeShown() const {
    Notice* notice = Notice::Find(*world);
    return notice ? notice->Message() : "";
  }
  // Two saves: data.dat.bak with 300 coins and three stars on the first level, data.dat with 400.
  void SaveTwice() {
    player().coins = 300;
    // The stars are set before the first save and so are in both files. The coins, 300 against
    // 400, tell which of the two was loaded.
    levels().SetLevelStars(Theme::EArizona, 0, 3);
    store().Save();
    player().coins = 400;
    store().Save();
  }
};

TEST_F(StoreTest, KeysAreWrittenInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "skins_available", "coins", "notes", "selectedCar", "nitro_lvl", "carsOpen", "firstTimeLaunch",
      "shouldShowNitro", "racingLevelTimes", "numberOfBackFlipsDone", "numberOfForwardFlipsDone", "selectedEngine",
      "selectedExhaust", "selectedSuspension", "selectedTires", "selectedSkin", "selectedMagnet",
      "engineUpgradeStatus", "exhaustUpgradeStatus", "suspensionUpgradeStatus", "tireUpgradeStatus",
      "skinUpgradeStatus", "arenaSaveIndexes", "lastArenaSaveIndex", "lastArenaLoadIndex", "trophies",
      "deltaTrophies", "intParamsInAnalytics", "stringParamsInAnalytics", "arizonaStars", "portStars",
      "streetStars", "goldenGateStars", "racingStars", "wastelandStars", "copChaseStars", "arizonaOpen",
      "portOpen", "streetOpen", "goldenGateOpen", "racingOpen", "wastelandOpen", "copChaseOpen", "mergeDone"};
  // The second save runs over an existing file and must neither add, drop nor reorder keys.
  store().Save();
  store().Save();
  std::vector<std::string> keys;
  for (const auto& [k, v] : Saved()) keys.push_back(k);
  EXPECT_EQ(keys, expected);
}

TEST_F(StoreTest, ValuesUseTheCodecForms) {
  player().InitCarData();
  player().nitroLevel = 1.5f;
  store().Save();
  auto saved = Saved();
  EXPECT_EQ(Value(saved, "engineUpgradeStatus"), R"({"array":[0,-2,-2,-2,-2,-2,-2,-2,-2,-2]})");
  EXPECT_EQ(Value(saved, "nitro_lvl"), "1.5");
  // Nested lists are turned into text from the inside out: each inner list becomes a string
  // element of the outer one, hence the escaped quotes. The fifth car has no skins but still takes
  // its place, which keeps the positions equal to the car numbers.
  EXPECT_EQ(Value(saved, "skins_available"),
            R"({"array":["{\"array\":[true,false,false,false,false,false]}","{\"array\":[true,false,false,false,false]}",)"
            R"("{\"array\":[true,false,false,false,false]}","{\"array\":[true,false,false,false,false,false,false]}",)"
            R"("{\"array\":[]}"]})");
  EXPECT_EQ(Value(saved, "racingLevelTimes").substr(0, 18), R"({"array":[-1,-1,-1)");
  // An empty list and, on the next check, a list holding one empty string have different texts and
  // must not be confused when read back.
  EXPECT_EQ(Value(saved, "arenaSaveIndexes"), R"({"array":[]})");
  EXPECT_EQ(Value(saved, "stringParamsInAnalytics"), R"({"array":[""]})");
  EXPECT_EQ(Value(saved, "shouldShowNitro"), "False");
}

TEST_F(StoreTest, EverySavedValueComesBackThroughTheFile) {
  // The values differ from the defaults, so a key that was not loaded shows up as a difference.
  // 0.1f has no exact binary form and checks that the text keeps enough digits.
  player().coins = 4321;
  player().nitroLevel = 0.1f;
  player().carsOpen = {true, true, false, true, false};
  player().selectedTires = 3;
  player().tireUpgradeStatus[3] = 12;
  player().skinsAvailable[3][6] = true;
  player().racingLevelTimes[19] = 12.25f;
  player().lastLoadedDriveIndex = {4, 5};
  GameData::data->analytics.stringParams = {"arizona_3_succeed"};
  levels().SetLevelStars(Theme::ECopChase, 0, 2);
  engine().firstTimeLaunch = true;
  store().Save();
  auto before = store().CollectValues();
  Restart({});
  EXPECT_TRUE(levels().GetLevelOpen(Theme::ECopChase, 0));  // stars imply the opened level
  // Loading opened this level because it has stars, although its flag was saved as closed. Setting
  // the flag back lets the remaining values be compared with the earlier state in one go.
  levels().copChaseOpen[0] = false;
  EXPECT_EQ(store().CollectValues(), before);
}

TEST_F(StoreTest, MissingKeysTakeTheirDefaults) {
  // A readable file with one key the game does not use, so the defaults come from missing keys and
  // not from a missing or broken file.
  Restart({{"unrelated", "1"}});
  EXPECT_EQ(player().coins, 1000);
  EXPECT_EQ(player().notes, 50);
  EXPECT_EQ(player().selectedSuspension, 7);
  EXPECT_EQ(player().racingLevelTimes, std::vector<float>(20, -1));
  EXPECT_EQ(player().carsOpen, std::vector<bool>(5, false));
  EXPECT_EQ(levels().LevelsOpenFromTheme(Theme::ERacing), 1);
}

TEST_F(StoreTest, ListsAreFittedWhereTheKeyTableSaysSo) {
  // Seven cars are cut to five and 25 times to 20, while the single flip count is padded with
  // zeros to three. The arena indexes have no fixed length and keep their seven entries.
  Restart({{"carsOpen", R"({"array":[true,true,true,true,true,true,true]})"},
           {"racingLevelTimes", EM::Stringify(std::vector<float>(25, 3.0f))},
           {"numberOfForwardFlipsDone", R"({"array":[9]})"},
           {"arenaSaveIndexes", R"({"array":[1,2,3,4,5,6,7]})"}});
  EXPECT_EQ(player().carsOpen, std::vector<bool>(5, true));
  EXPECT_EQ(player().racingLevelTimes, std::vector<float>(20, 3.0f));
  EXPECT_EQ(player().numberOfForwardFlipsDone, (std::vector<int32_t>{9, 0, 0}));
  EXPECT_EQ(player().arenaSaveIndexes.size(), 7u);
}

TEST_F(StoreTest, UnconfirmedTrophiesAreDroppedAtLoad) {
  // The unconfirmed part is taken off and the result stops at zero: 30 - 40 gives 0, 30 - 10 gives
  // 20, and a delta of 0 leaves 30.
  const std::tuple<const char*, const char*, int> cases[] = {{"30", "40", 0}, {"30", "10", 20}, {"30", "0", 30}};
  for (auto [trophies, delta, loaded] : cases) {
    Restart({{"trophies", trophies}, {"deltaTrophies", delta}});
    EXPECT_EQ(player().trophies, loaded) << trophies << " - " << delta;
  }
}

TEST_F(StoreTest, ASaveWithFewerCarsKeepsTheNewCarsSkinLists) {
  // Three short lists for five cars. Saved entries win where they exist, so the first car's first
  // skin stays false, missing entries of a saved car become false, and the fourth and fifth car
  // keep their default lists.
  Restart({{"skins_available", EM::Stringify(std::vector<std::vector<bool>>{{false, true}, {true}, {false, false, true}})}});
  const auto& skins = player().skinsAvailable;
  ASSERT_EQ(skins.size(), 5u);
  EXPECT_EQ(skins[0], (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(skins[2], (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(skins[3], (std::vector<bool>{true, false, false, false, false, false, false}));
  EXPECT_TRUE(skins[4].empty());
}

TEST_F(StoreTest, WithoutABackupABadValueTakesItsDefaultAndTheRestStillLoad) {
  // With a usable backup, one bad value would switch the whole load over to that file. Without it
  // the bad keys fall back one by one.
  std::filesystem::remove(DataFile("data.dat.bak"));
  Restart({{"coins", "lots"}, {"notes", "77"}, {"arizonaStars", "{broken"}, {"portStars", R"({"array":[3]})"}});
  EXPECT_EQ(player().coins, 1000);
  EXPECT_EQ(player().notes, 77);
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 0), 0);
  EXPECT_EQ(levels().GetLevelStars(Theme::EPort, 0), 3);
  EXPECT_EQ(levels().portStars.size(), 24u);  // a short level list is padded to the catalogue
  // Called directly to see the messages: the bad coins yield one problem that names the key in
  // quotes, the good notes none.
  auto problems = store().ApplyValues({{"coins", "lots"}, {"notes", "77"}});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"coins\""), std::string::npos) << problems[0];
}

TEST_F(StoreTest, SavingKeepsThePreviousFileAsBackup) {
  player().coins = 111;
  store().Save();
  std::string first = test::ReadFile(DataFile("data.dat"));
  player().coins = 222;
  store().Save();
  // Compared byte for byte, so the backup has to be the former file itself and not a newly encoded
  // version of its values.
  EXPECT_EQ(test::ReadFile(DataFile("data.dat.bak")), first);
  EXPECT_FALSE(std::filesystem::exists(DataFile("data.dat.tmp")));
  EXPECT_EQ(Value(Saved(), "coins"), "222");
}

TEST_F(StoreTest, AnUnreadableSaveIsMovedAsideAndTheBackupLoads) {
  player().coins = 300;
  store().Save();
  player().coins = 400;
  store().Save();
  // The steps of Restart written out, since the content planted here is not a list of pairs.
  world.reset();
  test::WriteFile(DataFile("data.dat"), "\x00\x01garbage");
  world = std::make_unique<World>();
  world->Scenes().SetBuildList(test::kBuildList);
  StartHub();
  EXPECT_EQ(player().coins, 300);
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data")) {
    if (entry.path().filename().string().rfind("data.dat.corrupt-", 0) == 0) {
      movedAside = test::ReadFile(entry.path()) == std::string("\x00\x01garbage");
    }
  }
  EXPECT_TRUE(movedAside);
  // The test has not saved since the restart, so start-up itself wrote the restored values into
  // data.dat. The next start then finds a readable main file again.
  EXPECT_EQ(Value(Saved(), "coins"), "300");
}

TEST_F(StoreTest, WithNoUsableFileTheLoadFallsBackToDefaults) {
  world.reset();
  std::filesystem::remove(DataFile("data.dat.bak"));
  // Cutting the stream after 30 bytes leaves a beginning without its end, and with the backup
  // removed there is nothing else to load.
  test::WriteFile(DataFile("data.dat"), LocalDataManager::Encode({{"coins", "5"}}).substr(0, 30));
  world = std::make_unique<World>();
  world->Scenes().SetBuildList(test::kBuildList);
  StartHub();
  EXPECT_EQ(player().coins, 1000);
  EXPECT_TRUE(log::RecentErrorContains("starting from defaults")) << log::LastError();
}

TEST_F(StoreTest, AFailedWriteLeavesTheOldFileAndTheGameGoesOn) {
  player().coins = 10;
  store().Save();
  std::string good = test::ReadFile(DataFile("data.dat"));
  // A directory under that name stops a file from being opened there even for root, whom
  // permission bits would not stop.
  std::filesystem::create_directory(DataFile("data.dat.tmp"));  // the temporary file cannot be made
  player().coins = 20;
  Status saved = store().Save();
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(log::LastError().find("failed"), std::string::npos);
  EXPECT_EQ(test::ReadFile(DataFile("data.dat")), good);
  // A failed save does not roll back the state in memory, so the 20 coins can still be written by
  // the next save that works.
  EXPECT_EQ(player().coins, 20);
  std::filesystem::remove(DataFile("data.dat.tmp"));
  EXPECT_TRUE(store().Save().ok());
}

TEST_F(StoreTest, ADamagedValueLoadsTheBackupAndKeepsTheDamagedFileAside) {
  // In both cases the file as a whole still decodes and a single value is bad: a number with a
  // letter in it, and a list that breaks off.
  const std::pair<const char*, const char*> damages[] = {{"coins", "1x69"}, {"arizonaStars", R"({"array":[3,)"}};
  for (auto [key, value] : damages) {
    // Start-up in the previous round rewrote data.dat, so both files are built anew before the
    // next damage.
    SaveTwice();
    std::string damaged = LocalDataManager::Encode(With(Saved(), key, value));
    test::WriteFile(DataFile("data.dat"), damaged);
    std::string backup = test::ReadFile(DataFile("data.dat.bak"));
    Restart({});
    EXPECT_EQ(player().coins, 300) << key;
    EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 0), 3) << key;
    auto aside = Files("data.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u) << key;
    EXPECT_EQ(test::ReadFile(aside[0]), damaged);
    // Start-up has written data.dat again by now. That write must not push the damaged file into
    // the backup's place, or the last good copy would be lost.
    EXPECT_EQ(test::ReadFile(DataFile("data.dat.bak")), backup) << "the good backup is not overwritten";
    EXPECT_EQ(Value(Saved(), "coins"), "300");
    EXPECT_NE(NoticeShown().find("restored from the backup"), std::string::npos) << NoticeShown();
    EXPECT_TRUE(log::RecentErrorContains(std::string("key \"") + key + "\"")) << log::LastError();
    // Removed so that the next round again finds exactly one file set aside.
    std::filesystem::remove(aside[0]);
  }
}

TEST_F(StoreTest, WhenBothFilesAreDamagedBothAreKeptAndWhatStillReadsStays) {
  SaveTwice();
  auto good = Saved();
  // The main file has bad coins but good notes of 77, and the backup has bad notes but good coins
  // of 400. Neither can be loaded whole.
  test::WriteFile(DataFile("data.dat"), LocalDataManager::Encode(With(With(good, "coins", "1x69"), "notes", "77")));
  test::WriteFile(DataFile("data.dat.bak"), LocalDataManager::Encode(With(good, "notes", "many")));
  Restart({});
  EXPECT_EQ(Files("data.dat.corrupt-").size(), 1u);
  EXPECT_EQ(Files("data.dat.bak.corrupt-").size(), 1u);
  // The default and not the backup's 400: values of the two files are not mixed, and what reads in
  // data.dat is kept.
  EXPECT_EQ(player().coins, 1000);  // the key's default
  EXPECT_EQ(player().notes, 77);
  EXPECT_EQ(levels().GetLevelStars(Theme::EArizona, 0), 3);
  EXPECT_NE(NoticeShown().find("reset"), std::string::npos) << NoticeShown();
  // This message can come just from the backup, whose notes are the damaged ones, so the problems
  // of both files reach the log.
  EXPECT_TRUE(log::RecentErrorContains("key \"notes\"")) << log::LastError();
}

// Makes every write into the data folder fail until undone, the way a full disk or a read-only
// folder does.
struct WriteBlocker {
  const char* name;
  std::function<bool(const std::filesystem::path&)> block;  // false: cannot be set up here
  std::function<void(const std::filesystem::path&)> undo;
};

const WriteBlocker kBlockers[] = {
    {"full disk",
     [](const std::filesystem::path&) {
       // Writing past the size limit raises SIGXFSZ, which ends the process by default. Once it is
       // ignored, the write fails with an error that the store can handle.
       std::signal(SIGXFSZ, SIG_IGN);
       rlimit limit{};
       getrlimit(RLIMIT_FSIZE, &limit);
       // Lowering just the soft limit lets undo raise it again up to the hard limit without
       // special rights.
       limit.rlim_cur = 512;  // smaller than any save
       return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     [](const std::filesystem::path&) {
       rlimit limit{};
       getrlimit(RLIMIT_FSIZE, &limit);
       limit.rlim_cur = limit.rlim_max;
       setrlimit(RLIMIT_FSIZE, &limit);
       std::signal(SIGXFSZ, SIG_DFL);
     }},
    {"read-only folder",
     [](const std::filesystem::path& folder) { return geteuid() != 0 && chmod(folder.c_str(), 0500) == 0; },
     [](const std::filesystem::path& folder) { chmod(folder.c_str(), 0700); }},
};

TEST_F(StoreTest, AFolderThatTakesNoWritesIsReportedOnceAndKeepsTheSave) {
  for (const WriteBlocker& blocker : kBlockers) {
    SCOPED_TRACE(blocker.name);
    player().coins = 10;
    // Two saves, so that both data.dat and its backup exist before writing is blocked.
    store().Save();
    store().Save();
    std::string good = test::ReadFile(DataFile("data.dat"));
    if (Notice* notice = Notice::Find(*world)) notice->Hide();
    std::filesystem::path folder = dir.path() / "data";
    if (!blocker.block(folder)) continue;  // root writes into read-only folders
    const char* line = "failed, the previous save is kept";
    // Earlier rounds leave their lines in the log, so the difference is what counts.
    int before = log::RecentErrorCount(line);
    std::vector<bool> saved;
    for (int coins = 20; coins < 25; ++coins) {
      player().coins = coins;
      saved.push_back(store().Save().ok());
      if (coins == 20) {
        EXPECT_NE(NoticeShown().find("Progress cannot be saved: "), std::string::npos) << NoticeShown();
        // Hidden after the first failure, so a notice raised by one of the four later ones would
        // be seen below.
        Notice::Find(*world)->Hide();
      }
    }
    blocker.undo(folder);
    EXPECT_EQ(saved, std::vector<bool>(5, false));
    // Five failed saves give one line. The second blocker expects a new line and a new notice, so
    // a save that works in between has to arm the report again.
    EXPECT_EQ(log::RecentErrorCount(line), before + 1);
    EXPECT_EQ(NoticeShown(), "") << "later failures stay quiet";
    EXPECT_EQ(test::ReadFile(DataFile("data.dat")), good);
    EXPECT_TRUE(Files("data.dat.tmp").empty()) << log::LastError();
    EXPECT_TRUE(Files("data.dat.bak.new").empty());
    EXPECT_TRUE(store().Save().ok());
    // 24 is the last value set while writing was blocked. It survived in memory and the first
    // working save stores it.
    EXPECT_EQ(Value(Saved(), "coins"), "24");
  }
}

TEST_F(StoreTest, LeftoversOfASaveCutShortAreRemovedAtStart) {
  // Files under these two names are unfinished work of a save, so their content is to be dropped
  // and not loaded.
  test::WriteFile(DataFile("data.dat.tmp"), "half");
  test::WriteFile(DataFile("data.dat.bak.new"), "half");
  Restart({});
  EXPECT_TRUE(Files("data.dat.tmp").empty());
  EXPECT_TRUE(Files("data.dat.bak.new").empty());
}

TEST_F(StoreTest, StaleBytesAfterTheObjectAreIgnored) {
  std::string bytes = LocalDataManager::Encode({{"coins", "9"}}) + "stale tail";
  auto pairs = LocalDataManager::Decode(bytes);
  ASSERT_TRUE(pairs) << pairs.error();
  // Comparing the whole list shows that the tail neither adds a pair nor changes one.
  EXPECT_EQ(pairs.value(), (LocalDataManager::Pairs{{"coins", "9"}}));
}

TEST_F(StoreTest, AnotherClassIsNotASave) {
  // A well-formed stream with a key the game knows, so its form gives no reason to refuse it and
  // the names have to.
  std::string bytes = nrbf::WriteKeyValueStore("Lib", "SomethingElse", {"coins"}, {"1"});
  EXPECT_FALSE(LocalDataManager::Decode(bytes));
}

TEST_F(StoreTest, SaveLaterSavesOnTheNextFrame) {
  // Start-up may already have left a file, so it is removed to make its return the proof of the
  // delayed save.
  std::filesystem::remove(DataFile("data.dat"));
  store().SaveLater();
  EXPECT_FALSE(std::filesystem::exists(DataFile("data.dat")));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(DataFile("data.dat")));
}

}  // namespace
}  // namespace zx
