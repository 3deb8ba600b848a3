#pragma once

#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace zx::content {

// The render test scene's camera: holds each viewpoint for holdSeconds of game time, drifting
// a little so the picture is alive, then cuts to the next.
class ShowcaseCamera : public Behaviour {
  ZX_COMPONENT(ShowcaseCamera, Behaviour)
 public:
  std::vector<Vector3> positions;
  std::vector<Vector3> targets;
  float holdSeconds = 4.0f;
  float drift = 0.6f;  // metres along the view's right axis over one hold

  static void Describe(zx::TypeBuilder<ShowcaseCamera>& t);
  void LateUpdate() override;
};

// Lays a few wavy skid strips with the SkidMarks on this object when the scene starts.
class ShowcaseSkids : public Behaviour {
  ZX_COMPONENT(ShowcaseSkids, Behaviour)
 public:
  Vector3 start{0, 0, 0};
  float length = 12.0f;
  int strips = 2;
  float spacing = 1.5f;  // between strips along z

  static void Describe(zx::TypeBuilder<ShowcaseSkids>& t);
  void Start() override;
};

// Turns its object about the world up axis (coins).
class Spinner : public Behaviour {
  ZX_COMPONENT(Spinner, Behaviour)
 public:
  float degreesPerSecond = 90.0f;

  static void Describe(zx::TypeBuilder<Spinner>& t);
  void Update() override;
};

}  // namespace zx::content
