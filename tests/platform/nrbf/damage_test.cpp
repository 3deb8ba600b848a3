/*
 * Feeds the reader cut, altered and hand-made streams and checks that a read ends in a value or a
 * one-line error while asking for a bounded amount of memory. ReadCounted does the measuring: it
 * resets the global allocation total, reads, and keeps the outcome with the total. Valid streams
 * serve as raw material for truncation and byte damage, while small builders make inputs that are
 * short but describe deep, shared or very long structures. The table near the end pairs such
 * inputs with the reason the reader must give.
 */
#include <gtest/gtest.h>

#include <functional>

#include "alloc_counter.h"
#include "dotnet_files.h"
#include "platform/nrbf/nrbf.h"
#include "store_fixture.h"
#include "stream_builder.h"

namespace zx::nrbf {
namespace {

using test::Plain;
using test::Stream;

// What any read may allocate in total: a small multiple of the input plus a fixed allowance.
size_t AllocationBound(size_t inputSize) { return 64 * inputSize + (1u << 20); }

// What one read left behind. `error` is filled in just when the read fails, and `allocated` counts
// bytes requested, not bytes still held.
struct Outcome {
  bool ok = false;
  std::string error;
  size_t allocated = 0;
};

// The total is global, so the reset has to come right before the read. Whatever is allocated until
// the total is taken counts too, including a copy of the error text.
Outcome ReadCounted(std::string_view bytes) {
  test::ResetAllocated();
  Outcome outcome;
  {
    // The result is destroyed at the end of this block, which does not lower the total because
    // frees are not subtracted.
    auto root = Read(bytes);
    outcome.ok = root.ok();
    if (!root) outcome.error = root.error();
  }
  outcome.allocated = test::Allocated();
  return outcome;
}

struct Named {
  std::string name;
  std::string bytes;
};

// The names only label failures. The two store streams are made in memory and so are present on
// any machine.
std::vector<Named> ValidStreams() {
  test::StoreContents store = test::FullStore();
  std::vector<Named> streams = {
      {"hand-built store", test::HandBuiltStore()},
      {"written store", WriteKeyValueStore(test::kStoreLibrary, test::kStoreClass, store.keys, store.values)},
  };
  // Without the sample folder the damage tests still run on the two store streams instead of being
  // skipped.
  if (!std::filesystem::is_directory(test::DotnetDir())) return streams;
  for (const test::DotnetFile& file : test::DotnetFiles()) {
    // A sample is cut at its end record. With stale bytes left on, a truncation inside that tail
    // would still parse and the truncation test would fail wrongly.
    streams.push_back(
        {file.name, zx::test::ReadFile(test::DotnetDir() / file.name).substr(0, file.streamLength)});
  }
  return streams;
}

// A clean failure has a reason, keeps it on one line and stays within the memory bound. The checks
// do not stop at the first miss, so one bad input reports everything wrong with it.
void ExpectCleanFailure(const Outcome& outcome, std::string_view input, const std::string& what) {
  EXPECT_FALSE(outcome.ok) << what;
  EXPECT_FALSE(outcome.error.empty()) << what;
  EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << what << ": " << outcome.error;
  // An empty input is allowed just the fixed 1 MiB; a 1000-byte input gets 64000 bytes more.
  EXPECT_LE(outcome.allocated, AllocationBound(input.size())) << what;
}

TEST(NrbfDamage, EveryTruncationOfAValidStreamFails) {
  for (const Named& stream : ValidStreams()) {
    Outcome whole = ReadCounted(stream.bytes);
    // If the whole stream did not parse, failures of its prefixes would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(whole.ok) << stream.name << ": " << whole.error;
    EXPECT_LE(whole.allocated, AllocationBound(stream.bytes.size())) << stream.name;
    // Lengths run from 0, an empty input, to size - 1, so losing even the last byte must be an
    // error.
    for (size_t length = 0; length < stream.bytes.size(); ++length) {
      std::string_view cut(stream.bytes.data(), length);
      ExpectCleanFailure(ReadCounted(cut), cut, stream.name + " cut to " + std::to_string(length));
    }
  }
}

// Single-byte damage anywhere may or may not still parse, but never crashes or balloons.
TEST(NrbfDamage, ByteDamageStaysContained) {
  for (const Named& stream : ValidStreams()) {
    // A byte costs four full reads, so the work grows with the square of the size; a 4096-byte
    // stream already needs 16384 reads.
    if (stream.bytes.size() > 4096) continue;
    for (size_t at = 0; at < stream.bytes.size(); ++at) {
      auto original = static_cast<uint8_t>(stream.bytes[at]);
      // The values are all bits clear, all bits set, the lowest bit flipped and the highest bit
      // flipped: 0x06 becomes 0x00, 0xFF, 0x07 and 0x86. The first two may equal the original
      // byte, in which case the stream is simply still valid.
      for (uint8_t replacement :
           {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(original ^ 0x01), uint8_t(original ^ 0x80)}) {
        std::string damaged = stream.bytes;
        damaged[at] = static_cast<char>(replacement);
        Outcome outcome = ReadCounted(damaged);
        EXPECT_LE(outcome.allocated, AllocationBound(damaged.size())) << stream.name << " byte " << at;
        EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << outcome.error;
      }
    }
  }
}

// Each array but the last has one slot, filled by the array record that follows it, so the nesting
// is inline. Nested(3) is array 1 holding array 2 holding the empty array 3.
std::string Nested(int levels) {
  Stream s;
  s.Header(1);
  for (int i = 1; i <= levels; ++i) s.ObjectArray(i, i < levels ? 1 : 0);
  return s.End().bytes();
}

// Each object is complete after its one reference, so the records lie side by side and the depth
// appears only through the references. Chain(3) links 1 to 2 to 3, whose `next` is null.
std::string Chain(int levels) {
  Stream s;
  s.Header(1);
  for (int i = 1; i <= levels; ++i) {
    s.UntypedClass(i, "Link", {"next"}, std::nullopt);
    i < levels ? s.Ref(i + 1) : s.Null();
  }
  return s.End().bytes();
}

// Array k holds two references to array k + 1: few bytes, an exponential tree.
std::string Doubling(int levels) {
  Stream s;
  s.Header(1);
  // Forty levels take 40 array records but describe 2^39 paths to the last array, so work done per
  // path would never finish in reasonable time.
  for (int i = 1; i < levels; ++i) s.ObjectArray(i, 2).Ref(i + 1).Ref(i + 1);
  return s.ObjectArray(levels, 0).End().bytes();
}

// A null run costs a few bytes whatever its length, so the total matters, not one array: 200
// arrays of 4000 describe 800000 values. Ids start at 2 because the outer array has 1.
std::string ManyNullArrays(int arrays, int32_t length) {
  Stream s;
  s.Header(1).ObjectArray(1, arrays);
  for (int i = 0; i < arrays; ++i) s.ObjectArray(i + 2, length).Nulls(length);
  return s.End().bytes();
}

// This is the accepting side of the depth limit, for inline nesting and for references; the table
// of rejected streams uses the same builders with one level more.
TEST(NrbfDamage, AcceptsNestingUpToTheLimit) {
  EXPECT_TRUE(Read(Nested(kMaxDepth)));
  EXPECT_TRUE(Read(Chain(kMaxDepth)));
}

struct Hostile {
  const char* name;
  std::string bytes;
  const char* error;  // a part of the expected reason
};

TEST(NrbfDamage, HostileStreamsAreRejectedWithAReason) {
  // Puts a header naming object 1 as root before the records and the end record after them, so
  // that the records alone cause the rejection. Cases that need another header build the whole
  // stream themselves.
  auto body = [](const std::function<void(Stream&)>& records) {
    Stream s;
    s.Header(1);
    records(s);
    return s.End().bytes();
  };
  // Counts in a stream are only claims and must be refused before memory is sized by them. The
  // int64 array claims 1000 elements, 8000 bytes, but brings 8. The string prefix FF FF FF FF 07
  // decodes to 2147483647, a well-formed length that runs past the input, whereas six prefix bytes
  // are malformed whatever they add up to.
  const std::vector<Hostile> cases = {
      {"not a stream", "hello", "not a serialized object stream"},
      {"newer version", Stream().U8(0).I32(1).I32(-1).I32(2).I32(0).End().bytes(),
       "unsupported stream version 2.0"},
      {"second header", body([](Stream& s) { s.Header(); }), "second stream header"},
      {"remote call", body([](Stream& s) { s.U8(21).I32(0x12); }), "remote call records are not supported"},
      {"unknown record", body([](Stream& s) { s.U8(0x20); }), "unknown record type 32"},
      {"null at top level", body([](Stream& s) { s.Null(); }), "outside an object"},
      {"reference at top level", body([](Stream& s) { s.Ref(1); }), "outside an object"},
      {"null run in a class",
       body([](Stream& s) { s.UntypedClass(1, "C", {"a"}, std::nullopt).Nulls256(1); }),
       "null run outside an array"},
      {"null run past the end", body([](Stream& s) { s.ObjectArray(1, 2).Nulls256(3); }), "passes the end"},
      {"empty null run", body([](Stream& s) { s.ObjectArray(1, 2).Nulls(0); }), "empty null run"},
      {"negative null run", body([](Stream& s) { s.ObjectArray(1, 2).Nulls(-5); }), "empty null run"},
      {"end inside an object", Stream().Header().UntypedClass(1, "C", {"a"}, std::nullopt).End().bytes(),
       "stream ends inside an object"},
      {"unknown library", body([](Stream& s) { s.Class(1, "C", {}, 9); }), "unknown library 9"},
      {"library twice", body([](Stream& s) { s.Library(2, "a").Library(2, "b"); }),
       "library 2 defined twice"},
      {"unknown class reuse", body([](Stream& s) { s.ClassWithId(1, 7); }), "reuses unknown class 7"},
      {"object id twice", body([](Stream& s) { s.ObjectArray(1, 2).String(2, "a").String(2, "b"); }),
       "object 2 defined twice"},
      {"unresolved reference", body([](Stream& s) { s.ObjectArray(1, 1).Ref(5); }),
       "unresolved reference to object 5"},
      {"missing root", Stream().Header(5).String(1, "x").End().bytes(), "root object 5 is missing"},
      {"self reference", body([](Stream& s) { s.UntypedClass(1, "Loop", {"self"}, std::nullopt).Ref(1); }),
       "reference cycle"},
      {"array holding itself", body([](Stream& s) { s.ObjectArray(1, 1).Ref(1); }), "reference cycle"},
      {"two-object cycle", body([](Stream& s) {
         // Object 1 is complete once its single member is read, so object 2 is a separate record
         // and the loop closes only with the second reference.
         s.UntypedClass(1, "A", {"b"}, std::nullopt).Ref(2).UntypedClass(2, "B", {"a"}, std::nullopt).Ref(1);
       }),
       "reference cycle"},
      {"cycle away from the root", body([](Stream& s) { s.String(1, "root").ObjectArray(2, 1).Ref(2); }),
       "reference cycle"},
      {"deep inline nesting", Nested(kMaxDepth + 1), "nested deeper than 64"},
      {"deep reference chain", Chain(kMaxDepth + 1), "nested deeper than 64"},
      {"exponential sharing", Doubling(40), "expands past"},
      {"null runs in many arrays", ManyNullArrays(200, 4000), "more values than the stream can hold"},
      {"huge object array", body([](Stream& s) { s.ObjectArray(1, 0x7FFFFFFF).Nulls(0x7FFFFFFF); }),
       "more values than the stream can hold"},
      {"huge string array", body([](Stream& s) { s.StringArray(1, 0x7FFFFFFF); }),
       "more values than the stream can hold"},
      {"primitive array past the input", body([](Stream& s) { s.PrimitiveArray(1, 1000, 9).I64(1); }),
       "array longer than the bytes left"},
      {"huge rectangle", body([](Stream& s) {
         // Each length is modest, but their product is 2^32, which wraps to 0 in 32-bit arithmetic
         // and would make the array look empty.
         s.BinaryArray(1, 2, {65536, 65536}, {}, 2);
       }),
       "more values than the stream can hold"},
      {"huge member count", body([](Stream& s) { s.U8(2).I32(1).Text("C").I32(0x7FFFFFFF); }),
       "more members than bytes left"},
      {"negative member count", body([](Stream& s) { s.U8(2).I32(1).Text("C").I32(-1); }),
       "negative member count"},
      {"negative array length", body([](Stream& s) { s.ObjectArray(1, -1); }), "negative array length"},
      {"rank 2 single array", body([](Stream& s) {
         // Shape 0 has one dimension, so two lengths contradict it even though 1 x 1 is a single
         // element.
         s.BinaryArray(1, 0, {1, 1}, {}, 2);
       }),
       "bad array rank 2"},
      {"rank 0", body([](Stream& s) { s.BinaryArray(1, 2, {}, {}, 2); }), "bad array rank 0"},
      {"rank 33", body([](Stream& s) { s.BinaryArray(1, 2, std::vector<int32_t>(33, 1), {}, 2); }),
       "bad array rank 33"},
      {"unknown array shape", body([](Stream& s) { s.BinaryArray(1, 6, {1}, {}, 2); }),
       "unknown array shape 6"},
      {"unknown member kind", body([](Stream& s) { s.Class(1, "C", {Plain("a", 8)}, std::nullopt); }),
       "unknown member kind 8"},
      {"string primitive array", body([](Stream& s) { s.PrimitiveArray(1, 1, 18); }),
       "bad primitive type 18"},
      {"string longer than the input", body([](Stream& s) { s.U8(6).I32(1).Raw("\xFF\xFF\xFF\xFF\x07"); }),
       "stream ends early"},
      {"six-byte string length", body([](Stream& s) { s.U8(6).I32(1).Raw("\x80\x80\x80\x80\x80\x01"); }),
       "bad string length"},
  };
  for (const Hostile& c : cases) {
    Outcome outcome = ReadCounted(c.bytes);
    ExpectCleanFailure(outcome, c.bytes, c.name);
    // Matching the reason shows that the stream was refused for the intended fault and not for an
    // earlier, accidental one.
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << c.name << ": " << outcome.error;
  }
}

}  // namespace
}  // namespace zx::nrbf
