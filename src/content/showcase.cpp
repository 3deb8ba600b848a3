/*
 * Three small scene behaviours: a camera that cuts between viewpoints, a one-time layer of skid
 * strips, and a steady spin. Each Describe binds the public fields to names, and the per-frame
 * work reads those fields afresh.
 */
#include "content/showcase.h"

#include <cmath>

#include "platform/render/skid_marks.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace zx::content {

void ShowcaseCamera::Describe(zx::TypeBuilder<ShowcaseCamera>& t) {
  t.Field("positions", &ShowcaseCamera::positions)
      .Field("targets", &ShowcaseCamera::targets)
      .Field("holdSeconds", &ShowcaseCamera::holdSeconds)
      .Field("drift", &ShowcaseCamera::drift);
}

void ShowcaseCamera::LateUpdate() {
  // A position without a target, or the reverse, is ignored.
  size_t n = std::min(positions.size(), targets.size());
  if (n == 0 || holdSeconds <= 0.0f) return;
  // The whole part of t picks the viewpoint and the fraction the drift. With 4 s holds and 3
  // viewpoints, 13 s gives t = 3.25: viewpoint 0, a quarter through, 0.15 left of centre at drift
  // 0.6.
  float t = Time::SinceLevelLoad() / holdSeconds;
  size_t i = static_cast<size_t>(t) % n;
  float f = t - std::floor(t);
  Vector3 view = (targets[i] - positions[i]).Normalized();
  Vector3 right = Cross(Vector3::Up(), view).Normalized();
  transform().SetPosition(positions[i] + right * (drift * (f - 0.5f)));
  transform().LookAt(targets[i]);
}

void ShowcaseSkids::Describe(zx::TypeBuilder<ShowcaseSkids>& t) {
  t.Field("start", &ShowcaseSkids::start)
      .Field("length", &ShowcaseSkids::length)
      .Field("strips", &ShowcaseSkids::strips)
      .Field("spacing", &ShowcaseSkids::spacing);
}

void ShowcaseSkids::Start() {
  auto* marks = GetComponent<SkidMarks>();
  if (!marks) return;
  for (int s = 0; s < strips; ++s) {
    // Each call gets the index the previous one returned; starting again from -1 keeps strips
    // separate.
    int last = -1;
    for (float x = 0; x <= length; x += 0.25f) {
      Vector3 p = start + Vector3{x, 0, static_cast<float>(s) * spacing + 0.3f * std::sin(x * 0.5f)};
      // Strongest mid-strip at 1.0, easing to 0.4 at both ends.
      float intensity = mathf::Clamp01(0.4f + 0.6f * std::sin(x / length * mathf::kPi));
      last = marks->AddSkidMark(p, Vector3::Up(), intensity, last);
    }
  }
}

void Spinner::Describe(zx::TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

void Spinner::Update() { transform().Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}, true); }

}  // namespace zx::content
