#pragma once

#include <array>
#include <string_view>

#include "platform/math/vector.h"

namespace zx::content {

// Proportions of one stylised car body. Local axes: +z forward, +y up, +x right; the origin is
// on the ground between the axles.
struct CarShape {
  std::string_view name;
  float length, width;
  float bottom, sill, belt;         // heights: underside, two-tone line, top of the body sides
  float noseHeight, tailHeight;     // top of the body at the very front and back
  float cabinRear, cabinFront;      // z of the cabin's foot
  float roof, roofRearInset, roofFrontInset;
  float wheelBase, track;
  float wheelSize;                  // default wheel radius
  bool chromeBumpers, spoiler, scoop;
};

// muscle, pony, sports, coupe, bus, police, opponent.
const CarShape* FindCarShape(std::string_view name);
const std::array<CarShape, 7>& CarShapes();

// The wheel radius of a size class: 0 small, 1 mid, 2 monster.
float WheelRadius(int sizeClass);
float WheelWidth(int sizeClass);

}  // namespace zx::content
