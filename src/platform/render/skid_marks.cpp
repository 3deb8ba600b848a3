/*
 * Keeps tyre marks in a fixed ring that overwrites its oldest entry once full. The caller passes
 * each returned index to the next AddSkidMark call, which links the marks into a strip and works
 * out the left and right edge points of each. An intensity of zero or less stores nothing and
 * returns -1, so passing that on starts a new strip.
 */
#include "platform/render/skid_marks.h"

#include <algorithm>

namespace zx {

void SkidMarks::Describe(TypeBuilder<SkidMarks>& t) {
  t.Field("maxMarks", &SkidMarks::maxMarks)
      .Field("markWidth", &SkidMarks::markWidth)
      .Field("groundOffset", &SkidMarks::groundOffset)
      .Field("minDistance", &SkidMarks::minDistance)
      .Field("color", &SkidMarks::color);
}

void SkidMarks::Awake() {
  // With a single slot, a new mark would overwrite the very mark it is joined to.
  maxMarks = std::max(maxMarks, 2);
  marks_.assign(static_cast<size_t>(maxMarks), Mark{});
}

int SkidMarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  if (intensity <= 0.0f) return -1;
  if (marks_.empty()) Awake();
  if (lastIndex >= static_cast<int>(marks_.size())) lastIndex = -1;
  const Mark* last = lastIndex >= 0 ? &marks_[static_cast<size_t>(lastIndex)] : nullptr;
  if (last && Distance(last->position, pos) < minDistance) return lastIndex;

  Mark m;
  m.normal = normal.Normalized();
  if (m.normal == Vector3::Zero()) m.normal = Vector3::Up();
  m.position = pos + m.normal * groundOffset;
  m.intensity = std::min(intensity, 1.0f);
  m.lastIndex = lastIndex;
  Vector3 along = last ? (m.position - last->position) : Vector3::Forward();
  Vector3 side = Cross(along, m.normal).Normalized() * (markWidth * 0.5f);
  // The cross product vanishes when the direction of travel runs along the normal; a fixed axis
  // then keeps the mark its full width.
  if (side == Vector3::Zero()) side = Vector3::Right() * (markWidth * 0.5f);
  m.left = m.position + side;
  m.right = m.position - side;
  if (last && last->lastIndex < 0) {
    // The strip's first mark takes the direction of its first segment.
    Mark& first = marks_[static_cast<size_t>(lastIndex)];
    first.left = first.position + side;
    first.right = first.position - side;
  }
  int index = next_;
  // Segments that ended at the overwritten mark now start nowhere.
  for (Mark& other : marks_) {
    if (other.lastIndex == index) other.lastIndex = -1;
  }
  marks_[static_cast<size_t>(index)] = m;
  // With 1024 slots, next_ goes from 1023 back to 0 while count_ stays at 1024.
  next_ = (next_ + 1) % static_cast<int>(marks_.size());
  count_ = std::min(count_ + 1, static_cast<int>(marks_.size()));
  ++version_;
  return index;
}

void SkidMarks::Clear() {
  std::fill(marks_.begin(), marks_.end(), Mark{});
  next_ = count_ = 0;
  ++version_;
}

}  // namespace zx
