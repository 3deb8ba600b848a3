/*
 * Maps C++ field types to JSON and back through FieldCodec, chosen at compile time by the type of
 * the field. Read validates the JSON and reports failures with the location held in FieldContext;
 * Write produces the JSON form. A reference can't be settled while reading, so its codec queues a
 * PendingRef in the context's list, and the loader runs its assign once the objects exist. Remap
 * serves the copying of a hierarchy, where references must move from originals to copies.
 * FieldInfo hides the codec of one field behind std::function, so components can be read and
 * written without knowing the field's type.
 */
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/object.h"
#include "platform/storage/result.h"

namespace zx {

using Json = nlohmann::json;
// The reference codec calls members of T and TypeInfo, so code that instantiates it must include
// their full definitions.
class Component;
class GameObject;
class TypeInfo;

// References in a file are resolved after every object of the file exists.
struct PendingRef {
  std::string path;       // object path, absolute ("/A/B") or relative to the holder ("B", "..")
  GameObject* holder;     // the object whose component holds the field
  std::string where;      // for errors: "file: object: key"
  // Stores the found object in the waiting field, through a raw pointer to that field: the field
  // must not move or die before this runs. Fails when the target lacks the wanted component.
  std::function<Status(GameObject* target)> assign;
};

struct FieldContext {
  // When null, the reference codec accepts only a JSON null.
  std::vector<PendingRef>* refs = nullptr;
  GameObject* holder = nullptr;
  std::string where;
};

// Original -> copy, used to point references inside a copied hierarchy at the copies.
using ObjectRemap = std::map<const Object*, Object*>;

// Enum member names, declared once per enum with ZX_ENUM_NAMES (at namespace zx scope).
template <typename E>
struct EnumNames;

// Names go by position, so the enum must count up from 0 without gaps: the third name stands for
// value 2. The initializer_list serves only to count the names for the array size.
#define ZX_ENUM_NAMES(E, ...)                                                  \
  template <>                                                                 \
  struct EnumNames<E> {                                                       \
    static constexpr std::array<std::string_view,                             \
                                std::initializer_list<std::string_view>{__VA_ARGS__}.size()> \
        names{__VA_ARGS__};                                                   \
  };

template <typename E>
std::string_view EnumName(E value) {
  // A negative value turns into a huge index here and so yields the empty name, like a value past
  // the end.
  auto i = static_cast<size_t>(value);
  const auto& n = EnumNames<E>::names;
  return i < n.size() ? n[i] : std::string_view{};
}

// Compares exactly, including case, and leaves out untouched when no name matches.
template <typename E>
bool EnumFromName(std::string_view name, E& out) {
  const auto& n = EnumNames<E>::names;
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// How one field type reads from and writes to JSON. Specialise for new field types.
template <typename V, typename Enable = void>
struct FieldCodec;

namespace detail {
Status TypeError(const FieldContext& ctx, const char* expected);
Status ReadFloats(const Json& j, float* out, int n, const FieldContext& ctx);
}  // namespace detail

// bool is arithmetic in C++ but is excluded here, because its own codec takes true or false
// instead of numbers.
template <typename V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
  static Status Read(V& v, const Json& j, FieldContext& ctx) {
    if (!j.is_number()) return detail::TypeError(ctx, "a number");
    if constexpr (std::is_integral_v<V>) {
      // JSON 3.0 parses as a floating-point number, so an int field rejects it, while a float
      // field accepts a plain 3.
      if (!j.is_number_integer()) return detail::TypeError(ctx, "a whole number");
    }
    v = j.get<V>();
    return Status::Ok();
  }
  static Json Write(const V& v) { return v; }
};

template <>
struct FieldCodec<bool> {
  static Status Read(bool& v, const Json& j, FieldContext& ctx) {
    if (!j.is_boolean()) return detail::TypeError(ctx, "true or false");
    v = j.get<bool>();
    return Status::Ok();
  }
  static Json Write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static Status Read(std::string& v, const Json& j, FieldContext& ctx) {
    if (!j.is_string()) return detail::TypeError(ctx, "a string");
    v = j.get<std::string>();
    return Status::Ok();
  }
  static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector3> {
  static Status Read(Vector3& v, const Json& j, FieldContext& ctx) {
    float f[3];
    if (Status s = detail::ReadFloats(j, f, 3, ctx); !s) return s;
    v = {f[0], f[1], f[2]};
    return Status::Ok();
  }
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vector2> {
  static Status Read(Vector2& v, const Json& j, FieldContext& ctx) {
    float f[2];
    if (Status s = detail::ReadFloats(j, f, 2, ctx); !s) return s;
    v = {f[0], f[1]};
    return Status::Ok();
  }
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
  static Status Read(Quaternion& v, const Json& j, FieldContext& ctx) {
    float f[3];
    if (Status s = detail::ReadFloats(j, f, 3, ctx); !s) return s;
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return Status::Ok();
  }
  static Json Write(const Quaternion& v) {
    // Euler angles are not unique, so the angles written can differ from those once read and still
    // mean the same rotation.
    Vector3 e = v.EulerAngles();
    return Json::array({e.x, e.y, e.z});
  }
};

// Colours: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> {
  static Status Read(Color& v, const Json& j, FieldContext& ctx);
  // Writes the list form with alpha, so a colour read from "#rrggbb" comes back as four numbers.
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Status Read(E& v, const Json& j, FieldContext& ctx) {
    // A whole number is cast straight to the enum, while text goes through EnumFromName. The enum
    // needs ZX_ENUM_NAMES in both cases, since this function refers to its names.
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<int>());
      return Status::Ok();
    }
    if (j.is_string() && EnumFromName(j.get<std::string>(), v)) return Status::Ok();
    return detail::TypeError(ctx, "a member name of the enumeration");
  }
  static Json Write(const E& v) { return std::string(EnumName(v)); }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static Status Read(std::vector<T>& v, const Json& j, FieldContext& ctx) {
    if (!j.is_array()) return detail::TypeError(ctx, "a list");
    // Dropping the old elements makes a list in the file replace the default instead of extending
    // it. The full size is set before any element is read, because a reference element queues its
    // own address and later growth would move it.
    v.clear();
    v.resize(j.size());
    std::string where = ctx.where;
    for (size_t i = 0; i < j.size(); ++i) {
      // Errors then name the element, such as "points[2]" for the third. Building on the saved
      // text keeps the suffixes from piling up into "points[0][1]".
      ctx.where = where + "[" + std::to_string(i) + "]";
      if (Status s = FieldCodec<T>::Read(v[i], j[i], ctx); !s) return s;
    }
    ctx.where = where;
    return Status::Ok();
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
  static void Remap(std::vector<T>& v, const ObjectRemap& map) {
    // For elements without a Remap, such as numbers, this compiles to nothing; a list of lists
    // recurses.
    if constexpr (requires(T & t) { FieldCodec<T>::Remap(t, map); }) {
      for (T& e : v) FieldCodec<T>::Remap(e, map);
    }
  }
};

namespace detail {
// Looks up the component of type `type` (by name) on `target`; null when missing.
Component* FindComponentByType(GameObject* target, const TypeInfo& type);
const TypeInfo* TypeOf(const Object* o);
bool IsA(const TypeInfo& type, const TypeInfo& base);
}  // namespace detail

// A reference to another object of the scene: {"ref": "/Path/To/Object"}, null for none.
// For a component type, the component of that type on the object at the path.
template <typename T>
struct FieldCodec<Ref<T>> {
  static Status Read(Ref<T>& v, const Json& j, FieldContext& ctx) {
    // Clearing first lets a null in the file drop an earlier value, and no old object stays in the
    // field while the new one is pending.
    v = nullptr;
    if (j.is_null()) return Status::Ok();
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      return detail::TypeError(ctx, "{\"ref\": \"path\"} or null");
    }
    if (!ctx.refs) return Status::Fail(ctx.where + ": references are not allowed here");
    Ref<T>* slot = &v;
    // Copied, because ctx.where changes as soon as the next list element is read, long before the
    // lambda runs.
    std::string where = ctx.where;
    ctx.refs->push_back({j["ref"].get<std::string>(), ctx.holder, where,
                         [slot, where](GameObject* target) -> Status {
                           if constexpr (std::is_same_v<T, GameObject>) {
                             *slot = target;
                           } else {
                             // The wanted type is known only in this template, so the component
                             // lookup happens here and not in the loader. The cast below holds
                             // because the lookup accepts only components that are a T.
                             auto* c = detail::FindComponentByType(target, T::StaticType());
                             if (!c) return Status::Fail(where + ": the object has no " + std::string(T::StaticType().Name()));
                             *slot = static_cast<T*>(c);
                           }
                           return Status::Ok();
                         }});
    return Status::Ok();
  }
  static Json Write(const Ref<T>& v) {
    if (!v) return nullptr;
    return Json{{"ref", v->name}};
  }
  static void Remap(Ref<T>& v, const ObjectRemap& map) {
    // A reference to an object outside the copied set is not in the map and keeps pointing at the
    // original.
    auto it = map.find(v.Get());
    if (it != map.end()) v = static_cast<T*>(it->second);
  }
};

struct FieldInfo {
  std::string name;
  std::function<Status(Component&, const Json&, FieldContext&)> read;
  std::function<Json(const Component&)> write;
  // Can be empty, and calling an empty std::function throws, so test it first.
  std::function<void(Component&, const ObjectRemap&)> remap;  // only for fields holding references
};

}  // namespace zx
