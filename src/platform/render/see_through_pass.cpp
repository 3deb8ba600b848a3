// The see-through pass: skid marks, see-through meshes, billboards and particles, far to near.

#include <algorithm>

#include "platform/render/billboard.h"
#include "platform/render/particles.h"
#include "platform/render/render_passes.h"
#include "platform/render/skid_marks.h"

namespace zx {

using namespace detail;

// Uploads the camera's marks and sprites as one vertex buffer, then draws marks, meshes and
// sprites in that order. Runs after the opaque pass and leaves depth writes off for DrawCamera to
// restore.
void Renderer::Impl::DrawSeeThrough(const Camera& cam, const Scene& scene, std::vector<MeshDraw>& seeThrough) {
  std::vector<GpuVertex> verts;
  std::vector<StreamDraw> marks, sprites;
  BuildStream(scene, cam, verts, marks, sprites);
  if (!verts.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    auto bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex));
    // Capacity only grows, from at least 64 KB, so small changes in the vertex count do not change
    // the allocation size.
    if (bytes > streamCapacity) streamCapacity = std::max<GLsizeiptr>(bytes, 64 * 1024);
    // Passing null gives the buffer fresh storage, so the upload need not wait for draws still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, streamCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
  }

  // Marks lie on the ground: drawn before other see-through things, pulled towards the camera.
  UseSurface(true, scene);
  // Blended surfaces still test depth but do not write it, or a near one would hide others drawn
  // after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  for (const StreamDraw& d : marks) DrawStream(d);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Blending depends on order, so the farthest goes first. Meshes and sprites are sorted
  // separately, and all sprites follow all meshes.
  std::sort(seeThrough.begin(), seeThrough.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
  for (const MeshDraw& d : seeThrough) DrawMesh(d);
  std::sort(sprites.begin(), sprites.end(),
            [](const StreamDraw& a, const StreamDraw& b) { return a.distance > b.distance; });
  for (const StreamDraw& d : sprites) DrawStream(d);
}

// Appends everything to one vertex list and records each draw as a range in it. Quads are built
// from camRight and camUp, so the list fits only the current camera and is rebuilt for each.
void Renderer::Impl::BuildStream(const Scene& scene, const Camera& cam, std::vector<GpuVertex>& verts,
                                 std::vector<StreamDraw>& marks, std::vector<StreamDraw>& sprites) {
  Vector3 facing = -camForward;
  auto quad = [&](const Vector3& c, float halfW, float halfH, const Color& col) {
    Vector3 r = camRight * halfW, u = camUp * halfH;
    GpuVertex a = MakeGpuVertex(c - r - u, facing, {0, 0}, col), b = MakeGpuVertex(c - r + u, facing, {0, 1}, col);
    GpuVertex d = MakeGpuVertex(c + r + u, facing, {1, 1}, col), e = MakeGpuVertex(c + r - u, facing, {1, 0}, col);
    // Two triangles sharing the diagonal from a to d, six vertices without an index buffer.
    verts.insert(verts.end(), {a, b, d, a, d, e});
  };
  for (const SkidMarks* s : scene.skids) {
    if (!InMask(cam.cullingMask, s->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    const auto& all = s->Marks();
    for (const SkidMarks::Mark& m : all) {
      // A negative lastIndex starts a new trail, with nothing behind it to join; a mark without
      // intensity adds no piece.
      if (m.lastIndex < 0 || m.intensity <= 0.0f) continue;
      const SkidMarks::Mark& p = all[static_cast<size_t>(m.lastIndex)];
      Color c0 = s->color, c1 = s->color;
      // Each end takes its own mark's intensity, so the strip fades smoothly along its length.
      c0.a *= p.intensity;
      c1.a *= m.intensity;
      GpuVertex a = MakeGpuVertex(p.left, p.normal, {0, 0}, c0), b = MakeGpuVertex(p.right, p.normal, {1, 0}, c0);
      GpuVertex d = MakeGpuVertex(m.left, m.normal, {0, 1}, c1), e = MakeGpuVertex(m.right, m.normal, {1, 1}, c1);
      verts.insert(verts.end(), {a, b, e, a, e, d});
    }
    auto count = static_cast<GLsizei>(verts.size()) - first;
    // Marks are drawn in the order found and never sorted, so their distance stays 0.
    if (count) marks.push_back({first, count, nullptr, BlendMode::Alpha, 0});
  }
  for (const Billboard* b : scene.billboards) {
    if (!InMask(cam.cullingMask, b->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    Vector3 scale = b->transform().LossyScale();
    Vector3 c = b->transform().Position();
    // The absolute scale keeps a mirrored parent from flipping the quad.
    quad(c, b->size.x * 0.5f * std::abs(scale.x), b->size.y * 0.5f * std::abs(scale.y), b->color);
    sprites.push_back({first, 6, b->texture.texture.get(), b->blend, Distance(c, camPos)});
  }
  for (const ParticleSystem* p : scene.particles) {
    if (!InMask(cam.cullingMask, p->gameObject().layer)) continue;
    auto first = static_cast<GLint>(verts.size());
    for (const Particle& pt : p->Particles()) {
      float f = pt.age / pt.lifetime;
      // Half the size, since quad extends both ways. With startSize 0.5, endSize 1 and half the
      // lifetime gone, the factor is 1.5, so a particle of size 0.2 gets 0.15. The floor avoids
      // dividing by a startSize of zero.
      float size = pt.size * mathf::LerpUnclamped(1.0f, p->endSize / std::max(p->startSize, 1e-4f), f) * 0.5f;
      quad(p->ToWorld(pt.position), size, size, p->ColorAt(f));
    }
    // A whole system is one draw, sorted by its transform's position; the particles inside it keep
    // their stored order.
    sprites.push_back({first, static_cast<GLsizei>(verts.size()) - first, p->texture.texture.get(), p->blend,
                       Distance(p->transform().Position(), camPos)});
  }
}

// Draws one range of the stream buffer, which DrawSeeThrough must have filled already.
void Renderer::Impl::DrawStream(const StreamDraw& d) {
  SelectSurface(false, true, false, d.texture != nullptr);
  // The vertices are already in world space and carry their own colour, hence the identity matrix
  // and white.
  SetDrawUniforms(glm::mat4(1.0f), Color::White(), {1, 1}, 0);
  SetBlend(d.blend);
  BindTexture(d.texture);
  glBindVertexArray(streamVao);
  glDrawArrays(GL_TRIANGLES, d.first, d.count);
  Count(d.count);
}

}  // namespace zx
