#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/result.h"
#include "world/course/prop_pieces.h"

// A fire ring for the car to jump through, standing across the road in the air.
//
//   {"type": "ring", "x": along, "y": up, "radius": 2.6, "stand": 0}
// stands a ring `x` metres along from the pen (negative: back over the gap just built). Its
// centre is `y` metres above the pen; without "y" it sits on the line of coins there (the
// coins over a jump mark the planned flight), and a ring with neither is an error. "stand"
// gives it a post of that many metres under the hoop. The pen does not move.
namespace zx::course {

Status RingPiece(const nlohmann::json& piece, const std::string& where, PieceSite& site);

}  // namespace zx::course
