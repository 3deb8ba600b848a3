#include <gtest/gtest.h>

#include "playerdata/legacy_stream.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/save_dump.h"

namespace zx {
namespace {

TEST(SaveDump, KeysInFileOrderAndOldSavesByClass) {
  auto json = SaveFileAsJson(LocalDataManager::Encode({{"notes", "5"}, {"coins", "1000"}}));
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(json.value(), "{\n  \"notes\": \"5\",\n  \"coins\": \"1000\"\n}");
  using F = test::LegacyStream;
  auto old = SaveFileAsJson(F::File("CarVisuals", {F::Strings("data", {"101"}), F::Int("n", 3)}));
  ASSERT_TRUE(old) << old.error();
  EXPECT_EQ(old.value(), "{\n  \"class\": \"CarVisuals\",\n  \"members\": {\n    \"data\": [\n      \"101\"\n    ],\n"
                         "    \"n\": 3\n  }\n}");
  EXPECT_FALSE(SaveFileAsJson("not a save"));
}

}  // namespace
}  // namespace zx
