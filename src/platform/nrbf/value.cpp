/*
 * Gives read access to decoded values without copying them: a Value is tested for its kind,
 * searched for a member by name, or opened as a run of elements. Plain lookups answer null when
 * nothing fits, while the Result forms explain the failure through Describe and KindName. The
 * pointers and spans handed out point into nodes the values share, so some Value must keep the
 * node alive while they are used.
 */
#include "platform/nrbf/value.h"

#include <array>

namespace zx::nrbf {
namespace {

// The runtime's generic list: the items live in "_items", of which the first "_size" count.
constexpr std::string_view kListClass = "System.Collections.Generic.List`1";

template <typename T>
Result<T> Fail(std::string reason) {
  return Result<T>::Fail(std::move(reason));
}

// Refuses other ranks because a flat span would lose the row structure: lengths {2, 3} fails with
// rank 2, while {6} yields six elements.
Result<std::span<const Value>> SingleDimension(const Array& array) {
  if (array.lengths.size() != 1) {
    return Fail<std::span<const Value>>("expected a single-dimensional array, found rank " +
                                        std::to_string(array.lengths.size()));
  }
  return std::span<const Value>(array.elements);
}

Result<std::span<const Value>> ListItems(const Object& list) {
  const std::string& name = list.info->name;
  const Value* items = list.Find("_items");
  const Value* size = list.Find("_size");
  if (!items || !items->array() || !size)
    return Fail<std::span<const Value>>("list " + name + " lacks _items or _size");
  auto count = size->AsInt32();
  if (!count) return Fail<std::span<const Value>>("list size: " + count.error());
  auto all = SingleDimension(*items->array());
  if (!all) return all;
  // The negative test comes first, since casting -1 to size_t would give a huge number. An item
  // array of 4 slots with size 3 yields the first three; size 5 is an error.
  if (count.value() < 0 || static_cast<size_t>(count.value()) > all.value().size()) {
    return Fail<std::span<const Value>>("list size " + std::to_string(count.value()) + " outside its " +
                                        std::to_string(all.value().size()) + " items");
  }
  return all.value().first(static_cast<size_t>(count.value()));
}

}  // namespace

std::string_view KindName(Kind kind) {
  // Indexed by the numeric Kind, so the names must stay in the enum's order.
  static constexpr std::array<std::string_view, 19> kNames = {
      "null",   "bool",  "byte",   "sbyte",   "char",     "int16",    "uint16", "int32",  "uint32", "int64",
      "uint64", "float", "double", "decimal", "DateTime", "TimeSpan", "string", "object", "array"};
  auto index = static_cast<size_t>(kind);
  return index < kNames.size() ? kNames[index] : "unknown";
}

const Object* Value::object() const {
  const auto* held = std::get_if<std::shared_ptr<const Object>>(&data_);
  return held ? held->get() : nullptr;
}

const Array* Value::array() const {
  const auto* held = std::get_if<std::shared_ptr<const Array>>(&data_);
  return held ? held->get() : nullptr;
}

const Value* Value::Find(std::string_view member) const {
  const Object* self = object();
  return self ? self->Find(member) : nullptr;
}

Result<const Value*> Value::Member(std::string_view member) const {
  const Object* self = object();
  if (!self) return Fail<const Value*>("no member '" + std::string(member) + "' in " + Describe());
  const Value* found = self->Find(member);
  // A member that exists but holds null is still a success; this error means the name itself is
  // absent.
  if (!found) return Fail<const Value*>("no member '" + std::string(member) + "' in " + self->info->name);
  return found;
}

Result<std::span<const Value>> Value::Elements() const {
  if (const Array* items = array()) return SingleDimension(*items);
  const Object* self = object();
  // A prefix match, so that type arguments following the generic name don't matter.
  if (!self || !self->info->name.starts_with(kListClass)) {
    return Fail<std::span<const Value>>("expected array or list, found " + Describe());
  }
  return ListItems(*self);
}

std::string Value::Describe() const {
  if (const Object* self = object()) return "object " + self->info->name;
  return std::string(KindName(kind()));
}

std::string Value::Mismatch(Kind wanted) const {
  return "expected " + std::string(KindName(wanted)) + ", found " + Describe();
}

const Value* Object::Find(std::string_view name) const {
  // Stops at the shorter of the two lists, so a name without a stored value counts as absent. With
  // duplicate names the first wins.
  for (size_t i = 0; i < info->memberNames.size() && i < members.size(); ++i) {
    if (info->memberNames[i] == name) return &members[i];
  }
  return nullptr;
}

}  // namespace zx::nrbf
