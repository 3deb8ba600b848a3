#pragma once

#include <string>
#include <string_view>

#include "platform/storage/result.h"

namespace zx {

// A save file as JSON: data.dat as an object of its keys and values in file order; an old
// save file as {"class": name, "members": {...}}. Fails for bytes that are neither.
Result<std::string> SaveFileAsJson(std::string_view bytes);

}  // namespace zx
