/*
 * Helpers over the scene tree, the canvas, tweens and the preference store, shared by screens. The
 * object helpers take a null object and then do nothing, so callers can pass optional references
 * straight in.
 */
#include "screens/screen_util.h"

#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"

namespace zx::screens {

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, which decides between
// duplicate names. `root` itself is not tested.
GameObject* Descendant(GameObject& root, const std::string& name) {
  for (Transform* child : root.transform().Children()) {
    GameObject& c = child->gameObject();
    if (c.name == name) return &c;
    if (GameObject* found = Descendant(c, name)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* FindUnder(GameObject& root, const std::string& name) {
  if (GameObject* found = Descendant(root, name)) return found;
  return root.world().Find(name);
}

void Show(GameObject* obj, bool shown) {
  // Compares the object's own flag, not its parents', and skips SetActive when nothing would
  // change.
  if (obj && obj->ActiveSelf() != shown) obj->SetActive(shown);
}

void FireFirstAnimator(GameObject& root, const std::string& trigger) {
  if (Animator* animator = root.GetComponentInChildren<Animator>()) animator->SetTrigger(trigger);
}

Vector2 CanvasUnitsOnScreen(const GameObject& obj) {
  Vector2 screen = Canvas::ScreenSize();
  Canvas* canvas = Canvas::RootOf(obj);
  float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // Keeps the division below valid. At scale 1.5 a 1920 pixel wide screen is 1280 units.
  if (scale <= 0) scale = 1;
  return {screen.x / scale, screen.y / scale};
}

void SlideInTo(GameObject* obj, Vector3 rest, Vector3 offset, float time, float delay) {
  if (!obj) return;
  // Set before the tween, so a delayed slide waits at the offset.
  obj->transform().localPosition = rest + offset;
  Tween::MoveTo(obj, TweenArgs{}
                         .Position(rest)
                         .IsLocal()
                         .Time(time)
                         .Delay(delay)
                         .Ease(EaseType::EaseOutExpo)
                         .IgnoreTimeScale());
}

int AddToCounter(const char* key) {
  int value = Prefs::GetInt(key) + 1;
  Prefs::SetInt(key, value);
  return value;
}

}  // namespace zx::screens
