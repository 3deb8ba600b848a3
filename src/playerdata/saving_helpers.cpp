/*
 * Converts single values to text and back, and reads and writes the elements of lists kept as
 * {"array":[...]} texts. The TryGet functions look a key up in a dictionary and parse its text;
 * the fallback is used only when the lookup finds nothing, not when the text is bad. For lists,
 * ParseArrayMember runs a JsonReader that yields each element as a kind and a text, which the
 * FromJson functions then convert to the wanted type. ListElementText and QuoteJson produce the
 * element texts for the opposite direction. Bad input is reported through Result.
 */
#include "playerdata/saving_helpers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zx::SavingHelpers {

namespace {

// Makes deeply nested text fail instead of using up the stack.
constexpr int kMaxJsonDepth = 64;

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only and does not depend on the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Cuts at 40 bytes so that a long stored list does not fill an error message.
std::string Quoted(std::string_view text) { return "\"" + std::string(text.substr(0, 40)) + "\""; }

template <typename T>
Result<T> WholeNumber(std::string_view text, const char* what) {
  std::string_view s = Trim(text);
  // std::from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check rejects trailing text such as "12abc", and ec catches overflow, such as
  // 2147483648 for a 32-bit type.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    return Result<T>::Fail(Quoted(text) + " is not " + what);
  }
  return value;
}

// A small JSON reader for the one shape the codec stores. It never recurses deeper than
// kMaxJsonDepth and reads every byte at most once.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  // Reads the whole object, not just up to the list: other members are skipped but must still be
  // valid JSON. A comma before the closing brace fails, because a member name must follow it.
  Result<std::vector<detail::JsonElement>> ArrayMember() {
    using R = Result<std::vector<detail::JsonElement>>;
    SkipSpace();
    if (!Eat('{')) return R::Fail("not a JSON object");
    std::vector<detail::JsonElement> elements;
    bool found = false;
    SkipSpace();
    if (!Eat('}')) {
      for (;;) {
        SkipSpace();
        std::string key;
        if (!String(key)) return R::Fail(Where("a member name"));
        SkipSpace();
        if (!Eat(':')) return R::Fail(Where("':'"));
        SkipSpace();
        if (key == "array") {
          // If the member occurs twice, the last one wins instead of the two being joined.
          elements.clear();
          if (!Elements(elements)) return R::Fail(Where("a JSON array"));
          found = true;
        } else if (!SkipValue(1)) {
          return R::Fail(Where("a JSON value"));
        }
        SkipSpace();
        if (Eat('}')) break;
        if (!Eat(',')) return R::Fail(Where("',' or '}'"));
      }
    }
    SkipSpace();
    // Text after the closing brace makes the whole value fail.
    if (pos_ != s_.size()) return R::Fail(Where("the end of the text"));
    // An empty object ends here, while "array":null counts as found and gives an empty list.
    if (!found) return R::Fail("no \"array\" member");
    return elements;
  }

 private:
  // The offset is where reading stopped, which can lie inside the faulty value.
  std::string Where(const char* wanted) const {
    return std::string("expected ") + wanted + " at offset " + std::to_string(pos_);
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  bool Eat(char c) {
    // Peek returns '\0' at the end of the text as well as for a real zero byte, so AtEnd tells the
    // two apart.
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  void SkipSpace() {
    while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Moves forward only on a full match. It does not look at what follows: "nullx" fails later,
  // where a comma or bracket is expected.
  bool Word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  bool Elements(std::vector<detail::JsonElement>& out) {
    if (Word("null")) return true;
    if (!Eat('[')) return false;
    SkipSpace();
    if (Eat(']')) return true;
    for (;;) {
      SkipSpace();
      detail::JsonElement e;
      if (!Element(e)) return false;
      out.push_back(std::move(e));
      SkipSpace();
      // A comma must be followed by another element, so "[1,]" fails.
      if (Eat(']')) return true;
      if (!Eat(',')) return false;
    }
  }

  // Numbers keep their original digits as text, so the later conversion to int or float starts
  // from the exact value.
  bool Element(detail::JsonElement& e) {
    using K = detail::JsonElement::Kind;
    char c = Peek();
    if (c == '"') {
      e.kind = K::String;
      return String(e.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      e.kind = K::Number;
      return Number(e.text);
    }
    if (Word("true")) return e.kind = K::True, true;
    if (Word("false")) return e.kind = K::False, true;
    if (Word("null")) return e.kind = K::Null, true;
    // A nested list or object is checked and dropped, but it still takes its place in the list, so
    // the elements after it keep their positions.
    e.kind = K::Other;
    // Depth 2, because the outer object and the list already enclose this value.
    return SkipValue(2);
  }

  // Checks the form only; range is left to the conversion. A digit is required on both sides of
  // the point, so ".5" and "5." fail.
  bool Number(std::string& out) {
    size_t start = pos_;
    Eat('-');
    if (!Digits()) return false;
    if (Eat('.') && !Digits()) return false;
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      // Tries minus only if there was no plus, so at most one sign is taken.
      if (!Eat('+')) Eat('-');
      if (!Digits()) return false;
    }
    out.assign(s_.substr(start, pos_ - start));
    return true;
  }
  bool Digits() {
    size_t start = pos_;
    while (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  // Splits the code point into six-bit groups behind a lead byte that tells the length: 0xE9
  // becomes the two bytes C3 A9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Reads exactly four hex digits, so "00e9" gives 233. The value 16 marks a character that is no
  // hex digit.
  bool Hex4(uint32_t& out) {
    if (pos_ + 4 > s_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                              : 16;
      if (digit > 15) return false;
      out = out * 16 + digit;
    }
    return true;
  }
  bool Escape(std::string& out) {
    // At the end of the text this gives '\0', which falls to the default case and fails.
    char c = AtEnd() ? '\0' : s_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    // Characters above 0xFFFF are written as two escapes, which must follow each other directly.
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      // The second half of a pair on its own is not a character and has no valid UTF-8 form.
      return false;
    }
    AppendUtf8(out, cp);
    return true;
  }
  // Appends to out without clearing it, so a caller that needs the text must pass an empty string.
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (!AtEnd()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      // JSON requires control characters to be escaped. The cast matters where char is signed:
      // bytes from 0x80 up would otherwise be negative and be rejected too.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
      } else if (!Escape(out)) {
        return false;
      }
    }
    return false;
  }

  // Checks a value and discards it. Lists and objects share one loop; an object only adds a name
  // and a colon before each value.
  bool SkipValue(int depth) {
    if (depth > kMaxJsonDepth) return false;
    std::string scratch;
    char c = Peek();
    if (c == '"') return String(scratch);
    if (c == '-' || (c >= '0' && c <= '9')) return Number(scratch);
    if (Word("true") || Word("false") || Word("null")) return true;
    char close = c == '[' ? ']' : c == '{' ? '}' : '\0';
    if (!close) return false;
    ++pos_;
    SkipSpace();
    if (Eat(close)) return true;
    for (;;) {
      SkipSpace();
      if (close == '}') {
        if (!String(scratch)) return false;
        SkipSpace();
        if (!Eat(':')) return false;
        SkipSpace();
      }
      if (!SkipValue(depth + 1)) return false;
      SkipSpace();
      if (Eat(close)) return true;
      if (!Eat(',')) return false;
    }
  }

  // A view, not a copy, so the text must live as long as the reader.
  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

std::string ExtensionMethods::Stringify(int32_t value) { return std::to_string(value); }

// Writes the shortest text that reads back as the same float, so 0.1f becomes "0.1". NaN and the
// infinities get the names that ParseFloat accepts.
std::string ExtensionMethods::Stringify(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string ExtensionMethods::Stringify(bool value) { return value ? "True" : "False"; }

std::string ExtensionMethods::Stringify(DateTime value) { return std::to_string(value.ticks); }

Result<int32_t> ExtensionMethods::ParseInt(std::string_view text) { return WholeNumber<int32_t>(text, "a whole number"); }

Result<float> ExtensionMethods::ParseFloat(std::string_view text) {
  std::string_view s = Trim(text);
  if (EqualsNoCase(s, "NaN")) return std::numeric_limits<float>::quiet_NaN();
  // The sign is taken off here and applied at the end, so the infinity names and the digits below
  // are matched without it.
  bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '+' || negative)) s.remove_prefix(1);
  if (EqualsNoCase(s, "Infinity") || EqualsNoCase(s, "inf") || s == "\xE2\x88\x9E") {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  std::string digits(s);
  // A single comma counts as the decimal sign when there is no point: "1,5" is 1.5. "1,234.5" and
  // "1,2,3" keep their commas and fail.
  if (digits.find('.') == std::string::npos) {
    if (auto comma = digits.find(','); comma != std::string::npos && digits.find(',', comma + 1) == std::string::npos) {
      digits[comma] = '.';
    }
  }
  // Stops a second sign, as in "--1", and the NaN and infinity spellings that std::from_chars
  // would itself accept.
  bool plainStart = !digits.empty() && (digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9'));
  float value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  bool whole = plainStart && end == digits.data() + digits.size();
  if (!whole || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Result<float>::Fail(Quoted(text) + " is not a number");
  }
  // std::from_chars leaves value untouched when out of range, so strtof supplies the limit: "1e50"
  // becomes infinity and "1e-60" becomes 0. Such texts do not fail.
  if (ec == std::errc::result_out_of_range) {
    value = std::strtof(digits.c_str(), nullptr);
  }
  return negative ? -value : value;
}

Result<bool> ExtensionMethods::ParseBool(std::string_view text) {
  std::string_view s = Trim(text);
  if (EqualsNoCase(s, "true")) return true;
  if (EqualsNoCase(s, "false")) return false;
  return Result<bool>::Fail(Quoted(text) + " is not True or False");
}

// The text is the bare tick count that Stringify writes, read as 64 bits.
Result<DateTime> ExtensionMethods::ParseDateTime(std::string_view text) {
  auto ticks = WholeNumber<int64_t>(text, "a tick count");
  if (!ticks) return Result<DateTime>::Fail(ticks.error());
  return DateTime{ticks.value()};
}

Result<int32_t> ExtensionMethods::TryGetInt(const Dictionary& d, std::string_view key, int32_t fallback) {
  const std::string* text = detail::Lookup(d, key);
  return text ? detail::Keyed(key, ParseInt(*text)) : fallback;
}

Result<float> ExtensionMethods::TryGetFloat(const Dictionary& d, std::string_view key, float fallback) {
  const std::string* text = detail::Lookup(d, key);
  return text ? detail::Keyed(key, ParseFloat(*text)) : fallback;
}

Result<bool> ExtensionMethods::TryGetBool(const Dictionary& d, std::string_view key, bool fallback) {
  const std::string* text = detail::Lookup(d, key);
  return text ? detail::Keyed(key, ParseBool(*text)) : fallback;
}

// There is nothing to parse, so a stored text is returned as it is.
Result<std::string> ExtensionMethods::TryGetString(const Dictionary& d, std::string_view key, std::string fallback) {
  const std::string* text = detail::Lookup(d, key);
  return text ? *text : fallback;
}

Result<DateTime> ExtensionMethods::TryGetDateTime(const Dictionary& d, std::string_view key, DateTime fallback) {
  const std::string* text = detail::Lookup(d, key);
  return text ? detail::Keyed(key, ParseDateTime(*text)) : fallback;
}

namespace detail {

std::string QuoteJson(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// The elements own their texts, so they stay valid after the parsed text is gone.
Result<std::vector<JsonElement>> ParseArrayMember(std::string_view text) { return JsonReader(text).ArrayMember(); }

std::string ListElementText(int32_t value) { return std::to_string(value); }

// JSON has no NaN or infinities: those go as the strings the float parser reads.
std::string ListElementText(float value) {
  std::string text = ExtensionMethods::Stringify(value);
  return std::isfinite(value) ? text : QuoteJson(text);
}

// Lower case, unlike Stringify's "True", because JsonReader accepts only the JSON words.
std::string ListElementText(bool value) { return value ? "true" : "false"; }

std::string ListElementText(const std::string& value) { return QuoteJson(value); }

Result<int32_t> IntFromJson(const JsonElement& e) {
  if (e.kind != JsonElement::Kind::Number) return Result<int32_t>::Fail("not a number");
  // Tried first because a float cannot hold every 32-bit integer exactly.
  if (auto whole = ExtensionMethods::ParseInt(e.text)) return whole;
  auto number = ExtensionMethods::ParseFloat(e.text);
  double v = number ? static_cast<double>(number.value()) : std::nan("");
  // Accepts whole numbers written another way, such as "3.0" or "1e3", and rejects "2.5". NaN,
  // used when parsing failed, makes the comparison false and so fails too; the range test keeps
  // the cast below defined.
  if (!(v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0)) {
    return Result<int32_t>::Fail(Quoted(e.text) + " is not a 32-bit whole number");
  }
  return static_cast<int32_t>(v);
}

// Strings are accepted because ListElementText writes NaN and the infinities in quotes.
Result<float> FloatFromJson(const JsonElement& e) {
  if (e.kind == JsonElement::Kind::Number || e.kind == JsonElement::Kind::String) {
    return ExtensionMethods::ParseFloat(e.text);
  }
  return Result<float>::Fail("not a number");
}

Result<bool> BoolFromJson(const JsonElement& e) {
  if (e.kind == JsonElement::Kind::True) return true;
  if (e.kind == JsonElement::Kind::False) return false;
  return Result<bool>::Fail("not true or false");
}

// null reads as an empty string, so the two cannot be told apart afterwards.
Result<std::string> StringFromJson(const JsonElement& e) {
  if (e.kind == JsonElement::Kind::String) return e.text;
  if (e.kind == JsonElement::Kind::Null) return std::string{};
  return Result<std::string>::Fail("not a string");
}

}  // namespace detail

}  // namespace zx::SavingHelpers
