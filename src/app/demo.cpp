/*
 * Spins its object every frame while a routine started in Start steps the main camera's background
 * through `colors`, one every `interval` seconds.
 */
#include "app/demo.h"

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace zx::app {

void DemoPulse::Describe(TypeBuilder<DemoPulse>& t) {
  t.Field("interval", &DemoPulse::interval).Field("spinSpeed", &DemoPulse::spinSpeed).Field("colors", &DemoPulse::colors);
}

void DemoPulse::Start() { StartRoutine(Cycle()); }

void DemoPulse::Update() { transform().Rotate({0, spinSpeed * Time::DeltaTime(), 0}); }

Routine DemoPulse::Cycle() {
  for (;;) {
    // An empty list is skipped, as the modulo would divide by zero. With three colours, step 4
    // shows colour 1.
    if (Camera* cam = Camera::Main(); cam && !colors.empty()) {
      cam->backgroundColor = colors[static_cast<size_t>(steps) % colors.size()];
    }
    ++steps;
    co_await WaitSeconds{interval};
  }
}

void RegisterAppTypes() { TypeRegistry::Register<DemoPulse>(); }

}  // namespace zx::app
