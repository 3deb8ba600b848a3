/*
 * Builds test streams by appending bytes to a single string. The record methods write a type byte
 * and then their fields through the small U8, Le, I32 and Text helpers, and return the stream, so
 * the order of the calls is the order of the bytes. Ids, counts and nesting are not checked: the
 * caller must add the member values or elements that a record announces.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Streams laid out byte by byte from the published record layouts, independent of our writer.
namespace zx::nrbf::test {

// A class member: its name, member kind and the bytes of its additional type info.
struct Member {
  std::string name;
  uint8_t kind;
  std::string info;
};

// Kind 0 is followed by one info byte that names the primitive type. The count-and-char
// constructor keeps that byte even when it is zero.
inline Member Prim(std::string name, uint8_t primitive) {
  return {std::move(name), 0, std::string(1, char(primitive))};
}
inline Member Plain(std::string name, uint8_t kind) { return {std::move(name), kind, ""}; }

class Stream {
 public:
  Stream& U8(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  // Lowest byte first: Le(0x1234, 2) appends 34 12. The size must not exceed 8, because a shift by
  // 64 bits is undefined.
  Stream& Le(uint64_t bits, int size) {
    for (int i = 0; i < size; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // The casts keep the two's complement bits, so I16(-2) appends FE FF.
  Stream& I16(int16_t v) { return Le(static_cast<uint16_t>(v), 2); }
  Stream& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  Stream& I64(int64_t v) { return Le(static_cast<uint64_t>(v), 8); }
  Stream& F32(float v) { return Le(std::bit_cast<uint32_t>(v), 4); }
  Stream& F64(double v) { return Le(std::bit_cast<uint64_t>(v), 8); }
  Stream& Raw(std::string_view raw) {
    bytes_.append(raw);
    return *this;
  }
  // The prefix counts bytes, not characters, in groups of seven bits with the lowest first; the
  // high bit says that another group follows. A length of 300 becomes AC 02. The do loop runs at
  // least once, so empty text still gets its zero byte.
  Stream& Text(std::string_view text) {
    size_t n = text.size();
    do {
      uint8_t low = n & 0x7F;
      n >>= 7;
      U8(n ? (low | 0x80) : low);
    } while (n);
    return Raw(text);
  }

  // The header takes 17 bytes, and root must be the id of the object that a reader is to return.
  Stream& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Stream& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Text(name); }
  Stream& String(int32_t id, std::string_view text) { return U8(6).I32(id).Text(text); }
  Stream& Ref(int32_t id) { return U8(9).I32(id); }
  Stream& Null() { return U8(10); }
  // One record stands for count null elements and uses up that many places of the array around it.
  // The count here is one byte, so longer runs need Nulls.
  Stream& Nulls256(uint8_t count) { return U8(13).U8(count); }
  Stream& Nulls(int32_t count) { return U8(14).I32(count); }
  Stream& Typed(uint8_t primitive) { return U8(8).U8(primitive); }  // the value follows
  Stream& End() { return U8(11); }

  // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes without a library.
  Stream& Class(int32_t id, std::string_view name, const std::vector<Member>& members,
                std::optional<int32_t> library) {
    // The library decides both the record type and whether its id closes the record. Names, kinds
    // and infos are three separate runs, so the loops cannot be merged. The member values come
    // after the record, in member order.
    U8(library ? 5 : 4).I32(id).Text(name).I32(static_cast<int32_t>(members.size()));
    for (const Member& m : members) Text(m.name);
    for (const Member& m : members) U8(m.kind);
    for (const Member& m : members) Raw(m.info);
    return library ? I32(*library) : *this;
  }
  // ClassWithMembers, or SystemClassWithMembers without a library.
  Stream& UntypedClass(int32_t id, std::string_view name, const std::vector<std::string>& members,
                       std::optional<int32_t> library) {
    // No kinds are written, so each member value must state its own type, a primitive for example
    // through Typed.
    U8(library ? 3 : 2).I32(id).Text(name).I32(static_cast<int32_t>(members.size()));
    for (const std::string& m : members) Text(m);
    return library ? I32(*library) : *this;
  }
  // Takes its member layout from the class record with metadataId, which must come earlier in the
  // stream.
  Stream& ClassWithId(int32_t id, int32_t metadataId) { return U8(1).I32(id).I32(metadataId); }

  // The elements follow as bare values without record bytes, unlike those of the object and string
  // arrays.
  Stream& PrimitiveArray(int32_t id, int32_t length, uint8_t primitive) {
    return U8(15).I32(id).I32(length).U8(primitive);
  }
  Stream& ObjectArray(int32_t id, int32_t length) { return U8(16).I32(id).I32(length); }
  Stream& StringArray(int32_t id, int32_t length) { return U8(17).I32(id).I32(length); }
  // BinaryArray; lower bounds only for the offset shapes (3, 4, 5). The element kind's
  // additional info follows.
  Stream& BinaryArray(int32_t id, uint8_t shape, const std::vector<int32_t>& lengths,
                      const std::vector<int32_t>& lowerBounds, uint8_t elementKind) {
    // The rank is taken from lengths, so lowerBounds must be empty or have the same size.
    U8(7).I32(id).U8(shape).I32(static_cast<int32_t>(lengths.size()));
    for (int32_t n : lengths) I32(n);
    for (int32_t b : lowerBounds) I32(b);
    return U8(elementKind);
  }

  // The reference points into this stream. After a chain on a temporary Stream, copy the string
  // within the same statement, as initialising a std::string does.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace zx::nrbf::test
