#pragma once

#include <string>

namespace zx::garage {

// The part shop's pictures: an icon per part of each kind ("part_engine_0".."part_engine_9",
// "part_exhaust_N", "part_tire_N", "part_suspension_N"), the note, the description backgrounds
// and the statistics fills and bars.
void PutGarageShopSprites();

// The icon name of part `part` of `kind` (0 engine, 1 exhaust pipe, 2 tyres, 3 suspension).
std::string PartIconName(int kind, int part);

}  // namespace zx::garage
