#pragma once

#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace zx::app {

// The demo scene's one behaviour: a routine that steps the camera's background through a few
// colours and spins the object it sits on.
class DemoPulse : public Behaviour {
  ZX_COMPONENT(DemoPulse, Behaviour)
 public:
  float interval = 0.25f;
  float spinSpeed = 90.0f;
  std::vector<Color> colors = {Color::Hex(0xf6d7a7), Color::Hex(0xff9f1c), Color::Hex(0x2ec4b6)};
  int steps = 0;

  static void Describe(TypeBuilder<DemoPulse>& t);
  void Start() override;
  void Update() override;

 private:
  Routine Cycle();
};

void RegisterAppTypes();

}  // namespace zx::app
