/*
 * Checks WriteKeyValueStore in two ways. One test compares its output byte for byte with a stream
 * laid out by hand, which also catches a mistake that writer and reader share. The others send
 * stores through the writer and Read and compare the lists that come back, which covers far more
 * values than could be laid out by hand.
 */
#include <gtest/gtest.h>

#include "platform/nrbf/nrbf.h"
#include "store_fixture.h"
#include "stream_builder.h"

namespace zx::nrbf {
namespace {

using test::FullStore;
using test::kStoreClass;
using test::kStoreLibrary;
using test::Plain;
using test::Stream;

// The input repeats "1000" within the values and uses "notes" as both key and value. The second
// use must become a reference in both cases, so strings are shared across the two arrays.
TEST(NrbfWriter, LaysOutTheStoreRecordByRecord) {
  std::string written = WriteKeyValueStore(kStoreLibrary, kStoreClass, {"coins", "notes", "mergeDone"},
                                           {"1000", "1000", "notes"});
  std::string expected = Stream()
                             .Header(1)
                             .Library(2, kStoreLibrary)
                             .Class(1, kStoreClass, {Plain("Keys", 6), Plain("Values", 6)}, 2)
                             .Ref(3)
                             .Ref(4)
                             .StringArray(3, 3)
                             .String(5, "coins")
                             .String(6, "notes")
                             .String(7, "mergeDone")
                             .StringArray(4, 3)
                             .String(8, "1000")
                             .Ref(8)
                             .Ref(6)
                             .End()
                             .bytes();
  EXPECT_EQ(written, expected);
}

// A failure comes back as a one-element list with the error text, so the comparison in the caller
// fails and prints the reason.
std::vector<std::string> Strings(const Value& root, const char* member) {
  auto list = root.Member(member);
  if (!list) return {"error: " + list.error()};
  auto strings = list.value()->ListOf<std::string>();
  return strings ? strings.value() : std::vector<std::string>{"error: " + strings.error()};
}

TEST(NrbfWriter, RoundTripsTheFullStore) {
  test::StoreContents store = FullStore();
  // Unequal lists would make the later comparisons meaningless, so the test stops here if the
  // fixture has lost an entry.
  ASSERT_EQ(store.keys.size(), 44u);
  ASSERT_EQ(store.values.size(), 44u);
  auto root = Read(WriteKeyValueStore(kStoreLibrary, kStoreClass, store.keys, store.values));
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(root.value().object()->info->name, kStoreClass);
  EXPECT_EQ(root.value().object()->info->library, kStoreLibrary);
  EXPECT_EQ(Strings(root.value(), "Keys"), store.keys);
  EXPECT_EQ(Strings(root.value(), "Values"), store.values);
}

TEST(NrbfWriter, RoundTripsEmptyStores) {
  // The cases are no entries, one pair of empty strings, and two keys that share an empty value.
  for (const auto& [keys, values] :
       std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
           {{}, {}}, {{""}, {""}}, {{"a", "b"}, {"", ""}}}) {
    auto root = Read(WriteKeyValueStore("", "S", keys, values));
    // A failed ASSERT leaves the whole test, so value() is not called on an error and later cases
    // do not run.
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ(Strings(root.value(), "Keys"), keys);
    EXPECT_EQ(Strings(root.value(), "Values"), values);
  }
}

}  // namespace
}  // namespace zx::nrbf
