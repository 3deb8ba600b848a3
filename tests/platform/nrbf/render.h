/*
 * Turns a decoded value tree into one line of text by recursion. Render switches on the kind of a
 * value: numbers go through Number, while objects and arrays go through their own helpers, which
 * call Render again for each child. Results are built as strings and joined on the way back up,
 * with no shared state. The recursion ends at scalars and nulls, so the value passed in must not
 * contain itself.
 */
#pragma once

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/nrbf/value.h"

namespace zx::nrbf::test {

// A compact text form of a decoded value, so tests can state a whole tree in one string.
// Scalars carry their kind ("int32 -2"), floats print shortest round-trip, strings are quoted.
inline std::string Render(const Value& value);

// T must be the type stored for the value's kind, since value() is taken unchecked; Render picks
// the pair. The 64 bytes hold the longest 64-bit integer (20 characters) and the longest
// shortest-form double (24), so the error code of to_chars is not read. The 8-bit types print as
// numbers, not as characters.
template <typename T>
std::string Number(const char* kind, const Value& value) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value.As<T>().value()).ptr;
  return std::string(kind) + " " + std::string(buffer, end);
}

inline std::string RenderArray(const Array& array) {
  std::string out = "[";
  // A one-dimensional array from zero prints its elements alone. Others get a prefix: lengths {2,
  // 3} with lower bounds {0, 1} give "[2x3 from 0,1: ".
  bool plain = array.lengths.size() == 1 && array.lowerBounds[0] == 0;
  if (!plain) {
    for (size_t d = 0; d < array.lengths.size(); ++d)
      out += (d ? "x" : "") + std::to_string(array.lengths[d]);
    out += " from";
    for (size_t d = 0; d < array.lowerBounds.size(); ++d)
      out += (d ? "," : " ") + std::to_string(array.lowerBounds[d]);
    out += ": ";
  }
  // Elements print in stored order as one flat list, whatever the number of dimensions.
  for (size_t i = 0; i < array.elements.size(); ++i) out += (i ? ", " : "") + Render(array.elements[i]);
  return out + "]";
}

inline std::string RenderObject(const Object& object) {
  std::string out = object.info->name + "{";
  // Names and values are matched by index, so memberNames must be at least as long as members.
  for (size_t i = 0; i < object.members.size(); ++i) {
    out += (i ? ", " : "") + object.info->memberNames[i] + "=" + Render(object.members[i]);
  }
  return out + "}";
}

inline std::string Render(const Value& value) {
  switch (value.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return value.AsBool().value() ? "true" : "false";
    case Kind::Byte: return Number<uint8_t>("byte", value);
    case Kind::SByte: return Number<int8_t>("sbyte", value);
    case Kind::Char: {
      char buffer[16];
      // This is one UTF-16 unit padded to four hex digits, so 'A' prints as U+0041 and half of a
      // surrogate pair prints as its own unit.
      std::snprintf(buffer, sizeof buffer, "char U+%04X",
                    static_cast<unsigned>(value.As<char16_t>().value()));
      return buffer;
    }
    case Kind::Int16: return Number<int16_t>("int16", value);
    case Kind::UInt16: return Number<uint16_t>("uint16", value);
    case Kind::Int32: return Number<int32_t>("int32", value);
    case Kind::UInt32: return Number<uint32_t>("uint32", value);
    case Kind::Int64: return Number<int64_t>("int64", value);
    case Kind::UInt64: return Number<uint64_t>("uint64", value);
    case Kind::Single: return Number<float>("float", value);
    case Kind::Double: return Number<double>("double", value);
    case Kind::Decimal: return "decimal " + value.As<Decimal>().value().text;
    case Kind::DateTime: {
      DateTime t = value.As<DateTime>().value();
      return "DateTime " + std::to_string(t.ticks) + " kind " + std::to_string(t.kind);
    }
    case Kind::TimeSpan: return "TimeSpan " + std::to_string(value.As<TimeSpan>().value().ticks);
    case Kind::String: return "\"" + value.AsString().value() + "\"";
    case Kind::Object: return RenderObject(*value.object());
    case Kind::Array: return RenderArray(*value.array());
  }
  // The switch has no default label, so compiler warnings can point out a kind that lacks a case;
  // such a value ends up here.
  return "?";
}

}  // namespace zx::nrbf::test
