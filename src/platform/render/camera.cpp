/*
 * Finds the main camera and translates camera settings and render targets to and from their file
 * form. A target is stored as its name and size: Read turns that back into a shared texture
 * through RenderTexture::Named, and Write gives null when there is no target.
 */
#include "platform/render/camera.h"

#include "platform/scene/world.h"

namespace zx {

// Searches afresh on each call and takes the first tagged object with an enabled camera, passing
// over disabled ones; null without a current world.
Camera* Camera::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  for (GameObject* o : w->FindAllWithTag("MainCamera")) {
    if (auto* c = o->GetComponent<Camera>(); c && c->Enabled()) return c;
  }
  return nullptr;
}

Status FieldCodec<std::shared_ptr<RenderTexture>>::Read(std::shared_ptr<RenderTexture>& v, const Json& j,
                                                        FieldContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return Status::Ok();
  }
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    return detail::TypeError(ctx, "{\"name\": ..., \"size\": [w, h]} or null");
  }
  Vector2 size{256, 256};
  if (j.contains("size")) {
    if (Status s = FieldCodec<Vector2>::Read(size, j["size"], ctx); !s) return s;
  }
  // Checked before the cast and the lookup, so v keeps its old value on failure. Fractions are
  // cut: 512.9 becomes 512, while 4096.5 is refused.
  if (size.x < 1 || size.y < 1 || size.x > 4096 || size.y > 4096) {
    return Status::Fail(ctx.where + ": size must be 1 to 4096 pixels");
  }
  v = RenderTexture::Named(j["name"].get<std::string>(), static_cast<int>(size.x), static_cast<int>(size.y));
  return Status::Ok();
}

Json FieldCodec<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v) {
  if (!v) return nullptr;
  return Json{{"name", v->Name()}, {"size", Json::array({v->Width(), v->Height()})}};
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
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("targetTexture", &Camera::targetTexture);
}

}  // namespace zx
