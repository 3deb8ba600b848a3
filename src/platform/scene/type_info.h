#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/scene/message.h"

namespace zx {

class Component;

// Which per-frame hooks a component class overrides; the world walks only those that do.
enum HookFlags : unsigned {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kAllHooks = kHookUpdate | kHookFixedUpdate | kHookLateUpdate,
};

struct MessageInfo {
  std::string name;
  std::function<void(Component&, const MessageArg&)> call;
};

// The fields and messages of one component class, merged with its base class's on lookup.
class TypeInfo {
 public:
  TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}
  std::string_view Name() const { return name_; }
  const TypeInfo* Base() const { return base_; }
  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(std::string_view name) const;
  const MessageInfo* FindMessage(std::string_view name) const;
  // Every field of this class and its bases, base fields first.
  std::vector<const FieldInfo*> AllFields() const;
  std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
  bool Creatable() const { return static_cast<bool>(create_); }
  void SetFactory(std::function<std::unique_ptr<Component>()> f) { create_ = std::move(f); }
  // The C++ class this describes and the hooks it overrides (kAllHooks when unknown).
  const std::type_info* CppType() const { return cppType_; }
  unsigned Hooks() const { return hooks_; }
  void SetClass(const std::type_info& type, unsigned hooks) {
    cppType_ = &type;
    hooks_ = hooks;
  }

 private:
  template <typename T>
  friend class TypeBuilder;
  std::string name_;
  const TypeInfo* base_;
  std::vector<FieldInfo> fields_;
  std::vector<MessageInfo> messages_;
  std::function<std::unique_ptr<Component>()> create_;
  const std::type_info* cppType_ = nullptr;
  unsigned hooks_ = kAllHooks;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename V, typename C>
  TypeBuilder& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
      return FieldCodec<V>::Read(static_cast<T&>(c).*member, j, ctx);
    };
    f.write = [member](const Component& c) { return FieldCodec<V>::Write(static_cast<const T&>(c).*member); };
    if constexpr (requires(V & v, const ObjectRemap& m) { FieldCodec<V>::Remap(v, m); }) {
      f.remap = [member](Component& c, const ObjectRemap& m) { FieldCodec<V>::Remap(static_cast<T&>(c).*member, m); };
    }
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  template <typename C>
  TypeBuilder& Message(std::string name, void (C::*method)()) {
    info_.messages_.push_back(
        {std::move(name), [method](Component& c, const MessageArg&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

  template <typename C, typename A>
  TypeBuilder& Message(std::string name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.messages_.push_back({std::move(name), [method](Component& c, const MessageArg& arg) {
                                 Arg value{};
                                 if (detail::ConvertArg(arg, value)) (static_cast<T&>(c).*method)(value);
                               }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Name -> type, for scene files. Each library registers its component classes once.
class TypeRegistry {
 public:
  static void Add(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  template <typename T>
  static void Register() { Add(T::StaticType()); }
};

namespace detail {

template <typename T>
TypeInfo BuildType(const char* name, const TypeInfo* base) {
  TypeInfo info(name, base);
  TypeBuilder<T> builder(info);
  if constexpr (std::is_invocable_v<decltype(&T::Describe), TypeBuilder<T>&>) {
    T::Describe(builder);
  }
  return info;
}

template <typename T>
std::function<std::unique_ptr<Component>()> Factory() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    return [] { return std::make_unique<T>(); };
  } else {
    return {};
  }
}

// Taken inside the class, where `&T::Update` names the nearest declaration: it has the type
// `void (Component::*)()` exactly when no class between T and Component declares the hook.
template <typename U, typename F, typename L>
constexpr unsigned HookMask(U, F, L) {
  using Base = void (Component::*)();
  return (std::is_same_v<U, Base> ? 0u : unsigned(kHookUpdate)) |
         (std::is_same_v<F, Base> ? 0u : unsigned(kHookFixedUpdate)) |
         (std::is_same_v<L, Base> ? 0u : unsigned(kHookLateUpdate));
}

}  // namespace detail

// Declares a component class: its type info, its copy for Instantiate. Fields and messages are
// listed in an optional `static void Describe(zx::TypeBuilder<T>& t)`.
#define ZX_COMPONENT(T, BaseT)                                                            \
 public:                                                                                  \
  using Super = BaseT;                                                                    \
  static const ::zx::TypeInfo& StaticType() {                                             \
    static const ::zx::TypeInfo info = ::zx::detail::WithClass(                           \
        ::zx::detail::WithFactory(::zx::detail::BuildType<T>(#T, &BaseT::StaticType()),   \
                                  ::zx::detail::Factory<T>()),                            \
        typeid(T), ::zx::detail::HookMask(&T::Update, &T::FixedUpdate, &T::LateUpdate));  \
    return info;                                                                          \
  }                                                                                       \
  const ::zx::TypeInfo& Type() const override { return StaticType(); }                    \
  std::unique_ptr<::zx::Component> Clone() const override { return CloneAs<T>(*this); }   \
                                                                                          \
 private:

namespace detail {
TypeInfo WithFactory(TypeInfo info, std::function<std::unique_ptr<Component>()> factory);
TypeInfo WithClass(TypeInfo info, const std::type_info& type, unsigned hooks);
}

}  // namespace zx
