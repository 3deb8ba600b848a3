// What a frame draws, found in the world, and the per-camera measures that cull it.

#include <algorithm>
#include <limits>

#include "platform/render/billboard.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/render_passes.h"
#include "platform/render/skid_marks.h"
#include "platform/scene/world.h"

namespace zx {

namespace detail {

// Collects enabled objects once per frame for all cameras; layer masks and frustums are applied
// later, per camera. The lists hold borrowed pointers, so the objects must outlive the frame.
Scene Gather(World& world) {
  Scene s;
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled() || !r->GetMesh()) continue;
    (r->isStatic ? s.statics : s.dynamic).push_back(r);
  }
  // Only the first enabled light counts; with none, the shadow pass turns shadows off.
  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (l->Enabled()) {
      s.light = l;
      break;
    }
  }
  // Without a settings object the defaults stay and hasSettings is left unset.
  if (auto* rs = world.FindObjectOfType<RenderSettings>()) {
    s.settings.skyTop = rs->skyTop;
    s.settings.skyHorizon = rs->skyHorizon;
    s.settings.skyBelow = rs->skyBelow;
    s.settings.sunSize = rs->sunSize;
    s.settings.ambientSky = rs->ambientSky;
    s.settings.ambientGround = rs->ambientGround;
    s.settings.ambientIntensity = rs->ambientIntensity;
    s.settings.fog = rs->fog;
    s.settings.fogColor = rs->fogColor;
    s.settings.fogStart = rs->fogStart;
    s.settings.fogEnd = rs->fogEnd;
    s.hasSettings = true;
  }
  for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
    if (p->Enabled() && p->ParticleCount() > 0) s.particles.push_back(p);
  }
  for (SkidMarks* m : world.FindObjectsOfType<SkidMarks>()) {
    if (m->Enabled() && m->MarkCount() > 0) s.skids.push_back(m);
  }
  for (Billboard* b : world.FindObjectsOfType<Billboard>()) {
    if (b->Enabled()) s.billboards.push_back(b);
  }
  return s;
}

}  // namespace detail

// Measures to the box's nearest point, not its centre: a box from x 10 to 14 seen from x 0 is 10
// away, and a camera inside gets 0. Valid only after RenderShadowMap has set shadowsOn and
// shadowReach for this camera.
bool Renderer::Impl::InShadowReach(const Bounds& b) const {
  if (!shadowsOn) return false;
  Vector3 nearest{std::clamp(camPos.x, b.min.x, b.max.x), std::clamp(camPos.y, b.min.y, b.max.y),
                  std::clamp(camPos.z, b.min.z, b.max.z)};
  return Distance(nearest, camPos) < shadowReach;
}

// Estimates the size on screen from the box's diagonal: 2 m at a distance of 10 with 540 pixels
// per metre gives 108.
float Renderer::Impl::PixelsAcross(const Bounds& b) const {
  float d = Distance(b.Center(), camPos);
  float size = (b.max - b.min).Magnitude();
  // Infinity means never too small, for orthographic cameras and for boxes close by.
  if (pixelsPerMetre <= 0 || d <= size) return std::numeric_limits<float>::infinity();
  return size * pixelsPerMetre / d;
}

}  // namespace zx
