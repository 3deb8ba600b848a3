#pragma once

#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace zx {

// Tyre marks on the ground: a fixed ring of marks, each joined to the one before it into a
// strip. {"type": "SkidMarks", "maxMarks": 1024, "markWidth": 0.3, "color": "#1e1a16"}
class SkidMarks : public Component {
  ZX_COMPONENT(SkidMarks, Component)
 public:
  int maxMarks = 1024;
  float markWidth = 0.3f;
  float groundOffset = 0.02f;  // lifts the strip off the surface against flicker
  float minDistance = 0.1f;    // closer marks of one strip are skipped (the previous index is returned)
  Color color = Color::Hex(0x1e1a16, 0.8f);

  struct Mark {
    Vector3 position, normal, left, right;
    float intensity = 0;
    int lastIndex = -1;  // -1: the start of a strip, no segment drawn to it
  };

  static void Describe(TypeBuilder<SkidMarks>& t);
  void Awake() override;

  // Adds a mark at a ground point with the ground's normal and an intensity in 0..1 (the
  // strip's opacity), joined to the mark lastIndex (-1 starts a new strip). Returns the new
  // mark's index, to pass as lastIndex next time; -1 when the intensity is not positive.
  int AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex);
  void Clear();

  const std::vector<Mark>& Marks() const { return marks_; }
  int MarkCount() const { return count_; }
  // Bumped by every change, so the renderer rebuilds the strip only then.
  uint64_t Version() const { return version_; }

 private:
  std::vector<Mark> marks_;
  int next_ = 0, count_ = 0;
  uint64_t version_ = 0;
};

}  // namespace zx
