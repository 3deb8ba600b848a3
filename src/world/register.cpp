/*
 * Puts the world's component types into the TypeRegistry, runs the prop and course-mesh
 * registrations, and installs BuildLayout as the hook through which LevelLoader has a layout built
 * from its name.
 */
#include "world/register.h"

#include "core/loading_screen.h"
#include "platform/scene/type_info.h"
#include "platform/storage/log.h"
#include "world/autopilot.h"
#include "world/coins.h"
#include "world/course/course_meshes.h"
#include "world/course/course_scene.h"
#include "world/course/scene_course.h"
#include "world/course_props.h"
#include "world/course_sky.h"
#include "world/props/register.h"

namespace zx {

namespace {

GameObject* BuildLayout(World& world, const std::string& name) {
  auto course = course::LoadLayout(name);
  if (!course) {
    log::Error(course.error());
    return nullptr;
  }
  auto made = course::Spawn(world, course.value());
  if (!made) {
    log::Error(made.error());
    return nullptr;
  }
  // take() comes last because Spawn still reads the course through value(). A layout that fails to
  // load or spawn returns earlier, so it leaves the Autopilot's level course as it was.
  Autopilot::SetLevelCourse(std::make_shared<const course::Course>(course.take()));
  return made.value();
}

}  // namespace

void RegisterWorldTypes() {
  TypeRegistry::Register<AnimateCoin>();
  TypeRegistry::Register<CoinCollisionHandler>();
  TypeRegistry::Register<HitBonusObject>();
  TypeRegistry::Register<fireworskhandler>();
  TypeRegistry::Register<CourseLift>();
  TypeRegistry::Register<LoopGate>();
  TypeRegistry::Register<CourseSeesaw>();
  TypeRegistry::Register<CourseSky>();
  TypeRegistry::Register<Autopilot>();
  TypeRegistry::Register<LoadingScreen>();
  TypeRegistry::Register<LevelLoader>();
  TypeRegistry::Register<SceneCourse>();
  RegisterPropTypes();
  course::RegisterCourseMeshes();
  LevelLoader::buildLayout = &BuildLayout;
}

}  // namespace zx
