#include "platform/render/camera.h"

#include "platform/scene/world.h"

namespace zx {

Camera* Camera::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  for (GameObject* o : w->FindAllWithTag("MainCamera")) {
    if (auto* c = o->GetComponent<Camera>(); c && c->Enabled()) return c;
  }
  return nullptr;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("viewX", &Camera::viewX)
      .Field("viewY", &Camera::viewY)
      .Field("viewW", &Camera::viewW)
      .Field("viewH", &Camera::viewH)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);
}

}  // namespace zx
