#pragma once

#include "platform/math/color.h"

namespace zx {

// A component whose colour the colour and fade tweens may drive (UI graphics, materials).
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color TweenColor() const = 0;
  virtual void SetTweenColor(const Color& color) = 0;
};

}  // namespace zx
