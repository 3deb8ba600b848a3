/*
 * Converts the one loosely typed argument of a message into the parameter type a receiver wants. A
 * missing argument becomes zero, false, an empty string or null; a kind that doesn't fit makes the
 * conversion return false and leaves the output untouched.
 */
#pragma once

#include <string>
#include <variant>

namespace zx {

// Enough to hold pointers, but code that converts to an object pointer needs the full Object for
// dynamic_cast.
class Object;

// The one optional argument of a message sent by method name.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

namespace detail {

template <typename A>
bool ConvertArg(const MessageArg& in, A& out) {
  // Numbers convert among themselves: 2.7 sent to an int receiver arrives as 2, and a nonzero
  // number sent to a bool as true.
  if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float>) {
    if (auto* b = std::get_if<bool>(&in)) { out = static_cast<A>(*b); return true; }
    if (auto* i = std::get_if<int>(&in)) { out = static_cast<A>(*i); return true; }
    if (auto* f = std::get_if<float>(&in)) { out = static_cast<A>(*f); return true; }
    if (std::holds_alternative<std::monostate>(in)) { out = A{}; return true; }
    return false;
  } else if constexpr (std::is_same_v<A, std::string>) {
    if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
    if (std::holds_alternative<std::monostate>(in)) { out.clear(); return true; }
    return false;
  } else {
    static_assert(std::is_pointer_v<A>, "message arguments are bool, int, float, string or an object pointer");
    // An object of another class gives null yet still counts as converted, so receivers must
    // expect null.
    if (auto* o = std::get_if<Object*>(&in)) { out = dynamic_cast<A>(*o); return true; }
    if (std::holds_alternative<std::monostate>(in)) { out = nullptr; return true; }
    return false;
  }
}

}  // namespace detail

}  // namespace zx
