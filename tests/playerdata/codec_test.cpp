/*
 * Pins down the text codec that turns save values into strings and back. Scalars come first, then
 * lists, which are wrapped in a JSON object under the key "array", then lookups in a Dictionary
 * that combine a stored list with a fallback. Parsers return a result that is either a value or an
 * error text, so the tests check it before reading the value. Writing has one exact form per
 * value, while reading accepts several spellings of the same number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "playerdata/saving_helpers.h"

namespace zx::SavingHelpers {
namespace {

using EM = ExtensionMethods;

TEST(ValueCodec, ScalarTextForms) {
  EXPECT_EQ(EM::Stringify(1000), "1000");
  EXPECT_EQ(EM::Stringify(-2), "-2");
  EXPECT_EQ(EM::Stringify(true), "True");
  EXPECT_EQ(EM::Stringify(false), "False");
  EXPECT_EQ(EM::Stringify(0.5f), "0.5");
  EXPECT_EQ(EM::Stringify(-1.0f), "-1");
  EXPECT_EQ(EM::Stringify(0.1f), "0.1");
  // The exponent keeps at least two digits, so 1e-7f becomes "1e-07" and not "1e-7".
  EXPECT_EQ(EM::Stringify(1e-7f), "1e-07");
  EXPECT_EQ(EM::Stringify(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(EM::Stringify(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(EM::Stringify(DateTime{637812345678901234}), "637812345678901234");
}

// Bits are compared because == treats -0.0f and 0.0f as equal and would miss a lost sign. The
// samples reach the largest finite float, the smallest normal one and, with 1e-45f, the subnormal
// range.
TEST(ValueCodec, FloatsReadBackBitForBit) {
  const float samples[] = {0.1f, 1.0f / 3, 16777216.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -0.0f, 0.2f * 3};
  for (float f : samples) {
    auto back = EM::ParseFloat(EM::Stringify(f));
    ASSERT_TRUE(back) << f;
    uint32_t a, b;
    std::memcpy(&a, &f, 4);
    std::memcpy(&b, &back.value(), 4);
    EXPECT_EQ(a, b) << EM::Stringify(f);
  }
}

TEST(ValueCodec, ReadingAcceptsAnyDecimalForm) {
  // Either a point or a comma may separate the decimals, so "0,5" reads as 0.5. A number too large
  // for float, such as 1e50, becomes infinity instead of an error.
  const std::pair<const char*, float> forms[] = {{"0.5", 0.5f},   {" 0.5 ", 0.5f}, {"+2", 2},    {".25", 0.25f},
                                                 {"5.", 5},       {"1e3", 1000},   {"1E-2", 0.01f}, {"0,5", 0.5f},
                                                 {"-1,25", -1.25f}, {"1e50", INFINITY}};
  for (auto [text, value] : forms) {
    auto parsed = EM::ParseFloat(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    EXPECT_EQ(parsed.value(), value) << text;
  }
  EXPECT_TRUE(std::isnan(EM::ParseFloat("NaN").value()));
  EXPECT_EQ(EM::ParseFloat("-Infinity").value(), -INFINITY);
  // A second separator, a doubled sign, a hex prefix or a space inside the number makes the whole
  // text fail; no leading part is salvaged.
  for (const char* bad : {"", "abc", "1.2.3", "1,2,3", "--1", "0x10", "1 2"}) {
    EXPECT_FALSE(EM::ParseFloat(bad)) << bad;
  }
}

TEST(ValueCodec, IntsAndBools) {
  EXPECT_EQ(EM::ParseInt(" -42 ").value(), -42);
  EXPECT_EQ(EM::ParseInt("+7").value(), 7);
  // 2147483648 is one more than int32_t can hold, and it must fail, not wrap to a negative number.
  for (const char* bad : {"", "12a", "1.0", "2147483648", "ten"}) EXPECT_FALSE(EM::ParseInt(bad)) << bad;
  EXPECT_TRUE(EM::ParseBool("tRuE").value());
  EXPECT_FALSE(EM::ParseBool("False").value());
  EXPECT_FALSE(EM::ParseBool("1"));
}

TEST(ValueCodec, ListForms) {
  std::vector<int32_t> parts = {0, -2, -2, -2, -2, -2, -2, -2, -2, -2};
  EXPECT_EQ(EM::Stringify(parts), R"({"array":[0,-2,-2,-2,-2,-2,-2,-2,-2,-2]})");
  EXPECT_EQ(EM::Stringify(std::vector<bool>{true, false}), R"({"array":[true,false]})");
  EXPECT_EQ(EM::Stringify(std::vector<float>{-1, 0.5f}), R"({"array":[-1,0.5]})");
  // The second string is a backslash followed by a newline; both come out as two-character
  // escapes.
  EXPECT_EQ(EM::Stringify(std::vector<std::string>{"a\"b", "\\\n"}), R"({"array":["a\"b","\\\n"]})");
  EXPECT_EQ(EM::Stringify(std::vector<int32_t>{}), R"({"array":[]})");
  std::vector<std::vector<bool>> skins = {{true, false}, {true}};
  // Each inner list is first written as its own {"array":...} text, then stored as a string in the
  // outer list. That is why the inner quotes are escaped.
  EXPECT_EQ(EM::Stringify(skins), R"({"array":["{\"array\":[true,false]}","{\"array\":[true]}"]})");
  EXPECT_EQ(EM::ParseMultiArray<bool>(EM::Stringify(skins)).value(), skins);
}

TEST(ValueCodec, ListReadingIsLenientAboutJsonButStrictAboutTypes) {
  // An unknown key is skipped along with its nested value. Whole numbers may be spelled 2.0 or
  // -3e0 here, although ParseInt refuses "1.0".
  EXPECT_EQ(EM::ParseArray<int32_t>(R"( { "other" : {"x":[1,{}]}, "array" : [ 1 , 2.0, -3e0 ] } )").value(),
            (std::vector<int32_t>{1, 2, -3}));
  // The surrogate pair joins into one four-byte UTF-8 character, and a null element reads as an
  // empty string.
  EXPECT_EQ(EM::ParseArray<std::string>(R"({"array":["\u00e4\ud83d\ude00", null]})").value(),
            (std::vector<std::string>{"\xC3\xA4\xF0\x9F\x98\x80", ""}));
  EXPECT_TRUE(EM::ParseArray<int32_t>(R"({"array":null})").value().empty());
  EXPECT_TRUE(std::isnan(EM::ParseArray<float>(R"({"array":["NaN"]})").value()[0]));
  // A missing "array" key is an error, whereas a null one above gives an empty list. 4294967296 is
  // 2^32, which would turn into 0 if cut to 32 bits.
  const char* bad[] = {"",         "[]",          R"({"array":[1,]})", R"({"array":[true]})",
                       R"({"arr":[1]})", R"({"array":[1.5]})", R"({"array":[1]} x)", R"({"array":["\x"]})",
                       R"({"array":[4294967296]})"};
  for (const char* text : bad) EXPECT_FALSE(EM::ParseArray<int32_t>(text)) << text;
  EXPECT_FALSE(EM::ParseArray<bool>(R"({"array":[1]})"));
  // The text is valid JSON with an empty "array", so it is the 100 nested brackets under the
  // skipped key that make it fail.
  std::string deep = R"({"x":)" + std::string(100, '[') + std::string(100, ']') + R"(,"array":[]})";
  EXPECT_FALSE(EM::ParseArray<int32_t>(deep));
}

TEST(ValueCodec, FittedListsAreCutOrPadded) {
  Dictionary d = {{"seven", R"({"array":[true,true,true,true,true,true,true]})"},
                  {"three", R"({"array":[true,true,true]})"},
                  {"bad", "True"}};
  std::vector<bool> fallback(5, false);
  // With a length of 5, seven flags lose their last two and three flags gain two of the filler
  // false. A missing key yields the fallback, but unreadable text is an error naming the key in
  // quotes.
  EXPECT_EQ(EM::TryGetArray<bool>(d, "seven", fallback, 5, false).value(), std::vector<bool>(5, true));
  EXPECT_EQ(EM::TryGetArray<bool>(d, "three", fallback, 5, false).value(),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(EM::TryGetArray<bool>(d, "missing", fallback, 5, false).value(), fallback);
  auto bad = EM::TryGetArray<bool>(d, "bad", fallback, 5, false);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("\"bad\""), std::string::npos) << bad.error();
}

TEST(ValueCodec, AShorterSkinTableFillsTheFrontOfTheDefault) {
  std::vector<std::vector<bool>> fallback = {{true, false}, {true, false, false}, {true}};
  Dictionary d = {{"k", EM::Stringify(std::vector<std::vector<bool>>{{false, true}, {false, true}})}};
  auto merged = EM::TryGetMultiArray<bool>(d, "k", fallback).value();
  // Row 1 takes false, true from the stored table and keeps its third flag from the default; row 2
  // isn't stored, so it stays {true}.
  EXPECT_EQ(merged, (std::vector<std::vector<bool>>{{false, true}, {false, true, false}, {true}}));
  // Four stored rows against three default rows: the extra row is kept, not cut.
  d["k"] = EM::Stringify(std::vector<std::vector<bool>>{{false}, {false}, {false}, {true}});
  EXPECT_EQ(EM::TryGetMultiArray<bool>(d, "k", fallback).value().size(), 4u);
}

}  // namespace
}  // namespace zx::SavingHelpers
