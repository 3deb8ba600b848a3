/*
 * Builds small streams record by record and checks what the reader makes of them, from single
 * primitives to array shapes, reused class metadata, references and generic lists. Many tests
 * compare rendered text, and ReadRendered folds a failed read into that text, so one comparison
 * covers both outcomes and shows the reason. Where text cannot tell, as with shared objects,
 * pointers are compared. The last tests cover the accessors of Value, which report a mismatch as
 * an error.
 */
#include <gtest/gtest.h>

#include "platform/nrbf/nrbf.h"
#include "render.h"
#include "store_fixture.h"
#include "stream_builder.h"

namespace zx::nrbf {
namespace {

using test::HandBuiltStore;
using test::kStoreLibrary;
using test::Plain;
using test::Prim;
using test::Render;
using test::Stream;
using namespace std::string_literals;

// A failed read comes back as "error: " and its reason, so it cannot match the expected rendering
// and explains itself in the test output.
std::string ReadRendered(const std::string& bytes) {
  auto root = Read(bytes);
  return root ? Render(root.value()) : "error: " + root.error();
}

TEST(NrbfReader, ReadsHandBuiltStore) {
  auto root = Read(HandBuiltStore());
  ASSERT_TRUE(root) << root.error();
  const Object* store = root.value().object();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->info->name, "LocalDataManager+SerializableData");
  EXPECT_EQ(store->info->library, kStoreLibrary);

  auto keys = root.value().Member("Keys").value()->ListOf<std::string>();
  ASSERT_TRUE(keys) << keys.error();
  EXPECT_EQ(keys.value(), (std::vector<std::string>{"coins", "notes", "nitro_lvl", "mergeDone"}));

  // Values contains a null, so its elements are checked one at a time instead of being taken as a
  // list of strings like the keys.
  auto values = root.value().Member("Values").value()->Elements();
  ASSERT_TRUE(values) << values.error();
  ASSERT_EQ(values.value().size(), 4u);
  EXPECT_EQ(values.value()[0].AsString().value(), "1000");
  EXPECT_EQ(values.value()[1].AsString().value(), "1000");
  EXPECT_TRUE(values.value()[2].IsNull());
  EXPECT_EQ(values.value()[3].AsString().value(), "True");
}

TEST(NrbfReader, IgnoresBytesAfterTheEndRecordAndNeedsIt) {
  std::string stream = HandBuiltStore();
  EXPECT_TRUE(Read(stream + "stale bytes \x05\x06"));
  // The end record is the last byte. Without it the objects are complete but the stream is not,
  // and the read must fail.
  stream.pop_back();
  EXPECT_FALSE(Read(stream));
}

// `type` is the primitive type code, `raw` the value's bytes without that code, and `expected` its
// rendered text.
struct PrimitiveCase {
  uint8_t type;
  std::string raw;
  std::string expected;
};

// Every primitive, read raw as a typed member, boxed in an untyped member, and as the element
// of a primitive array.
TEST(NrbfReader, ReadsEveryPrimitiveInEveryPosition) {
  // Patterns of set bits tell signed from unsigned: the byte 0xFF is 255 as type 2 and -1 as type
  // 10. A char takes one to three UTF-8 bytes, and a decimal is stored as text. A DateTime keeps
  // its kind in the top two bits and the ticks in the other 62, so (1 << 62) | 12345 is 12345
  // ticks of kind 1. Kind 2 sets the sign bit, so it is shifted as unsigned and then converted.
  const std::vector<PrimitiveCase> cases = {
      {1, Stream().U8(1).bytes(), "true"},
      {1, Stream().U8(0).bytes(), "false"},
      {2, Stream().U8(0xFF).bytes(), "byte 255"},
      {10, Stream().U8(0xFF).bytes(), "sbyte -1"},
      {3, "A", "char U+0041"},
      {3, "\xC3\xA9", "char U+00E9"},
      {3, "\xE2\x82\xAC", "char U+20AC"},
      {7, Stream().I16(-32768).bytes(), "int16 -32768"},
      {14, Stream().I16(-1).bytes(), "uint16 65535"},
      {8, Stream().I32(-2).bytes(), "int32 -2"},
      {15, Stream().I32(-1).bytes(), "uint32 4294967295"},
      {9, Stream().I64(INT64_MIN).bytes(), "int64 -9223372036854775808"},
      {16, Stream().I64(-1).bytes(), "uint64 18446744073709551615"},
      {11, Stream().F32(0.1f).bytes(), "float 0.1"},
      {11, Stream().F32(-0.0f).bytes(), "float -0"},
      {6, Stream().F64(-1.25).bytes(), "double -1.25"},
      {5, Stream().Text("-79228162514264337593543950335").bytes(), "decimal -79228162514264337593543950335"},
      {12, Stream().I64(-10).bytes(), "TimeSpan -10"},
      {13, Stream().I64((int64_t{1} << 62) | 12345).bytes(), "DateTime 12345 kind 1"},
      {13, Stream().I64(int64_t(uint64_t{2} << 62) | 7).bytes(), "DateTime 7 kind 2"},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.expected);
    // Here the type code stands in the class metadata, and the value follows without one.
    std::string typed =
        Stream().Header().Class(1, "Box", {Prim("v", c.type)}, std::nullopt).Raw(c.raw).End().bytes();
    EXPECT_EQ(ReadRendered(typed), "Box{v=" + c.expected + "}");
    // An untyped member brings its own type code, right before the value.
    std::string boxed =
        Stream().Header().UntypedClass(1, "Box", {"v"}, std::nullopt).Typed(c.type).Raw(c.raw).End().bytes();
    EXPECT_EQ(ReadRendered(boxed), "Box{v=" + c.expected + "}");
    // The second copy is read correctly only if the first used up exactly its own bytes, which
    // matters for chars and decimals, whose width varies.
    std::string array = Stream().Header().PrimitiveArray(1, 2, c.type).Raw(c.raw).Raw(c.raw).End().bytes();
    EXPECT_EQ(ReadRendered(array), "[" + c.expected + ", " + c.expected + "]");
  }
}

TEST(NrbfReader, RejectsBadPrimitives) {
  struct BadCase {
    uint8_t type;
    std::string raw;
    const char* error;
  };
  // An overlong form spends more bytes than the character needs: C0 80 would decode to U+0000,
  // which has a one-byte form. F0 9F 98 80 is proper UTF-8 for U+1F600, but that lies above U+FFFF
  // and does not fit the single 16-bit unit of a char.
  const std::vector<BadCase> cases = {
      {3, "\x80", "bad UTF-8 in char"},              // continuation byte first
      {3, "\xC0\x80", "bad UTF-8 in char"},          // overlong two-byte form
      {3, "\xC3\x41", "bad UTF-8 in char"},          // missing continuation
      {3, "\xE0\x80\x80", "bad UTF-8 in char"},      // overlong three-byte form
      {3, "\xED\xA0\x80", "bad UTF-8 in char"},      // a lone surrogate
      {3, "\xF0\x9F\x98\x80", "bad UTF-8 in char"},  // needs two UTF-16 units
      {0, "\x01", "bad primitive type 0"},
      {4, "\x01", "bad primitive type 4"},
      {17, "\x01", "bad primitive type 17"},  // null
      {18, "\x01", "bad primitive type 18"},  // string
  };
  for (const BadCase& c : cases) {
    std::string boxed =
        Stream().Header().UntypedClass(1, "Box", {"v"}, std::nullopt).Typed(c.type).Raw(c.raw).End().bytes();
    EXPECT_NE(ReadRendered(boxed).find(c.error), std::string::npos)
        << int(c.type) << ": " << ReadRendered(boxed);
  }
}

TEST(NrbfReader, DecodesStringLengthPrefixes) {
  // A length is stored seven bits to a byte, so the prefix grows at 128, 16384 and 2097152. The
  // sizes lie on both sides of these steps: 127 fits in 7F, while 128 needs 80 01.
  for (size_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u}) {
    std::string text(length, 'x');
    auto root = Read(Stream().Header(7).String(7, text).End().bytes());
    ASSERT_TRUE(root) << length << ": " << root.error();
    EXPECT_EQ(root.value().AsString().value(), text);
  }
  // Longer prefixes than needed are still valid; the fifth byte holds at most three bits.
  auto padded = Read(Stream().Header(7).U8(6).I32(7).Raw("\x83\x80\x80\x80\x00"s).Raw("abc").End().bytes());
  ASSERT_TRUE(padded) << padded.error();
  // The first byte, 0x83, gives 3 and says that more follow; the remaining four add only zeros.
  EXPECT_EQ(padded.value().AsString().value(), "abc");
  // In turn: a fifth byte of 8 would set bit 31 and make the length negative, a sixth byte is too
  // many, 2147483647 runs far past the input, and 5 is more than the four bytes left, "abc" and
  // the end record. The `s` suffix keeps the zero byte inside its prefix, where a plain C string
  // would end.
  for (std::string prefix :
       {"\x80\x80\x80\x80\x08"s, "\x80\x80\x80\x80\x80\x00"s, "\xFF\xFF\xFF\xFF\x07"s, "\x05"s}) {
    EXPECT_FALSE(Read(Stream().Header(7).U8(6).I32(7).Raw(prefix).Raw("abc").End().bytes()));
  }
}

// Object 3 brings the class layout along with its values. Object 5 names object 3 as the source of
// its layout and holds only values, so reading them relies on the stored member types: four bytes
// for the int32, one for the bool.
TEST(NrbfReader, ReusesClassMetadataById) {
  std::string stream = Stream()
                           .Header(1)
                           .Library(2, "Game")
                           .ObjectArray(1, 2)
                           .Class(3, "CarPartData", {Prim("selectedPart", 8), Prim("owned", 1)}, 2)
                           .I32(4)
                           .U8(1)
                           .ClassWithId(5, 3)
                           .I32(-2)
                           .U8(0)
                           .End()
                           .bytes();
  auto root = Read(stream);
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(Render(root.value()),
            "[CarPartData{selectedPart=int32 4, owned=true}, "
            "CarPartData{selectedPart=int32 -2, owned=false}]");
  const auto& parts = root.value().array()->elements;
  // Both objects point to one class description, not to two equal copies.
  EXPECT_EQ(parts[0].object()->info, parts[1].object()->info);
  EXPECT_EQ(parts[1].object()->info->library, "Game");
}

struct ShapeCase {
  const char* name;
  std::string body;  // the records after the header, root id 1
  std::string expected;
};

// An array may hold its elements inline or refer to records that come later. In the jagged case
// the outer array is filled by two references and a null, and the inner arrays 2 and 3 follow as
// records of their own.
TEST(NrbfReader, ReadsArrayShapes) {
  // The eight slots of the first case are filled by "a", 7, a null, a run of two nulls, the Pair,
  // a reference to "a" and a run of one null: 1 + 1 + 1 + 2 + 1 + 1 + 1. In the last case the
  // library record stands between the array header and its first element and takes no slot; the
  // array names library 2 before that record defines it. The second Tile takes its layout from
  // object -3, so negative ids must work as well.
  const std::vector<ShapeCase> cases = {
      {"object array with every element form",
       Stream()
           .ObjectArray(1, 8)
           .String(2, "a")
           .Typed(8)
           .I32(7)
           .Null()
           .Nulls256(2)
           .UntypedClass(3, "Pair", {"x"}, std::nullopt)
           .Typed(1)
           .U8(1)
           .Ref(2)
           .Nulls(1)
           .bytes(),
       "[\"a\", int32 7, null, null, null, Pair{x=true}, \"a\", null]"},
      {"empty arrays", Stream().ObjectArray(1, 2).StringArray(2, 0).PrimitiveArray(3, 0, 8).bytes(),
       "[[], []]"},
      {"chars of several widths", Stream().PrimitiveArray(1, 3, 3).Raw("a\xC3\xA9\xE2\x82\xAC").bytes(),
       "[char U+0061, char U+00E9, char U+20AC]"},
      {"single shape", Stream().BinaryArray(1, 0, {2}, {}, 1).String(2, "x").Null().bytes(), "[\"x\", null]"},
      {"jagged",
       Stream()
           .BinaryArray(1, 1, {3}, {}, 7)
           .U8(8)
           .Ref(2)
           .Null()
           .Ref(3)
           .PrimitiveArray(2, 2, 8)
           .I32(1)
           .I32(2)
           .PrimitiveArray(3, 1, 8)
           .I32(3)
           .bytes(),
       "[[int32 1, int32 2], null, [int32 3]]"},
      {"rectangular", Stream().BinaryArray(1, 2, {2, 3}, {}, 0).U8(2).Raw("\x01\x02\x03\x04\x05\x06").bytes(),
       "[2x3 from 0,0: byte 1, byte 2, byte 3, byte 4, byte 5, byte 6]"},
      {"rectangular of zero rows", Stream().BinaryArray(1, 2, {0, 3}, {}, 0).U8(2).bytes(),
       "[0x3 from 0,0: ]"},
      {"single offset", Stream().BinaryArray(1, 3, {2}, {1}, 0).U8(8).I32(10).I32(11).bytes(),
       "[2 from 1: int32 10, int32 11]"},
      {"jagged offset",
       Stream().BinaryArray(1, 4, {1}, {5}, 6).Ref(2).StringArray(2, 1).String(3, "s").bytes(),
       "[1 from 5: [\"s\"]]"},
      {"rectangular offset",
       Stream().BinaryArray(1, 5, {1, 2}, {-1, 3}, 1).String(2, "p").String(3, "q").bytes(),
       "[1x2 from -1,3: \"p\", \"q\"]"},
      {"class elements inline",
       Stream()
           .BinaryArray(1, 0, {2}, {}, 4)
           .Text("Tile")
           .I32(2)
           .Library(2, "Game")
           .Class(-3, "Tile", {Prim("id", 8)}, 2)
           .I32(5)
           .ClassWithId(-4, -3)
           .I32(6)
           .bytes(),
       "[Tile{id=int32 5}, Tile{id=int32 6}]"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The header names object 1 as root, so the outermost array of a body must have id 1.
    EXPECT_EQ(ReadRendered(Stream().Header(1).Raw(c.body).End().bytes()), c.expected);
  }
}

// The members of Garage are filled in order: two references to object 2, then string 9 inline.
// That completes it, and the Car is read as a record of its own.
TEST(NrbfReader, ResolvesReferencesInEitherDirectionAndSharesTargets) {
  // Both class members point forward at the Car, which follows at top level; its owner points
  // back at a string read earlier.
  std::string stream = Stream()
                           .Header(1)
                           .Library(3, "Game")
                           .Class(1, "Garage",
                                  {{"a", 4, Stream().Text("Car").I32(3).bytes()},
                                   {"b", 4, Stream().Text("Car").I32(3).bytes()},
                                   Plain("name", 1)},
                                  3)
                           .Ref(2)
                           .Ref(2)
                           .String(9, "shed")
                           .UntypedClass(2, "Car", {"owner"}, 3)
                           .Ref(9)
                           .End()
                           .bytes();
  auto root = Read(stream);
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(Render(root.value()), "Garage{a=Car{owner=\"shed\"}, b=Car{owner=\"shed\"}, name=\"shed\"}");
  // The text would look the same if the Car had been copied for each member; equal pointers show
  // that both refer to one object.
  EXPECT_EQ(root.value().Find("a")->object(), root.value().Find("b")->object());
}

// Builds a generic list whose stated size is independent of its backing array, so the two can be
// made to disagree. ListOfInts(3, 4) has the items 10, 20, 30, 0 and the size 3.
std::string ListOfInts(int32_t size, int capacity) {
  Stream s;
  s.Header(1)
      .Class(1, "System.Collections.Generic.List`1[[System.Int32, mscorlib]]",
             {{"_items", 7, std::string(1, '\x08')}, Prim("_size", 8), Prim("_version", 8)}, std::nullopt)
      .Ref(2)
      .I32(size)
      .I32(3)
      .PrimitiveArray(2, capacity, 8);
  // Slots past the size hold 0, so a view that ignored the size would show an extra 0 at the end.
  for (int i = 0; i < capacity; ++i) s.I32(i < size ? 10 * (i + 1) : 0);
  return s.End().bytes();
}

TEST(NrbfReader, ListViewCutsGenericListsToTheirSize) {
  auto list = Read(ListOfInts(3, 4));
  ASSERT_TRUE(list) << list.error();
  auto ints = list.value().ListOf<int32_t>();
  ASSERT_TRUE(ints) << ints.error();
  EXPECT_EQ(ints.value(), (std::vector<int32_t>{10, 20, 30}));
  // An empty list is a success with no elements, not an error.
  EXPECT_TRUE(Read(ListOfInts(0, 0)).value().Elements().value().empty());

  // A size above the capacity of 4 and a negative size are both well formed as a stream, so the
  // read succeeds and only the list view refuses them.
  for (int32_t bad : {5, -1}) {
    auto wrong = Read(ListOfInts(bad, 4));
    ASSERT_TRUE(wrong) << wrong.error();
    EXPECT_FALSE(wrong.value().Elements()) << bad;
  }
}

TEST(NrbfReader, AccessorsExplainMismatches) {
  // The object has one member of each sort needed below: a number, a string and, through a
  // reference, a 1 x 2 array.
  auto root = Read(
      Stream()
          .Header(1)
          .Class(1, "PlayerDataNew", {Prim("coins", 8), Plain("name", 1), Plain("stars", 5)}, std::nullopt)
          .I32(1200)
          .String(2, "x")
          .Ref(3)
          .BinaryArray(3, 2, {1, 2}, {}, 0)
          .U8(8)
          .I32(1)
          .I32(2)
          .End()
          .bytes());
  ASSERT_TRUE(root) << root.error();
  const Value& player = root.value();
  EXPECT_EQ(player.Member("coins").value()->AsInt32().value(), 1200);
  EXPECT_EQ(player.Member("notes").error(), "no member 'notes' in PlayerDataNew");
  // For a missing member Find gives a null pointer, while Member gives an error that names the
  // class.
  EXPECT_EQ(player.Find("notes"), nullptr);
  EXPECT_EQ(player.Find("name")->AsInt32().error(), "expected int32, found string");
  EXPECT_EQ(player.Find("coins")->AsFloat().error(), "expected float, found int32");
  EXPECT_EQ(player.Elements().error(), "expected array or list, found object PlayerDataNew");
  // A rank 2 array has elements, but a flat view would lose its shape, so it is refused.
  EXPECT_EQ(player.Find("stars")->Elements().error(), "expected a single-dimensional array, found rank 2");
  // Asking a value that is not an object for a member is an ordinary error naming the value's
  // type.
  EXPECT_EQ(player.Find("coins")->Member("x").error(), "no member 'x' in int32");

  auto mixed = Read(Stream().Header(1).ObjectArray(1, 2).Typed(8).I32(1).Null().End().bytes());
  // Elements are counted from 0, so element 1 is the null. One bad element fails the whole list
  // instead of being left out.
  EXPECT_EQ(mixed.value().ListOf<int32_t>().error(), "element 1: expected int32, found null");
}

}  // namespace
}  // namespace zx::nrbf
