#pragma once

#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace zx {

// A course's own time of day: when it wakes it sets the scene's sky, haze and sun to its
// colours (the canyon at dusk, for one).
class CourseSky : public Behaviour {
  ZX_COMPONENT(CourseSky, Behaviour)
 public:
  Color skyTop = Color::Hex(0x2b3f73);
  Color skyHorizon = Color::Hex(0xf0a070);
  Color fogColor = Color::Hex(0xd9977a);
  Color ambientSky = Color::Hex(0x7a7fa8);
  Color sunColor = Color::Hex(0xffb27a);
  float sunIntensity = 0.8f;

  static void Describe(TypeBuilder<CourseSky>& t);
  void Awake() override;
};

}  // namespace zx
