/*
 * Checks stores in both directions against a separate program run under mono. Stores written here
 * go to the peer with a text file of the expected content, and its exit code and output are
 * checked; then the peer writes files that are read here. The suite compiles the peer once into a
 * temporary folder. Runs go through Spawn, which waits for the program to end, so its files can be
 * read as soon as the call returns. If a tool is not found, the tests are skipped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/nrbf/nrbf.h"
#include "store_fixture.h"
#include "support/test_support.h"

// POSIX leaves this declaration to the program. It is handed to the child so that it runs in the
// same environment as the tests.
extern char** environ;

namespace zx::nrbf {
namespace {

// Tries the PATH entries from left to right and returns the first match. An unset PATH counts as
// empty and finds nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    // Drops the entry just tried together with its colon: "/a:/b" becomes "/b", and after the last
    // entry nothing is left, which ends the loop.
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
  }
  return std::nullopt;
}

// A program that could not be started also has status -1, with the reason in `output`, so callers
// need to check only the status.
struct Exit {
  int status = -1;  // the exit code, -1 when it did not exit normally
  std::string output;
};

// Runs a program directly (no shell), its stdout and stderr going to `log`.
Exit Spawn(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added. Stderr has to be duplicated after stdout is
  // opened on the log, or it would go to the test's own stdout.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  // The pointers refer to the strings in `argv`, which stay alive throughout the call. posix_spawn
  // takes non-const pointers and expects a null at the end of the list.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument must be a usable path. It returns the
  // error number itself instead of setting errno.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Exit run;
  if (rc != 0) {
    run.output = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit code and is reported as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The log is read only after the wait, when the program has finished writing to it.
  run.output = zx::test::ReadFile(log);
  return run;
}

// The loop takes bytes as unsigned, because a negative char would give a negative index into the
// digits. The byte 0xC3 becomes "c3", and an empty string stays empty.
std::string Hex(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The peer is compiled once for the suite, in a folder that goes away with it.
class NrbfPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mono_ = FindOnPath("mono");
    std::optional<std::filesystem::path> mcs = FindOnPath("mcs");
    // Leaving `dir_` null is the sign that a tool is missing; SetUp turns it into a skip.
    if (!mono_ || !mcs) return;
    dir_ = std::make_unique<zx::test::TempDir>();
    exe_ = dir_->path() / "NrbfPeer.exe";
    std::filesystem::path source =
        zx::test::SourceDir() / "tests" / "platform" / "nrbf" / "peer" / "NrbfPeer.cs";
    // The result is kept rather than checked here, so that SetUp can fail each test with the
    // compiler's output.
    compile_ =
        Spawn({mcs->string(), "-nologo", "-out:" + exe_.string(), source.string()}, dir_->path() / "mcs.log");
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "mono and mcs are not on PATH (packages mono-runtime, mono-mcs)";
    ASSERT_EQ(compile_.status, 0) << "mcs failed: " << compile_.output;
  }

  // Runs share one log file, which Spawn empties at the start, so they must not overlap.
  static Exit Peer(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {mono_->string(), exe_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, dir_->path() / "peer.log");
  }

  static const std::filesystem::path& Dir() { return dir_->path(); }

 private:
  static inline std::optional<std::filesystem::path> mono_;
  static inline std::unique_ptr<zx::test::TempDir> dir_;
  static inline std::filesystem::path exe_;
  static inline Exit compile_;
};

TEST_F(NrbfPeer, SerializerReadsOurStores) {
  // The second store repeats strings within and across the arrays, and the third covers a store
  // with no pairs.
  const std::vector<test::StoreContents> stores = {
      test::FullStore(),
      {{"coins", "notes", "1000"}, {"1000", "coins", "1000"}},  // repeats across both arrays
      {{}, {}},
  };
  for (size_t i = 0; i < stores.size(); ++i) {
    const test::StoreContents& store = stores[i];
    std::filesystem::path file = Dir() / ("ours" + std::to_string(i) + ".dat");
    std::filesystem::path expected = Dir() / ("ours" + std::to_string(i) + ".txt");
    zx::test::WriteFile(file,
                        WriteKeyValueStore(test::kStoreLibrary, test::kStoreClass, store.keys, store.values));
    // The expected file has the library, the class and the pair count on a line each, then one
    // "key value" line per pair. Hex keeps spaces, line breaks and empty strings from upsetting
    // that layout: "coins" is written as 636f696e73.
    std::string lines = std::string(test::kStoreLibrary) + "\n" + test::kStoreClass + "\n" +
                        std::to_string(store.keys.size()) + "\n";
    for (size_t k = 0; k < store.keys.size(); ++k)
      lines += Hex(store.keys[k]) + " " + Hex(store.values[k]) + "\n";
    zx::test::WriteFile(expected, lines);

    Exit run = Peer({"check", file.string(), expected.string()});
    EXPECT_EQ(run.status, 0) << "store " << i << ": " << run.output;
    // The output must also name the pair count, so an exit code of 0 alone is not enough.
    EXPECT_NE(run.output.find("ok " + std::to_string(store.keys.size()) + " pairs"), std::string::npos)
        << run.output;
  }
}

// The strings of a string list, with "<null>" for null entries.
std::vector<std::string> ItemsOf(const Value& root, const char* member) {
  // An error becomes the only entry of the result, so the caller's comparison fails and prints the
  // reason.
  std::vector<std::string> out;
  auto list = root.Member(member);
  if (!list) return {list.error()};
  auto items = list.value()->Elements();
  if (!items) return {items.error()};
  for (const Value& item : items.value()) {
    auto text = item.AsString();
    out.push_back(item.IsNull() ? "<null>" : text ? text.value() : text.error());
  }
  return out;
}

// Failures are recorded before an empty vector is returned, so a caller that expects an empty list
// still fails when the member is missing or has the wrong type.
template <typename T>
std::vector<T> ListMember(const Value& root, const char* member) {
  const Value* list = root.Find(member);
  if (!list) {
    ADD_FAILURE() << "no member " << member;
    return {};
  }
  auto items = list->ListOf<T>();
  EXPECT_TRUE(items) << member << ": " << items.error();
  return items ? items.value() : std::vector<T>{};
}

// Floats are compared by their bits because -0.0f == 0.0f holds, while their patterns, 0x80000000
// and 0, differ.
std::vector<uint32_t> Bits(const std::vector<float>& floats) {
  std::vector<uint32_t> bits;
  for (float f : floats) bits.push_back(std::bit_cast<uint32_t>(f));
  return bits;
}

TEST_F(NrbfPeer, WeReadWhatTheSerializerWrites) {
  Exit run = Peer({"write", Dir().string()});
  // The files read below exist only if this run succeeded, so the test stops otherwise.
  ASSERT_EQ(run.status, 0) << run.output;

  auto store = Read(zx::test::ReadFile(Dir() / "store.dat"));
  ASSERT_TRUE(store) << store.error();
  EXPECT_EQ(store.value().object()->info->name, test::kStoreClass);
  EXPECT_EQ(ItemsOf(store.value(), "Keys"),
            (std::vector<std::string>{"coins", "notes", "empty", "text", "nothing", "again"}));
  EXPECT_EQ(ItemsOf(store.value(), "Values"),
            (std::vector<std::string>{"1000", "1000", "", "Zo\u00eb \u2013 \u65e5\u672c \U0001F600", "<null>",
                                      "coins"}));

  auto legacy = Read(zx::test::ReadFile(Dir() / "legacy.dat"));
  ASSERT_TRUE(legacy) << legacy.error();
  const Value& record = legacy.value();
  EXPECT_EQ(record.object()->info->name, "LegacyRecord");
  EXPECT_EQ(record.Find("coins")->AsInt32().value(), 1200);
  EXPECT_EQ(record.Find("nitroLevel")->AsFloat().value(), 0.75f);
  // The largest and smallest int32 check that the full range survives.
  EXPECT_EQ(ListMember<int32_t>(record, "ints"), (std::vector<int32_t>{0, -2, 5, INT32_MAX, INT32_MIN}));
  EXPECT_EQ(ListMember<bool>(record, "bools"), (std::vector<bool>{true, false, true}));
  // These include the largest finite float, the smallest positive one and negative zero, values
  // that rounding or a detour through text could lose.
  EXPECT_EQ(Bits(ListMember<float>(record, "floats")),
            Bits({0.5f, -1.0f, 0.1f, 3.4028235e38f, 1.4e-45f, -0.0f}));
  EXPECT_EQ(ListMember<int32_t>(record, "intArray"), (std::vector<int32_t>{7, -7, 0}));
  EXPECT_EQ(Bits(ListMember<float>(record, "floatArray")), Bits({1.25f, -0.001f}));
  EXPECT_EQ(ListMember<bool>(record, "boolArray"), (std::vector<bool>{false, true}));

  auto parts = record.Find("parts")->Elements();
  ASSERT_TRUE(parts) << parts.error();
  // Each entry is an id and its list of values; the middle one has an empty list.
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> expected = {
      {0, {0, -2, -2}}, {3, {}}, {-1, {9}}};
  ASSERT_EQ(parts.value().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Value& part = parts.value()[i];
    EXPECT_EQ(part.object()->info->name, "SmallClass");
    EXPECT_EQ(part.Find("id")->AsInt32().value(), expected[i].first) << i;
    EXPECT_EQ(ListMember<int32_t>(part, "values"), expected[i].second) << i;
  }
}

}  // namespace
}  // namespace zx::nrbf
