#pragma once

#include <string>
#include <string_view>

#include "platform/storage/result.h"

namespace zx {

// A save file as JSON: data.dat as an object of its keys and values in file order, each value
// in the type its text has (numbers, booleans, lists as arrays, tables as arrays of arrays; a
// value that reads as none of them as its text); an old save file as {"class": name,
// "members": {...}}. Fails for bytes that are neither.
Result<std::string> SaveFileAsJson(std::string_view bytes);

}  // namespace zx
