/*
 * Builds the bytes of a .NET binary-formatter file in memory, so tests can feed the old-save
 * reader without fixture files. A Field pairs a member's name and type codes with a callback that
 * writes its value later. File() writes the header and library, then Class() writes the type
 * description and runs the callbacks in field order. Records share one stream and one id counter,
 * so ids follow the order of writing.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/nrbf/format.h"

// Old save files laid out byte by byte: one object of a class from a game library, its list
// members written in place.
namespace zx::test {

class LegacyStream {
 public:
  using Emit = std::function<void(LegacyStream&)>;
  struct Field {
    std::string name;
    uint8_t kind;
    uint8_t primitive;  // for primitive members and primitive arrays
    // Runs after the type tables are written. The factories capture their data by value because
    // the callback outlives the call that made it.
    Emit value;
  };

  static Field Int(std::string name, int32_t v) {
    return {std::move(name), nrbf::format::kPrimitiveMember, nrbf::format::kInt32, [v](LegacyStream& s) { s.I32(v); }};
  }
  static Field Float(std::string name, float v) {
    return {std::move(name), nrbf::format::kPrimitiveMember, nrbf::format::kSingle, [v](LegacyStream& s) { s.F32(v); }};
  }
  static Field Ints(std::string name, std::vector<int32_t> v) {
    return {std::move(name), nrbf::format::kPrimitiveArrayMember, nrbf::format::kInt32, [v](LegacyStream& s) {
              // Capturing by reference is fine here, since PrimitiveArray calls the element writer
              // before it returns.
              s.PrimitiveArray(nrbf::format::kInt32, v.size(), [&](size_t i) { s.I32(v[i]); });
            }};
  }
  static Field Bools(std::string name, std::vector<bool> v) {
    return {std::move(name), nrbf::format::kPrimitiveArrayMember, nrbf::format::kBoolean, [v](LegacyStream& s) {
              s.PrimitiveArray(nrbf::format::kBoolean, v.size(), [&](size_t i) { s.U8(v[i] ? 1 : 0); });
            }};
  }
  static Field Strings(std::string name, std::vector<std::string> v) {
    // The 0 is a filler: Class() writes the primitive code for primitive kinds alone. Each string
    // is a record with its own id, after the array's.
    return {std::move(name), nrbf::format::kStringArrayMember, 0, [v](LegacyStream& s) {
              s.U8(nrbf::format::kArraySingleString).I32(s.NextId()).I32(static_cast<int32_t>(v.size()));
              for (const auto& text : v) s.U8(nrbf::format::kObjectString).I32(s.NextId()).Text(text);
            }};
  }
  // A list of objects of one class, each written in place.
  static Field Objects(std::string name, std::string className, std::vector<std::vector<Field>> objects) {
    return {std::move(name), nrbf::format::kObjectArrayMember, 0, [className, objects](LegacyStream& s) {
              s.U8(nrbf::format::kArraySingleObject).I32(s.NextId()).I32(static_cast<int32_t>(objects.size()));
              // Each object repeats the full class record, names and types included, and continues
              // the same id sequence.
              for (const auto& fields : objects) s.Class(className, fields);
            }};
  }

  // The whole file: header, library, the root object, end.
  static std::string File(const std::string& className, const std::vector<Field>& fields) {
    LegacyStream s;
    // The first 1 is the root object's id. It matches because Class() below makes the first call
    // to NextId().
    s.U8(nrbf::format::kStreamHeader).I32(1).I32(-1).I32(1).I32(0);
    s.U8(nrbf::format::kLibrary).I32(kLibraryId).Text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    s.Class(className, fields);
    s.U8(nrbf::format::kMessageEnd);
    return s.bytes_;
  }

 private:
  static constexpr int32_t kLibraryId = 2;

  // Skips the id taken by the library: the sequence runs 1, 3, 4, 5. At 2 the counter jumps to 4
  // and 3 is returned.
  int32_t NextId() { return nextId_ == kLibraryId ? (nextId_ += 2) - 1 : nextId_++; }
  LegacyStream& U8(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  LegacyStream& I32(int32_t v) {
    // Lowest byte first whatever the host's byte order: 1200 (0x4B0) becomes B0 04 00 00. The
    // unsigned cast keeps the sign bit from spreading in the shift.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  LegacyStream& F32(float v) { return I32(std::bit_cast<int32_t>(v)); }
  LegacyStream& Text(const std::string& text) {
    size_t n = text.size();
    // The byte length goes out seven bits at a time, low bits first, with the top bit meaning more
    // follows: 200 becomes C8 01. The do loop makes an empty string still write its 0.
    do {
      U8(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n);
    bytes_ += text;
    return *this;
  }
  void PrimitiveArray(uint8_t primitive, size_t count, const std::function<void(size_t)>& element) {
    U8(nrbf::format::kArraySinglePrimitive).I32(NextId()).I32(static_cast<int32_t>(count)).U8(primitive);
    for (size_t i = 0; i < count; ++i) element(i);
  }
  void Class(const std::string& className, const std::vector<Field>& fields) {
    U8(nrbf::format::kClassWithMembersAndTypes).I32(NextId()).Text(className).I32(static_cast<int32_t>(fields.size()));
    // Names, kinds and extra type codes are three separate tables, so the loops can't be merged.
    // All must use the same field order as the values.
    for (const Field& f : fields) Text(f.name);
    for (const Field& f : fields) U8(f.kind);
    for (const Field& f : fields) {
      if (f.kind == nrbf::format::kPrimitiveMember || f.kind == nrbf::format::kPrimitiveArrayMember) U8(f.primitive);
    }
    I32(kLibraryId);
    for (const Field& f : fields) f.value(*this);
  }

  std::string bytes_;
  int32_t nextId_ = 1;
};

}  // namespace zx::test
