/*
 * Reads sample files kept outside the repository and compares the resulting values with expected
 * text. Load reads a file whole, and Render and Member turn values into text that names their
 * types, so the right number with the wrong type still fails. Text cannot show whether two places
 * share one object, so the game data test also compares object pointers. The samples are optional,
 * and without their folder the tests of this fixture are skipped.
 */
#include <gtest/gtest.h>

#include "dotnet_files.h"
#include "platform/nrbf/nrbf.h"
#include "render.h"

namespace zx::nrbf {
namespace {

using test::Render;

class NrbfDotnet : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running, so the tests can take the folder for
  // granted.
  void SetUp() override {
    if (!std::filesystem::is_directory(test::DotnetDir())) {
      GTEST_SKIP() << "no serializer samples at " << test::DotnetDir();
    }
  }

  // A failed read is recorded as a test failure and gives a default Value, so the caller goes on
  // and its own comparison fails too. The file's bytes are a temporary that is gone after the
  // read, so the values must not point into them.
  static Value Load(const char* name) {
    auto root = Read(zx::test::ReadFile(test::DotnetDir() / name));
    EXPECT_TRUE(root) << name << ": " << root.error();
    return root ? root.value() : Value();
  }

  // A rendered string carries quotes, so the bare word "missing" cannot be mistaken for a string
  // member with that text.
  static std::string Member(const Value& root, const char* name) {
    const Value* member = root.Find(name);
    return member ? Render(*member) : std::string("missing");
  }
};

// Comparing the whole array checks positions as well: there are nine elements, and the three nulls
// in a row must each take a slot.
TEST_F(NrbfDotnet, StringArrayWithNullRunsAndRepeats) {
  EXPECT_EQ(
      Render(Load("string_array.dat")),
      "[\"Hello World\", \"This is a test string\", null, \"\", null, null, null, \"Hello World\", \"\"]");
}

TEST_F(NrbfDotnet, ClassWithEmptyString) {
  Value entity = Load("empty_string.dat");
  EXPECT_EQ(Render(entity), "TestData.Entity{entityName=\"\", level=int32 1, xp=uint64 2}");
  ASSERT_NE(entity.object(), nullptr);
  // The library is not part of the rendered text, so it needs its own check.
  EXPECT_EQ(entity.object()->info->library, "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST_F(NrbfDotnet, PrimitiveArrays) {
  Value arrays = Load("primitive_arrays.dat");
  // Doubles are expected with their full digits, 7.289999999999999 and not 7.29, so an error in
  // the lowest bits would show.
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"bools", "[true, false, true, false, true]"},
      {"bytes", "[byte 0, byte 1, byte 2, byte 3, byte 4]"},
      {"sbytes", "[sbyte 0, sbyte 1, sbyte 2, sbyte 3, sbyte 4]"},
      {"shorts", "[int16 0, int16 1, int16 2, int16 3, int16 4]"},
      {"ushorts", "[uint16 0, uint16 1, uint16 2, uint16 3, uint16 4]"},
      {"ints", "[int32 0, int32 1, int32 2, int32 3, int32 4]"},
      {"uints", "[uint32 0, uint32 1, uint32 2, uint32 3, uint32 4]"},
      {"longs", "[int64 0, int64 1, int64 2, int64 3, int64 4]"},
      {"ulongs", "[uint64 0, uint64 1, uint64 2, uint64 3, uint64 4]"},
      {"floats", "[float 10.827, float 11.827, float 12.827, float 13.827, float 14.827]"},
      {"doubles",
       "[double 8.29, double 7.289999999999999, double 6.289999999999999, double 5.289999999999999, "
       "double 4.289999999999999]"},
      {"decimals",
       "[decimal 100.10101010101, decimal 101.10101010101, decimal 102.10101010101, decimal 103.10101010101, "
       "decimal 104.10101010101]"},
      {"datetimes",
       "[DateTime 1000010 kind 2, DateTime 1000020 kind 2, DateTime 1000030 kind 2, DateTime 1000040 kind 2, "
       "DateTime 1000050 kind 2]"},
      {"timespans", "[TimeSpan 0, TimeSpan 10, TimeSpan 20, TimeSpan 30, TimeSpan 40]"},
  };
  for (const auto& [name, rendered] : expected) EXPECT_EQ(Member(arrays, name), rendered) << name;
  ASSERT_NE(arrays.object(), nullptr);
  // The loop looks up only the names in the table; the size check catches a member the table does
  // not list.
  EXPECT_EQ(arrays.object()->members.size(), expected.size());
}

// Several values fit only the right signedness: 61937 read as a signed 16-bit number would be
// -3599. The decimal has 28 digits, more than a double can carry, so passing it through one would
// change the text.
TEST_F(NrbfDotnet, EveryPrimitiveMember) {
  EXPECT_EQ(Render(Load("primitives.dat")),
            "TestData.Primitives{bool_v=true, byte_v=byte 75, sbyte_v=sbyte -39, short_v=int16 -30754, "
            "ushort_v=uint16 61937, int_v=int32 -2019964829, uint_v=uint32 4082738291, "
            "long_v=int64 -9122372936854775843, ulong_v=uint64 17446744973709521615, float_v=float 745.01, "
            "double_v=double 829.0192, decimal_v=decimal 4310865659943.575646355933126, "
            "datetime_v=DateTime 1010101010 kind 2, timespan_v=TimeSpan 324161010}");
}

TEST_F(NrbfDotnet, RectangularJaggedAndOffsetArrays) {
  Value arrays = Load("binary_arrays.dat");
  // Both rectangles hold 10 * row + column in row order: 0 to 4, then 10 to 14, up to 44. They
  // share this text and differ only in their lower bounds.
  std::string grid;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j)
      grid += (grid.empty() ? "" : ", ") + std::string("int32 ") + std::to_string(10 * i + j);
  }
  EXPECT_EQ(Member(arrays, "rect"), "[5x5 from 0,0: " + grid + "]");
  EXPECT_EQ(Member(arrays, "rectOffset"), "[5x5 from 1,1: " + grid + "]");
  EXPECT_EQ(Member(arrays, "jagged"),
            "[[int32 0, int32 1], [int32 0, int32 1, int32 2], [int32 0, int32 1, int32 2, int32 3], "
            "[int32 0, int32 1, int32 2, int32 3, int32 4], [int32 0, int32 1, int32 2, int32 3, int32 4, "
            "int32 5]]");
  EXPECT_EQ(Member(arrays, "singleOffset"), "[5 from 1: int32 0, int32 1, int32 2, int32 3, int32 4]");
}

// Classes inside a rectangular array of structs, metadata reuse with negative ids, and a
// generic list of classes whose items are shared with the array.
TEST_F(NrbfDotnet, GameDataWithStructGridAndGenericList) {
  Value game = Load("game_data.dat");
  const Value* map = game.Find("map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Member(*map, "width"), "uint32 10");
  EXPECT_EQ(Member(*map, "height"), "uint32 10");
  // Stays null both when the member is missing and when it is not an array, so the next check
  // covers both.
  const Array* tiles = map->Find("tiles") ? map->Find("tiles")->array() : nullptr;
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->lengths, (std::vector<int32_t>{10, 10}));

  // A tile without an id adds -99, which turns a missing member into a readable mismatch rather
  // than a null dereference.
  std::vector<int32_t> ids;
  for (const Value& tile : tiles->elements)
    ids.push_back(tile.Find("tile_id") ? tile.Find("tile_id")->AsInt32().value() : -99);
  // The map is a bordered 10 x 10 grid. The first row is 5, eight 1s and 6; the eight middle rows
  // are 3, eight 0s and 4; the last row is 7, eight 2s and 8. Together that makes 100 ids.
  std::vector<int32_t> expectedIds = {5, 1, 1, 1, 1, 1, 1, 1, 1, 6};
  for (int row = 1; row < 9; ++row) {
    expectedIds.push_back(3);
    expectedIds.insert(expectedIds.end(), 8, 0);
    expectedIds.push_back(4);
  }
  expectedIds.insert(expectedIds.end(), {7, 2, 2, 2, 2, 2, 2, 2, 2, 8});
  EXPECT_EQ(ids, expectedIds);

  auto entities = game.Find("entities")->Elements();
  ASSERT_TRUE(entities) << entities.error();
  // The two entities are indexed below, so a different count has to stop the test here.
  ASSERT_EQ(entities.value().size(), 2u);
  for (const Value& entity : entities.value()) {
    EXPECT_EQ(Render(entity), "TestData.Entity{entityName=\"\", level=int32 0, xp=uint64 0}");
  }
  for (size_t i = 0; i < tiles->elements.size(); ++i) {
    const Value* entity = tiles->elements[i].Find("entity");
    ASSERT_NE(entity, nullptr);
    // The two entities render alike, so only their addresses tell which one a tile holds. Index 23
    // is row 2, column 3 and index 77 is row 7, column 7; the other tiles must hold no object.
    const Object* expected = i == 23   ? entities.value()[0].object()
                             : i == 77 ? entities.value()[1].object()
                                       : nullptr;
    EXPECT_EQ(entity->object(), expected) << "tile " << i;
  }
}

TEST_F(NrbfDotnet, StopsAtTheEndRecordWhateverFollows) {
  for (const test::DotnetFile& file : test::DotnetFiles()) {
    std::string bytes = zx::test::ReadFile(test::DotnetDir() / file.name);
    // substr would quietly return less for a shorter file, and the test would then compare the
    // file with itself.
    ASSERT_GE(bytes.size(), file.streamLength) << file.name;
    auto whole = Read(bytes);
    auto stream = Read(bytes.substr(0, file.streamLength));
    ASSERT_TRUE(whole) << file.name << ": " << whole.error();
    ASSERT_TRUE(stream) << file.name << ": " << stream.error();
    EXPECT_EQ(Render(whole.value()), Render(stream.value())) << file.name;
  }
}

}  // namespace
}  // namespace zx::nrbf
