#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/value.h"
#include "platform/storage/result.h"

// The binary object stream of the save files: a reader for what the runtime's serializer
// writes, and a writer for the save store.
namespace zx::nrbf {

// The deepest nesting of objects and arrays a stream may have, counting the root as one.
inline constexpr int kMaxDepth = 64;

// Decodes one stream and returns its root. Reading stops at the top-level end record, so
// stale bytes after it are ignored. Malformed, hostile or unsupported input (remote call
// records among them) fails with a one-line reason; memory stays within a small multiple of
// the input size.
Result<Value> Read(std::string_view bytes);

// Encodes the save store: one object of class `className` from library `libraryName`
// holding two string arrays, "Keys" and "Values", in the given order. Equal strings are
// written once and referenced afterwards.
std::string WriteKeyValueStore(std::string_view libraryName, std::string_view className,
                               const std::vector<std::string>& keys, const std::vector<std::string>& values);

}  // namespace zx::nrbf
