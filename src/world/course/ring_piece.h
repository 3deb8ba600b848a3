#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/result.h"
#include "world/course/prop_pieces.h"

// A burning hoop standing in the flight over the gap just before it, with coins through it:
//   {"type": "ring", "at": 0.5, "radius": 3, "coins": 3}
// "at" is how far across the gap it stands (0.2 to 0.8 of its length). The hoop is solid: a
// flight that comes too high meets its top, one that comes too low meets the post under it.
namespace zx::course {

Status BuildRing(const nlohmann::json& piece, const std::string& where, PieceSite& site);

}  // namespace zx::course
