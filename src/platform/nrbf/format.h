#pragma once

#include <cstdint>

// Tags of the binary stream shared by the reader and the writer.
namespace zx::nrbf::format {

// The first byte of every record.
enum Record : uint8_t {
  kStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// How a class member or an array element is typed.
enum MemberKind : uint8_t {
  kPrimitiveMember = 0,
  kStringMember = 1,
  kObjectMember = 2,
  kSystemClassMember = 3,
  kClassMember = 4,
  kObjectArrayMember = 5,
  kStringArrayMember = 6,
  kPrimitiveArrayMember = 7,
};

enum Primitive : uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

// The shapes of the general array record.
enum ArrayShape : uint8_t {
  kShapeSingle = 0,
  kShapeJagged = 1,
  kShapeRectangular = 2,
  kShapeSingleOffset = 3,
  kShapeJaggedOffset = 4,
  kShapeRectangularOffset = 5,
};

}  // namespace zx::nrbf::format
