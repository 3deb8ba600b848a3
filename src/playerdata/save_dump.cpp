#include "playerdata/save_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "playerdata/local_data_manager.h"
#include "playerdata/saving_helpers.h"
#include "platform/nrbf/nrbf.h"

namespace zx {

namespace {

using OrderedJson = nlohmann::ordered_json;
using EM = SavingHelpers::ExtensionMethods;

// Shared objects may point back at themselves; deeper than this prints as null.
constexpr int kMaxDumpDepth = 64;

template <typename T>
OrderedJson Scalar(const nrbf::Value& v) {
  return OrderedJson(v.As<T>().value());
}

OrderedJson ToJson(const nrbf::Value& v, int depth) {
  if (depth > kMaxDumpDepth) return nullptr;
  switch (v.kind()) {
    case nrbf::Kind::Null: return nullptr;
    case nrbf::Kind::Bool: return Scalar<bool>(v);
    case nrbf::Kind::Byte: return Scalar<uint8_t>(v);
    case nrbf::Kind::SByte: return Scalar<int8_t>(v);
    case nrbf::Kind::Char: return static_cast<uint32_t>(v.As<char16_t>().value());
    case nrbf::Kind::Int16: return Scalar<int16_t>(v);
    case nrbf::Kind::UInt16: return Scalar<uint16_t>(v);
    case nrbf::Kind::Int32: return Scalar<int32_t>(v);
    case nrbf::Kind::UInt32: return Scalar<uint32_t>(v);
    case nrbf::Kind::Int64: return Scalar<int64_t>(v);
    case nrbf::Kind::UInt64: return Scalar<uint64_t>(v);
    case nrbf::Kind::Single: return Scalar<float>(v);
    case nrbf::Kind::Double: return Scalar<double>(v);
    case nrbf::Kind::Decimal: return v.As<nrbf::Decimal>().value().text;
    case nrbf::Kind::DateTime: return v.As<nrbf::DateTime>().value().ticks;
    case nrbf::Kind::TimeSpan: return v.As<nrbf::TimeSpan>().value().ticks;
    case nrbf::Kind::String: return Scalar<std::string>(v);
    case nrbf::Kind::Array: break;
    case nrbf::Kind::Object: {
      if (auto items = v.Elements()) {
        OrderedJson list = OrderedJson::array();
        for (const nrbf::Value& item : items.value()) list.push_back(ToJson(item, depth + 1));
        return list;
      }
      const nrbf::Object& object = *v.object();
      OrderedJson members = OrderedJson::object();
      for (size_t i = 0; i < object.members.size() && i < object.info->memberNames.size(); ++i) {
        members[object.info->memberNames[i]] = ToJson(object.members[i], depth + 1);
      }
      return OrderedJson{{"class", object.info->name}, {"members", members}};
    }
  }
  OrderedJson list = OrderedJson::array();
  for (const nrbf::Value& item : v.array()->elements) list.push_back(ToJson(item, depth + 1));
  return list;
}

// A number text as JSON: whole numbers stay whole, anything else that reads as a finite
// decimal becomes a float; null when it is no number.
OrderedJson NumberJson(std::string_view text) {
  if (auto whole = EM::ParseInt(text)) return whole.value();
  bool plain = !text.empty() && text.find_first_not_of("+-.0123456789eE") == std::string_view::npos;
  auto number = EM::ParseFloat(text);
  if (!plain || !number || !std::isfinite(number.value())) return nullptr;
  // As written ("0.1", not the float's longer double form) when the text is a JSON number.
  OrderedJson exact = OrderedJson::parse(text, nullptr, false);
  return exact.is_number() ? exact : OrderedJson(number.value());
}

// The elements of a {"array":[...]} text; a string that is itself such a list (the inner lists
// of a table) is shown as the list it holds.
OrderedJson ListJson(const std::vector<SavingHelpers::detail::JsonElement>& elements, int depth) {
  using K = SavingHelpers::detail::JsonElement::Kind;
  OrderedJson list = OrderedJson::array();
  for (const auto& e : elements) {
    switch (e.kind) {
      case K::Number: list.push_back(NumberJson(e.text)); break;
      case K::True: list.push_back(true); break;
      case K::False: list.push_back(false); break;
      case K::String: {
        auto inner = SavingHelpers::detail::ParseArrayMember(e.text);
        list.push_back(inner && depth < kMaxDumpDepth ? ListJson(inner.value(), depth + 1) : OrderedJson(e.text));
        break;
      }
      default: list.push_back(nullptr); break;
    }
  }
  return list;
}

// A saved value in the type its text has: numbers, True/False, lists; anything else (a damaged
// value among them) as the text it is.
OrderedJson ValueJson(std::string_view text, int depth) {
  if (auto flag = EM::ParseBool(text)) return flag.value();
  if (OrderedJson number = NumberJson(text); !number.is_null()) return number;
  if (auto list = SavingHelpers::detail::ParseArrayMember(text)) return ListJson(list.value(), depth);
  return std::string(text);
}

std::string Dump(const OrderedJson& json) { return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace); }

}  // namespace

Result<std::string> SaveFileAsJson(std::string_view bytes) {
  if (auto pairs = LocalDataManager::Decode(bytes)) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, value] : pairs.value()) out[key] = ValueJson(value, 0);
    return Dump(out);
  }
  auto root = nrbf::Read(bytes);
  if (!root) return Result<std::string>::Fail(root.error());
  if (!root.value().object()) return Result<std::string>::Fail("the file holds " + root.value().Describe() + ", not a saved object");
  return Dump(ToJson(root.value(), 0));
}

}  // namespace zx
