#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/storage/result.h"

namespace zx::nrbf {

// What a decoded value holds. The primitive kinds are the ones the stream format knows.
enum class Kind : uint8_t {
  Null,
  Bool,
  Byte,
  SByte,
  Char,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  Decimal,
  DateTime,
  TimeSpan,
  String,
  Object,
  Array,
};

// "int32", "string", ...: for error messages.
std::string_view KindName(Kind kind);

// A decimal number kept as the text the stream carries, e.g. "100.5".
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

// 100 ns ticks since 0001-01-01 00:00; kind 0 unspecified, 1 UTC, 2 local.
struct DateTime {
  int64_t ticks = 0;
  uint8_t kind = 0;
  bool operator==(const DateTime&) const = default;
};

struct TimeSpan {
  int64_t ticks = 0;
  bool operator==(const TimeSpan&) const = default;
};

struct Object;
struct Array;

// One node of a decoded stream. Objects, arrays and strings are shared, not copied, so a
// value that the stream references from several places exists once; copying a Value is cheap.
class Value {
 public:
  template <typename T>
  static constexpr bool kScalar =
      std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> ||
      std::is_same_v<T, char16_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
      std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> ||
      std::is_same_v<T, uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
      std::is_same_v<T, DateTime> || std::is_same_v<T, TimeSpan>;

  Value() = default;  // null
  template <typename T>
  requires kScalar<T>
  explicit Value(T scalar) : data_(scalar) {}
  explicit Value(std::string text) : data_(Text{std::make_shared<const std::string>(std::move(text))}) {}
  explicit Value(Decimal number)
      : data_(DecimalText{std::make_shared<const std::string>(std::move(number.text))}) {}
  explicit Value(std::shared_ptr<const Object> object) : data_(std::move(object)) {}
  explicit Value(std::shared_ptr<const Array> array) : data_(std::move(array)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }

  // The held value when its kind is exactly T's: one of the scalar types above,
  // std::string or Decimal.
  template <typename T>
  Result<T> As() const;

  Result<int32_t> AsInt32() const { return As<int32_t>(); }
  Result<float> AsFloat() const { return As<float>(); }
  Result<bool> AsBool() const { return As<bool>(); }
  Result<std::string> AsString() const { return As<std::string>(); }

  // Null when the value is not an object / not an array.
  const Object* object() const;
  const Array* array() const;

  // The member of an object by name; null when this is no object or has no such member.
  const Value* Find(std::string_view member) const;
  Result<const Value*> Member(std::string_view member) const;

  // The elements of a single-dimensional array, or the live items of a generic list object
  // (its item array cut to its size).
  Result<std::span<const Value>> Elements() const;
  template <typename T>
  Result<std::vector<T>> ListOf() const;

  // "int32", "object PlayerDataNew", ...
  std::string Describe() const;

 private:
  struct Text {
    std::shared_ptr<const std::string> text;
  };
  struct DecimalText {
    std::shared_ptr<const std::string> text;
  };
  // The order follows Kind, so the index is the kind.
  using Data = std::variant<std::monostate, bool, uint8_t, int8_t, char16_t, int16_t, uint16_t, int32_t,
                            uint32_t, int64_t, uint64_t, float, double, DecimalText, DateTime, TimeSpan, Text,
                            std::shared_ptr<const Object>, std::shared_ptr<const Array>>;
  static_assert(std::variant_size_v<Data> == static_cast<size_t>(Kind::Array) + 1);

  template <typename T>
  using Stored = std::conditional_t<std::is_same_v<T, std::string>, Text,
                                    std::conditional_t<std::is_same_v<T, Decimal>, DecimalText, T>>;

  template <typename T, typename... Ts>
  static constexpr Kind KindOf(const std::variant<Ts...>*) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    size_t index = 0;
    while (!same[index]) ++index;
    return static_cast<Kind>(index);
  }

  std::string Mismatch(Kind wanted) const;

  Data data_;
};

// The names shared by every object of one class record; objects that reuse a class record
// point at the same ClassInfo.
struct ClassInfo {
  std::string name;                      // e.g. "LocalDataManager+SerializableData"
  std::string library;                   // empty for the runtime's own classes
  std::vector<std::string> memberNames;  // in stream order
};

struct Object {
  std::shared_ptr<const ClassInfo> info;  // never null
  std::vector<Value> members;             // one per info->memberNames entry

  const Value* Find(std::string_view name) const;
};

struct Array {
  std::vector<int32_t> lengths;      // one per dimension
  std::vector<int32_t> lowerBounds;  // one per dimension, zero unless the stream gives them
  std::vector<Value> elements;       // row-major, the product of the lengths
};

template <typename T>
Result<T> Value::As() const {
  using S = Stored<T>;
  static_assert(kScalar<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Decimal>,
                "not a value kind");
  constexpr Kind kWanted = KindOf<S>(static_cast<const Data*>(nullptr));
  const S* held = std::get_if<S>(&data_);
  if (!held) return Result<T>::Fail(Mismatch(kWanted));
  if constexpr (std::is_same_v<T, std::string>) {
    return *held->text;
  } else if constexpr (std::is_same_v<T, Decimal>) {
    return Decimal{*held->text};
  } else {
    return *held;
  }
}

template <typename T>
Result<std::vector<T>> Value::ListOf() const {
  auto elements = Elements();
  if (!elements) return Result<std::vector<T>>::Fail(elements.error());
  std::vector<T> out;
  out.reserve(elements.value().size());
  for (const Value& element : elements.value()) {
    auto item = element.As<T>();
    if (!item) {
      return Result<std::vector<T>>::Fail("element " + std::to_string(out.size()) + ": " + item.error());
    }
    out.push_back(item.take());
  }
  return out;
}

}  // namespace zx::nrbf
