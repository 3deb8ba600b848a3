#pragma once

#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace zx {

// The root of a tree of widgets. Canvases draw in rising sortOrder (higher on top). The canvas
// scales a layout made for referenceResolution to the screen: matchWidthOrHeight 0 keeps the
// reference width, 1 the reference height, values between blend the two; never so large that
// part of the reference layout falls off the screen.
class Canvas : public Component {
  ZX_COMPONENT(Canvas, Component)
 public:
  int sortOrder = 0;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 1.0f;

  static void Describe(TypeBuilder<Canvas>& t);

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The pixel size canvases lay out for: the screen, or the target being drawn.
  static Vector2 ScreenSize();
  static void SetScreenSize(Vector2 pixels);
  // The outermost canvas above `obj`, or null.
  static Canvas* RootOf(const GameObject& obj);
};

}  // namespace zx
