/*
 * Turns a layout's JSON into a course twice: while the scene is read, only to check it, and again
 * on waking, to spawn it and share it with the autopilot.
 */
#include "world/course/scene_course.h"

#include <memory>

#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "world/autopilot.h"
#include "world/course/course_scene.h"

namespace zx {

Status FieldCodec<SceneLayout>::Read(SceneLayout& v, const Json& j, FieldContext& ctx) {
  if (!j.is_object()) return detail::TypeError(ctx, "a layout object with \"pieces\"");
  auto built = course::BuildCourse(j);
  if (!built) return Status::Fail(ctx.where + ": " + built.error());
  v.layout = j;
  return Status::Ok();
}

void SceneCourse::Describe(TypeBuilder<SceneCourse>& t) {
  t.Field("layout", &SceneCourse::layout).Field("scored", &SceneCourse::scored);
}

void SceneCourse::Awake() {
  auto c = course::BuildCourse(layout.layout);
  if (!c) {
    log::Error(gameObject().name + ": " + c.error());
    // Leaving early keeps built_ unset and the autopilot's course as it was.
    return;
  }
  c.value().name = "scene " + gameObject().world().Scenes().ActiveName();
  auto made = course::Spawn(gameObject().world(), c.value());
  if (!made) {
    log::Error(made.error());
    return;
  }
  built_ = made.value();
  if (!scored) {
    // Looks only at direct children of the spawned root; a finish nested deeper would keep its
    // tag.
    for (Transform* part : made.value()->transform().Children()) {
      if (part->gameObject().CompareTag("finishline")) part->gameObject().tag = "Untagged";
    }
  }
  // Comes last because it takes the course out of c, which Spawn reads above.
  Autopilot::SetLevelCourse(std::make_shared<const course::Course>(c.take()));
}

}  // namespace zx
