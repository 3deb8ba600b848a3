/*
 * Looks up component types by name, and fields and messages through a type's chain of bases.
 * Searches start at the most derived class, so its entry hides a base entry of the same name.
 */
#include "platform/scene/type_info.h"
#include "platform/scene/component.h"

#include <map>

namespace zx {

// Compares addresses, which works because StaticType keeps one instance per class.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const FieldInfo& f : t->fields_) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const MessageInfo& m : t->messages_) {
      if (m.name == name) return &m;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front puts the root base first.
  for (const TypeInfo* t = this; t; t = t->base_) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain) {
    for (const FieldInfo& f : t->fields_) out.push_back(&f);
  }
  return out;
}

namespace {
// Built on first use, so registration does not depend on static initialization order.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

// Keeps the address, so the type must outlive the registry's use; a repeated name replaces the
// earlier entry.
void TypeRegistry::Add(const TypeInfo& type) { Types()[std::string(type.Name())] = &type; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

namespace detail {

TypeInfo WithFactory(TypeInfo info, std::function<std::unique_ptr<Component>()> factory) {
  info.SetFactory(std::move(factory));
  return info;
}

TypeInfo WithClass(TypeInfo info, const std::type_info& type, unsigned hooks) {
  info.SetClass(type, hooks);
  return info;
}

}  // namespace detail

}  // namespace zx
