#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/storage/result.h"

// The text forms of saved values: numbers and booleans as plain text, lists as a JSON object
// {"array":[...]}, lists of lists as a list of the inner lists' JSON texts.
namespace zx::SavingHelpers {

using Dictionary = std::map<std::string, std::string, std::less<>>;

// 100 ns ticks since 0001-01-01 00:00.
struct DateTime {
  int64_t ticks = 0;
  bool operator==(const DateTime&) const = default;
};

template <typename T>
inline constexpr bool kListElement = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                     std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

class ExtensionMethods {
 public:
  static std::string Stringify(int32_t value);
  // Shortest text that reads back to the same float, always with a '.'.
  static std::string Stringify(float value);
  static std::string Stringify(bool value);
  static std::string Stringify(DateTime value);
  template <typename T>
  static std::string Stringify(const std::vector<T>& list);
  template <typename T>
  static std::string Stringify(const std::vector<std::vector<T>>& lists);

  static Result<int32_t> ParseInt(std::string_view text);
  // Accepts any decimal form: exponents, a leading '+', a ',' for the decimal point, NaN and
  // infinities.
  static Result<float> ParseFloat(std::string_view text);
  static Result<bool> ParseBool(std::string_view text);
  static Result<DateTime> ParseDateTime(std::string_view text);
  template <typename T>
  static Result<std::vector<T>> ParseArray(std::string_view text);
  template <typename T>
  static Result<std::vector<std::vector<T>>> ParseMultiArray(std::string_view text);

  // The parsed value when the key exists, else `fallback`; a value that does not parse fails
  // with a reason that names the key.
  static Result<int32_t> TryGetInt(const Dictionary& d, std::string_view key, int32_t fallback);
  static Result<float> TryGetFloat(const Dictionary& d, std::string_view key, float fallback);
  static Result<bool> TryGetBool(const Dictionary& d, std::string_view key, bool fallback);
  static Result<std::string> TryGetString(const Dictionary& d, std::string_view key, std::string fallback);
  static Result<DateTime> TryGetDateTime(const Dictionary& d, std::string_view key, DateTime fallback);
  template <typename T>
  static Result<std::vector<T>> TryGetArray(const Dictionary& d, std::string_view key, std::vector<T> fallback);
  // As above, then cut or padded with `padding` to `length` entries.
  template <typename T>
  static Result<std::vector<T>> TryGetArray(const Dictionary& d, std::string_view key, std::vector<T> fallback,
                                            size_t length, T padding);
  // A stored table with fewer inner lists than `fallback` (a save from a version with fewer
  // cars) is copied into the front of `fallback`; the rest of `fallback` stays.
  template <typename T>
  static Result<std::vector<std::vector<T>>> TryGetMultiArray(const Dictionary& d, std::string_view key,
                                                              std::vector<std::vector<T>> fallback);
};

namespace detail {

// One element of a JSON array: its kind and, for numbers and strings, its text.
struct JsonElement {
  enum class Kind { Number, String, True, False, Null, Other };
  Kind kind = Kind::Other;
  std::string text;
};

std::string QuoteJson(std::string_view text);
// The elements of the "array" member of a JSON object.
Result<std::vector<JsonElement>> ParseArrayMember(std::string_view text);
std::string ListElementText(int32_t value);
std::string ListElementText(float value);
std::string ListElementText(bool value);
std::string ListElementText(const std::string& value);
Result<int32_t> IntFromJson(const JsonElement& e);
Result<float> FloatFromJson(const JsonElement& e);
Result<bool> BoolFromJson(const JsonElement& e);
Result<std::string> StringFromJson(const JsonElement& e);

template <typename T>
Result<T> FromJson(const JsonElement& e) {
  if constexpr (std::is_same_v<T, int32_t>) return IntFromJson(e);
  else if constexpr (std::is_same_v<T, float>) return FloatFromJson(e);
  else if constexpr (std::is_same_v<T, bool>) return BoolFromJson(e);
  else return StringFromJson(e);
}

template <typename T>
Result<T> Keyed(std::string_view key, Result<T> parsed) {
  if (parsed) return parsed;
  return Result<T>::Fail("key \"" + std::string(key) + "\": " + parsed.error());
}

inline const std::string* Lookup(const Dictionary& d, std::string_view key) {
  auto it = d.find(key);
  return it == d.end() ? nullptr : &it->second;
}

}  // namespace detail

template <typename T>
std::string ExtensionMethods::Stringify(const std::vector<T>& list) {
  static_assert(kListElement<T>, "lists hold int, float, bool or string");
  std::string out = "{\"array\":[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    if constexpr (std::is_same_v<T, bool>) {
      out += detail::ListElementText(static_cast<bool>(list[i]));
    } else {
      out += detail::ListElementText(list[i]);
    }
  }
  out += "]}";
  return out;
}

template <typename T>
std::string ExtensionMethods::Stringify(const std::vector<std::vector<T>>& lists) {
  std::vector<std::string> inner;
  inner.reserve(lists.size());
  for (const auto& list : lists) inner.push_back(Stringify(list));
  return Stringify(inner);
}

template <typename T>
Result<std::vector<T>> ExtensionMethods::ParseArray(std::string_view text) {
  static_assert(kListElement<T>, "lists hold int, float, bool or string");
  auto elements = detail::ParseArrayMember(text);
  if (!elements) return Result<std::vector<T>>::Fail(elements.error());
  std::vector<T> out;
  out.reserve(elements.value().size());
  for (const auto& e : elements.value()) {
    auto value = detail::FromJson<T>(e);
    if (!value) {
      return Result<std::vector<T>>::Fail("element " + std::to_string(out.size()) + ": " + value.error());
    }
    out.push_back(value.take());
  }
  return out;
}

template <typename T>
Result<std::vector<std::vector<T>>> ExtensionMethods::ParseMultiArray(std::string_view text) {
  using R = Result<std::vector<std::vector<T>>>;
  auto inner = ParseArray<std::string>(text);
  if (!inner) return R::Fail(inner.error());
  std::vector<std::vector<T>> out;
  for (const auto& json : inner.value()) {
    auto list = ParseArray<T>(json);
    if (!list) return R::Fail("inner list " + std::to_string(out.size()) + ": " + list.error());
    out.push_back(list.take());
  }
  return out;
}

template <typename T>
Result<std::vector<T>> ExtensionMethods::TryGetArray(const Dictionary& d, std::string_view key,
                                                     std::vector<T> fallback) {
  const std::string* text = detail::Lookup(d, key);
  if (!text) return fallback;
  return detail::Keyed(key, ParseArray<T>(*text));
}

template <typename T>
Result<std::vector<T>> ExtensionMethods::TryGetArray(const Dictionary& d, std::string_view key,
                                                     std::vector<T> fallback, size_t length, T padding) {
  auto list = TryGetArray<T>(d, key, std::move(fallback));
  if (!list) return list;
  std::vector<T> fitted = list.take();
  fitted.resize(length, padding);
  return fitted;
}

template <typename T>
Result<std::vector<std::vector<T>>> ExtensionMethods::TryGetMultiArray(const Dictionary& d, std::string_view key,
                                                                       std::vector<std::vector<T>> fallback) {
  const std::string* text = detail::Lookup(d, key);
  if (!text) return fallback;
  auto stored = detail::Keyed(key, ParseMultiArray<T>(*text));
  if (!stored || stored.value().size() >= fallback.size()) return stored;
  for (size_t outer = 0; outer < stored.value().size(); ++outer) {
    const auto& from = stored.value()[outer];
    auto& into = fallback[outer];
    for (size_t i = 0; i < from.size() && i < into.size(); ++i) into[i] = from[i];
  }
  return fallback;
}

}  // namespace zx::SavingHelpers
