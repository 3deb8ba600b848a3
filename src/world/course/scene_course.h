#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/game_object.h"

namespace zx {

// A course layout written into a scene file. It is built once as the file is read, so a bad
// piece or setting is an error of the scene file, naming it, and nothing of the scene is made.
struct SceneLayout {
  Json layout = Json::object();
};

template <>
struct FieldCodec<SceneLayout> {
  static Status Read(SceneLayout& v, const Json& j, FieldContext& ctx);
  static Json Write(const SceneLayout& v) { return v.layout; }
};

// Builds the scene's own course (a gallery or test ground rather than a level of the
// catalogue) and hands it to the autopilot. Unless `scored`, the finish only ends the drive: the
// run counts toward no level.
class SceneCourse : public Behaviour {
  ZX_COMPONENT(SceneCourse, Behaviour)
 public:
  SceneLayout layout;
  bool scored = false;

  static void Describe(TypeBuilder<SceneCourse>& t);
  void Awake() override;

  GameObject* Built() const { return built_.Get(); }

 private:
  Ref<GameObject> built_;
};

}  // namespace zx
