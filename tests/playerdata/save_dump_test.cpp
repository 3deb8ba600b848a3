/*
 * Turns small saves built in memory, and one stream of an old class, into JSON text and compares
 * the result exactly or one parsed value of it, so no save file on disk is involved.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playerdata/legacy_stream.h"
#include "playerdata/local_data_manager.h"
#include "playerdata/save_dump.h"

namespace zx {
namespace {

// The raw text is compared because the order counts: notes stands before coins as in the pairs,
// while a parsed nlohmann object would sort its keys.
TEST(SaveDump, KeysInFileOrderAndOldSavesByClass) {
  auto json = SaveFileAsJson(LocalDataManager::Encode({{"notes", "5"}, {"coins", "1000"}}));
  ASSERT_TRUE(json) << json.error();
  EXPECT_EQ(json.value(), "{\n  \"notes\": 5,\n  \"coins\": 1000\n}");
  using F = test::LegacyStream;
  auto old = SaveFileAsJson(F::File("CarVisuals", {F::Strings("data", {"101"}), F::Int("n", 3)}));
  ASSERT_TRUE(old) << old.error();
  EXPECT_EQ(old.value(), "{\n  \"class\": \"CarVisuals\",\n  \"members\": {\n    \"data\": [\n      \"101\"\n    ],\n"
                         "    \"n\": 3\n  }\n}");
  EXPECT_FALSE(SaveFileAsJson("not a save"));
}

TEST(SaveDump, ValuesShowInTheTypeTheirTextHas) {
  using EM = SavingHelpers::ExtensionMethods;
  const std::pair<std::string, const char*> cases[] = {
      {"-2", "-2"},
      {"0.1", "0.1"},
      {"1e+20", "1e+20"},
      {"True", "true"},
      {"false", "false"},
      {"1x69", R"("1x69")"},
      {"NaN", R"("NaN")"},
      {"", R"("")"},
      {EM::Stringify(std::vector<int32_t>{0, -2}), "[0,-2]"},
      {EM::Stringify(std::vector<float>{-1.0f, 12.25f}), "[-1,12.25]"},
      {EM::Stringify(std::vector<std::string>{"", "7"}), R"(["","7"])"},
      {EM::Stringify(std::vector<std::vector<bool>>{{true, false}, {}}), "[[true,false],[]]"},
      {R"({"array":[3,)", R"("{\"array\":[3,")"},
  };
  // Parsing and dumping again drops the indentation, leaving type and value to compare. Text that
  // is no complete JSON value, such as 1x69 or a list cut short, has to come out as a quoted
  // string.
  for (const auto& [text, shown] : cases) {
    auto json = SaveFileAsJson(LocalDataManager::Encode({{"k", text}}));
    ASSERT_TRUE(json) << json.error();
    EXPECT_EQ(nlohmann::json::parse(json.value())["k"].dump(), shown) << text;
  }
}

}  // namespace
}  // namespace zx
