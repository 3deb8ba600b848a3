#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/nrbf/nrbf.h"

namespace {

// Touches every node the way a caller would; the reader bounds the tree, so a full walk is cheap.
void Walk(const zx::nrbf::Value& value) {
  (void)value.Describe();
  (void)value.Elements();
  (void)value.AsString();
  (void)value.Find("_items");
  if (const zx::nrbf::Object* object = value.object()) {
    for (const zx::nrbf::Value& member : object->members) Walk(member);
  }
  if (const zx::nrbf::Array* array = value.array()) {
    for (const zx::nrbf::Value& element : array->elements) Walk(element);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto root = zx::nrbf::Read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (root) Walk(root.value());
  return 0;
}
