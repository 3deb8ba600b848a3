#pragma once

#include <string>

#include "platform/scene/fields.h"
#include "platform/storage/result.h"
#include "world/course/course.h"

namespace zx {

class World;
class GameObject;

namespace course {

// The course as scene-file entries: one root object "Course" holding the road, the volumes,
// the coins (the "world/coin" prefab), the mechanisms, the placeholder car and the scenery.
Json SceneEntries(const Course& c);

// Reads data/levels/<name>.json ("arizona/level02") and builds it.
Result<Course> LoadLayout(const std::string& name);

// Builds the course's objects in the world; the root is named "Course".
Result<GameObject*> Spawn(World& world, const Course& c);

}  // namespace course
}  // namespace zx
